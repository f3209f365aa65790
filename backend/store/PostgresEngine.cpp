#include "backend/store/PostgresEngine.h"

#include "backend/store/Schema.h"

#include <algorithm>

namespace velnor::backend {

namespace {

// Deadlocks between two processes are rare and broken by the server within a second; a
// transaction that meets one this often is given up.
constexpr int kAttempts = 5;
// Any number unlikely to be another program's: held while the schema is made or migrated,
// so that processes starting together do it once.
constexpr std::int64_t kSchemaLock = 0x76656c6e6f72;

void rollback(PostgresSession& session)
{
    if (session.broken())
        return;
    try {
        session.exec("ROLLBACK");
    } catch (...) {
    }
}

bool retryable(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const SqlError& e) {
        return e.retryable();
    } catch (...) {
        return false;
    }
}

// Holds the statements of grouped writes for one round trip instead of running them. A write
// that asks for rows cannot be held: its group then runs statement by statement.
class HoldingSession final : public SqlSession {
public:
    struct NeedsAnswer {};

    std::vector<HeldStatement> statements;

private:
    std::int64_t execute(std::string_view sql, SqlValues values, const RowVisitor* visit) override
    {
        if (visit)
            throw NeedsAnswer {};
        statements.emplace_back(sql, values);
        return 0;
    }
};

}

