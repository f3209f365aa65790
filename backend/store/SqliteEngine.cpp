#include "backend/store/SqliteEngine.h"

#include "backend/store/Schema.h"
#include "backend/store/WalBatching.h"

#include <stdexcept>

namespace velnor::backend {

namespace {

class SqliteRow final : public SqlRow {
public:
    explicit SqliteRow(const common::SqliteStatement& statement) : m_statement(statement) {}
    std::string text(int column) const override { return m_statement.text(column); }
    std::int64_t integer(int column) const override { return m_statement.integer(column); }

private:
    const common::SqliteStatement& m_statement;
};

// Resetting a statement after use ends its read, so that no statement keeps a transaction
// open between requests, and clears its bindings, which may point at the caller's text.
struct ResetAfterUse {
    StoreStatement& statement;
    ~ResetAfterUse() { statement.reset(); }
};

}

SqliteSession::SqliteSession(const std::filesystem::path& file, common::SqliteOptions options)
    // Every connection opens its files through the layer that writes a commit's log in one call.
    : m_db((WalBatching::install(), file), options)
{
    if (!m_db.isOpen())
        throw std::runtime_error("sqlite: cannot open " + file.string() + ": " + m_db.failure().message);
}

std::int64_t SqliteSession::execute(std::string_view sql, SqlValues values, const RowVisitor* visit)
{
    auto& statement = prepared(sql);
    ResetAfterUse reset {statement};
    int index = 1;
    for (const auto& value : values) {
        switch (value.kind) {
        case SqlValue::Kind::Null:
            statement.bindNull(index);
            break;
        case SqlValue::Kind::Integer:
            statement.bind(index, value.integer);
            break;
        case SqlValue::Kind::Text:
            statement.bind(index, value.text);
            break;
        case SqlValue::Kind::Blob:
            statement.bindBlob(index, value.text);
            break;
        }
        ++index;
    }
    SqliteRow row(statement);
    while (statement.step()) {
        if (visit)
            (*visit)(row);
    }
    return m_db.changes();
}

StoreStatement& SqliteSession::prepared(std::string_view sql)
{
    // Found by the text itself: a statement run thousands of times a second is not copied each time.
    if (auto known = m_prepared.find(sql); known != m_prepared.end() && known->second)
        return *known->second;
    auto& slot = m_prepared[std::string(sql)];
    // A statement that does not prepare throws here; its slot stays empty.
    if (!slot)
        slot = std::make_unique<StoreStatement>(m_db, sql);
    return *slot;
}

SqliteEngine::SqliteEngine(const std::filesystem::path& file)
    : m_file(file)
    , m_writer(file)
{
    auto& db = m_writer.connection();
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, "PRAGMA synchronous=NORMAL");
    bringSchemaUpToDate();
    exec(db, "PRAGMA foreign_keys=ON");
    m_checkpointer = std::make_unique<Checkpointer>(m_file, db);
    // One connection writes: one committer.
    m_groups.start(1, [this](const std::vector<WriteGroups::Pending*>& group) { commitGroup(group); });
}

SqliteEngine::~SqliteEngine()
{
    m_groups.stop();
    m_checkpointer.reset();
    std::lock_guard lock(m_readersMutex);
    m_idleReaders.clear();
}

void SqliteEngine::bringSchemaUpToDate()
{
    // A migration rebuilds tables that others point to: their references are checked by the
    // copy itself, not table by table while it runs.
    auto& db = m_writer.connection();
    exec(db, "PRAGMA foreign_keys=OFF");
    exec(db, "BEGIN IMMEDIATE");
    try {
        int version = 0;
        if (m_writer.exists("SELECT 1 FROM sqlite_master WHERE name = 'schema_version'", {}))
            version = static_cast<int>(m_writer.integer("SELECT version FROM schema_version", {}));
        else if (m_writer.exists("SELECT 1 FROM sqlite_master WHERE name = 'account'", {}))
            version = 1;
        Schema::checkKnown(version);
        if (version == 0)
            exec(db, Schema::tables(Schema::Dialect::Sqlite));
        else if (version == 1)
            exec(db, Schema::sqliteFromVersion1());
        else if (version == 2)
            exec(db, Schema::fromVersion2(Schema::Dialect::Sqlite));
        if (version != Schema::kVersion)
            exec(db, Schema::versionRow());
        exec(db, "COMMIT");
    } catch (...) {
        exec(db, "ROLLBACK");
        throw;
    }
}