// A connection taken from the pool for one operation; back (or closed, when broken) at the end.
class PostgresEngine::Lease {
public:
    explicit Lease(PostgresEngine& engine) : m_engine(engine), m_session(engine.acquire()) {}
    ~Lease() { m_engine.release(std::move(m_session)); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    PostgresSession& operator*() { return *m_session; }
    PostgresSession* operator->() { return m_session.get(); }

private:
    PostgresEngine& m_engine;
    std::unique_ptr<PostgresSession> m_session;
};

PostgresEngine::PostgresEngine(std::string url, int connections)
    : m_url(std::move(url))
    , m_limit(static_cast<std::size_t>(std::max(connections, 2)))
{
    bringSchemaUpToDate();
    // Several groups may commit at once, each on its connection: while some wait for the
    // server to flush their commit, the next ones run. Half the pool is left to the reads.
    m_groups.start(static_cast<int>(m_limit / 2), [this](const std::vector<WriteGroups::Pending*>& group) { commitGroup(group); });
}

PostgresEngine::~PostgresEngine()
{
    m_groups.stop();
}

std::unique_ptr<PostgresSession> PostgresEngine::acquire()
{
    std::unique_lock lock(m_poolMutex);
    m_returned.wait(lock, [this] { return !m_idle.empty() || m_open < m_limit; });
    if (!m_idle.empty()) {
        auto session = std::move(m_idle.back());
        m_idle.pop_back();
        return session;
    }
    ++m_open;
    lock.unlock();
    try {
        return std::make_unique<PostgresSession>(m_url);
    } catch (...) {
        lock.lock();
        --m_open;
        m_returned.notify_one();
        throw;
    }
}

void PostgresEngine::release(std::unique_ptr<PostgresSession> session)
{
    // One left inside a transaction (a rollback that failed) is not given to the next user.
    const bool broken = session->broken() || !session->idle();
    if (broken)
        session.reset();
    {
        std::lock_guard lock(m_poolMutex);
        if (broken)
            --m_open;
        else
            m_idle.push_back(std::move(session));
    }
    m_returned.notify_one();
}

void PostgresEngine::bringSchemaUpToDate()
{
    write([](SqlSession& session) {
        auto& postgres = static_cast<PostgresSession&>(session);
        postgres.integer("SELECT 1 FROM pg_advisory_xact_lock(?1)", {kSchemaLock});
        int version = 0;
        if (postgres.exists("SELECT 1 WHERE to_regclass('schema_version') IS NOT NULL", {}))
            version = static_cast<int>(postgres.integer("SELECT version FROM schema_version", {}));
        Schema::checkKnown(version);
        // PostgreSQL never held the first layout.
        if (version == 0) {
            postgres.exec(Schema::tables(Schema::Dialect::Postgres));
            postgres.exec(Schema::versionRow());
        } else if (version == 2) {
            postgres.exec(Schema::fromVersion2(Schema::Dialect::Postgres));
            postgres.exec(Schema::versionRow());
        }
    });
}

void PostgresEngine::write(const Work& work)
{
    Lease session(*this);
    for (int attempt = 1;; ++attempt) {
        session->exec("BEGIN");
        session->shareOnce(true);
        try {
            work(*session);
            session->commit();
            return;
        } catch (const SqlError& e) {
            rollback(*session);
            if (!e.retryable() || attempt == kAttempts || session->broken())
                throw;
        } catch (...) {
            rollback(*session);
            throw;
        }
    }
}

void PostgresEngine::read(const Work& work)
{
    Lease session(*this);
    work(*session);
}

void PostgresEngine::writeGrouped(std::string_view key, const Work& work)
{
    m_groups.write(key, work);
}

std::string PostgresEngine::nextId(const std::string& table) const
{
    return "nextval('" + table + "_id_seq')";
}

void PostgresEngine::commitGroup(const std::vector<WriteGroups::Pending*>& group)
{
    try {
        Lease session(*this);
        // Alone, a write's failure is its own: no savepoint is needed to keep it apart.
        bool eachInSavepoint = false;
        for (int attempt = 1; attempt <= kAttempts; ++attempt) {
            if (tryGroup(*session, group, eachInSavepoint))
                return;
            if (session->broken())
                break;
            eachInSavepoint = group.size() > 1 && std::none_of(group.begin(), group.end(), [](auto* write) {
                return write->error && retryable(write->error);
            });
            for (auto* write : group)
                write->error = nullptr;
        }
        throw SqlError("postgresql: a group of writes could not be committed");
    } catch (...) {
        for (auto* write : group)
            if (!write->error)
                write->error = std::current_exception();
    }
}

std::optional<bool> PostgresEngine::tryInOneRoundTrip(PostgresSession& session, const std::vector<WriteGroups::Pending*>& group)
{
    HoldingSession held;
    // All or nothing of what is sent is kept: the writes may share what they run once.
    held.shareOnce(true);
    std::vector<std::size_t> writeOf; // the write each held statement belongs to
    for (std::size_t i = 0; i < group.size(); ++i) {
        const std::size_t start = held.statements.size();
        const std::size_t ranOnce = held.ranOnce();
        try {
            (*group[i]->work)(held);
        } catch (const HoldingSession::NeedsAnswer&) {
            return std::nullopt;
        } catch (...) {
            // Nothing of it was sent: it fails alone, and what it ran once for the others is
            // for the next write to run.
            group[i]->error = std::current_exception();
            held.statements.erase(held.statements.begin() + static_cast<std::ptrdiff_t>(start), held.statements.end());
            held.forgetOnce(ranOnce);
        }
        writeOf.resize(held.statements.size(), i);
    }
    if (held.statements.empty())
        return true;
    std::size_t failed = 0;
    try {
        session.runInOneTransaction(held.statements, failed);
        return true;
    } catch (...) {
        auto error = std::current_exception();
        if (failed < writeOf.size()) {
            // Alone, its failure is its own; among others, the group runs again, each in a savepoint.
            group[writeOf[failed]]->error = error;
            return group.size() == 1 && !retryable(error);
        }
        const bool again = retryable(error) && !session.broken();
        for (auto* write : group)
            if (again || !write->error)
                write->error = error;
        return !again;
    }
}

bool PostgresEngine::tryGroup(PostgresSession& session, const std::vector<WriteGroups::Pending*>& group, bool eachInSavepoint)
{
    if (!eachInSavepoint) {
        if (auto done = tryInOneRoundTrip(session, group))
            return *done;
    }
    session.exec("BEGIN");
    session.shareOnce(!eachInSavepoint);
    for (auto* write : group) {
        try {
            if (eachInSavepoint)
                session.exec("SAVEPOINT one_write");
            (*write->work)(session);
            if (eachInSavepoint)
                session.exec("RELEASE one_write");
        } catch (...) {
            write->error = std::current_exception();
            if (!eachInSavepoint || retryable(write->error) || session.broken()) {
                // Without savepoints the whole transaction is lost: the group runs again,
                // then with savepoints, unless this write was alone.
                rollback(session);
                return group.size() == 1 && !retryable(write->error);
            }
            session.exec("ROLLBACK TO one_write");
            session.exec("RELEASE one_write");
        }
    }
    try {
        session.commit();
    } catch (...) {
        auto error = std::current_exception();
        rollback(session);
        if (retryable(error) && !session.broken()) {
            for (auto* write : group)
                write->error = error;
            return false;
        }
        for (auto* write : group)
            if (!write->error)
                write->error = error;
    }
    return true;
}

}