void SqliteEngine::write(const Work& work)
{
    auto guard = holdWrites();
    m_writer.run("BEGIN IMMEDIATE");
    m_writer.shareOnce(true);
    try {
        work(m_writer);
        m_writer.run("COMMIT");
    } catch (...) {
        try {
            exec(m_writer.connection(), "ROLLBACK");
        } catch (...) {
        }
        throw;
    }
}

void SqliteEngine::read(const Work& work)
{
    std::unique_ptr<SqliteSession> reader;
    {
        std::lock_guard lock(m_readersMutex);
        if (!m_idleReaders.empty()) {
            reader = std::move(m_idleReaders.back());
            m_idleReaders.pop_back();
        }
    }
    if (!reader)
        reader = openReader();
    struct GiveBack {
        SqliteEngine& engine;
        std::unique_ptr<SqliteSession>& reader;
        ~GiveBack()
        {
            std::lock_guard lock(engine.m_readersMutex);
            engine.m_idleReaders.push_back(std::move(reader));
        }
    } giveBack {*this, reader};
    work(*reader);
}

std::unique_ptr<SqliteSession> SqliteEngine::openReader() const
{
    // A reader serves one request at a time, handed over under the pool's mutex, so SQLite's
    // own locking around every call (a third of a large download's time) is left out.
    common::SqliteOptions options;
    options.oneThread = true;
    auto reader = std::make_unique<SqliteSession>(m_file, options);
    // Reads never write; a checkpoint in progress is the one thing they may wait for.
    exec(reader->connection(), "PRAGMA query_only=ON");
    // Every concurrent read keeps a connection, and each would cache up to 2 MB of pages: a
    // download reads its pages once, in order, so beyond the tree's upper levels a cache
    // saves nothing, while 16 downloads at once would hold 16 copies of the table.
    exec(reader->connection(), "PRAGMA cache_size=-" + std::to_string(kReaderCacheKibibytes));
    return reader;
}

void SqliteEngine::writeGrouped(std::string_view key, const Work& work)
{
    m_groups.write(key, work);
}

std::string SqliteEngine::nextId(const std::string& table) const
{
    // One connection writes, inside its transaction: nobody else takes the same number.
    return "(SELECT coalesce(max(id), 0) + 1 FROM " + table + ")";
}

void SqliteEngine::commitGroup(const std::vector<WriteGroups::Pending*>& group)
{
    // A commit runs many times a second while the others wait on it: its statements are
    // prepared once instead of parsed at every use.
    auto guard = holdWrites();
    m_checkpointer->catchUp();
    // Writes seldom fail: the group runs as one transaction, and only when one of them fails
    // again with each write in a savepoint of its own, so that it fails alone. A write alone
    // needs none: its failure is its own.
    if (tryGroup(group, false) || group.size() == 1)
        return;
    for (auto* write : group)
        write->error = nullptr;
    tryGroup(group, true);
}

bool SqliteEngine::tryGroup(const std::vector<WriteGroups::Pending*>& group, bool eachInSavepoint)
{
    WriteGroups::Pending* running = nullptr; // a write whose failure undoes the transaction
    try {
        m_writer.run("BEGIN IMMEDIATE");
        m_writer.shareOnce(!eachInSavepoint);
        for (auto* write : group) {
            if (!eachInSavepoint) {
                running = write;
                (*write->work)(m_writer);
                continue;
            }
            m_writer.run("SAVEPOINT one_write");
            try {
                (*write->work)(m_writer);
                m_writer.run("RELEASE one_write");
            } catch (...) {
                write->error = std::current_exception();
                m_writer.run("ROLLBACK TO one_write");
                m_writer.run("RELEASE one_write");
            }
        }
        running = nullptr;
        m_writer.run("COMMIT");
        return true;
    } catch (...) {
        try {
            exec(m_writer.connection(), "ROLLBACK");
        } catch (...) {
        }
        if (running) {
            running->error = std::current_exception();
            return false;
        }
        // The transaction itself failed: none of the writes is kept.
        for (auto* write : group)
            if (!write->error)
                write->error = std::current_exception();
        return true;
    }
}

}
