#include "backend/store/Database.h"


namespace velnor::backend {

namespace {

constexpr const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS account (
    id INTEGER PRIMARY KEY,
    email TEXT NOT NULL UNIQUE,
    username TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    mobile TEXT NOT NULL DEFAULT '',
    nickname TEXT NOT NULL DEFAULT '',
    sex TEXT NOT NULL DEFAULT '',
    age TEXT NOT NULL DEFAULT '',
    parent TEXT NOT NULL DEFAULT '',
    parent_nickname TEXT NOT NULL DEFAULT '',
    parent_sex TEXT NOT NULL DEFAULT '',
    parent_mobile TEXT NOT NULL DEFAULT '',
    isiphoneuser TEXT NOT NULL DEFAULT '',
    type TEXT NOT NULL DEFAULT 'normal',
    push_token TEXT NOT NULL DEFAULT '',
    created INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS account_email_nocase ON account (email COLLATE NOCASE);
CREATE TABLE IF NOT EXISTS baby (
    id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES account(id),
    nickname TEXT NOT NULL DEFAULT '',
    sex TEXT NOT NULL DEFAULT '',
    birthday TEXT NOT NULL DEFAULT '',
    allergic TEXT NOT NULL DEFAULT '',
    picture TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS activity (
    account_id INTEGER NOT NULL REFERENCES account(id),
    kind TEXT NOT NULL,
    record_id INTEGER NOT NULL,
    date TEXT NOT NULL DEFAULT '',
    time TEXT NOT NULL DEFAULT '',
    start_time TEXT NOT NULL DEFAULT '',
    end_time TEXT NOT NULL DEFAULT '',
    volume TEXT NOT NULL DEFAULT '',
    food_type TEXT NOT NULL DEFAULT '',
    color TEXT NOT NULL DEFAULT '',
    height TEXT NOT NULL DEFAULT '',
    weight TEXT NOT NULL DEFAULT '',
    title TEXT NOT NULL DEFAULT '',
    content TEXT NOT NULL DEFAULT '',
    action TEXT NOT NULL,
    received INTEGER NOT NULL,
    PRIMARY KEY (account_id, kind, record_id)
);
DROP INDEX IF EXISTS activity_received;
CREATE TABLE IF NOT EXISTS checkup_profile (
    account_id INTEGER PRIMARY KEY REFERENCES account(id),
    Hospital TEXT, Doctor TEXT, InitialCheckup TEXT,
    RCheckup_1st TEXT, RCheckup_2nd TEXT, RCheckup_3rd TEXT, RCheckup_4th TEXT,
    RCheckup_5th TEXT, RCheckup_6th TEXT, RCheckup_7th TEXT,
    HUDID TEXT, HSex TEXT, HToken TEXT, HName TEXT, HNumber TEXT,
    PSex TEXT, PName TEXT, PNumber TEXT, ExpectBDay TEXT,
    updated INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS reminder (
    account_id INTEGER NOT NULL REFERENCES account(id),
    slot INTEGER NOT NULL,
    checkup_date TEXT NOT NULL,
    datestr TEXT NOT NULL,
    message TEXT NOT NULL,
    PRIMARY KEY (account_id, slot)
);
CREATE TABLE IF NOT EXISTS wish_list (
    account_id INTEGER PRIMARY KEY REFERENCES account(id),
    Nickname TEXT, ItemsIndex TEXT, ItemsName TEXT, ItemsQty TEXT, ItemsSelection TEXT,
    ItemsDescription TEXT, MsgText TEXT, PhoneNumbers TEXT,
    updated INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS mms_outbox (
    id INTEGER PRIMARY KEY,
    account_id INTEGER NOT NULL REFERENCES account(id),
    content TEXT NOT NULL,
    text TEXT NOT NULL,
    phone_numbers TEXT NOT NULL,
    picture BLOB NOT NULL,
    sent INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS weibo_user (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL,
    created INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS weibo_token (
    token TEXT PRIMARY KEY,
    secret TEXT NOT NULL,
    kind TEXT NOT NULL,
    callback TEXT NOT NULL DEFAULT '',
    verifier TEXT NOT NULL DEFAULT '',
    user_id INTEGER,
    created INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS weibo_post (
    id INTEGER PRIMARY KEY,
    user_id INTEGER NOT NULL REFERENCES weibo_user(id),
    text TEXT NOT NULL,
    source TEXT NOT NULL,
    picture BLOB,
    created INTEGER NOT NULL
);
)SQL";

}

Database::Database(const std::filesystem::path& file)
    : m_file(file)
    , m_db(file)
{
    exec(m_db, "PRAGMA journal_mode=WAL");
    exec(m_db, "PRAGMA synchronous=NORMAL");
    exec(m_db, "PRAGMA foreign_keys=ON");
    createSchema();
    m_checkpointer = std::make_unique<Checkpointer>(m_file, m_db);
    m_committer = std::thread([this] { commitLoop(); });
}

Database::~Database()
{
    {
        std::lock_guard group(m_groupMutex);
        m_stopping = true;
    }
    m_writesArrived.notify_one();
    m_committer.join();
    m_checkpointer.reset();
    std::lock_guard lock(m_readersMutex);
    m_idleReaders.clear();
}

Database::Reader::Reader(const std::filesystem::path& file)
    : db(file)
{
    // Reads never write; a checkpoint in progress is the one thing they may wait for.
    exec(db, "PRAGMA query_only=ON");
}

// Reuses the reader returned last, or opens a new one when none is idle. Opening happens outside
// the mutex, so it does not hold up other leases. The pool thus grows to the highest number of
// leases held at once.
ReadConnection Database::read()
{
    {
        std::lock_guard lock(m_readersMutex);
        if (!m_idleReaders.empty()) {
            auto reader = std::move(m_idleReaders.back());
            m_idleReaders.pop_back();
            return ReadConnection(*this, std::move(reader));
        }
    }
    return ReadConnection(*this, std::make_unique<Reader>(m_file));
}

void Database::giveBack(std::unique_ptr<Reader> reader)
{
    std::lock_guard lock(m_readersMutex);
    m_idleReaders.push_back(std::move(reader));
}

ReadConnection::ReadConnection(Database& owner, std::unique_ptr<Database::Reader> reader)
    : m_owner(&owner)
    , m_reader(std::move(reader))
{
}

ReadConnection::~ReadConnection()
{
    // A moved-from lease has no reader left and returns nothing.
    if (m_reader)
        m_owner->giveBack(std::move(m_reader));
}

StoreStatement& ReadConnection::prepared(const std::string& sql)
{
    auto& slot = m_reader->prepared[sql];
    if (!slot)
        slot = std::make_unique<StoreStatement>(m_reader->db, sql);
    return *slot;
}

void Database::writeGrouped(const std::function<void(common::SqliteDatabase&)>& work)
{
    PendingWrite mine { &work };
    std::unique_lock group(m_groupMutex);
    m_pendingWrites.push_back(&mine);
    if (m_pendingWrites.size() == 1)
        m_writesArrived.notify_one();
    mine.finished.wait(group, [&mine] { return mine.done; });
    if (mine.error)
        std::rethrow_exception(mine.error);
}

void Database::commitLoop()
{
    // Under load the next group is there when a commit ends: no thread has to wake up
    // before the connection writes again.
    std::unique_lock group(m_groupMutex);
    for (;;) {
        m_writesArrived.wait(group, [this] { return m_stopping || !m_pendingWrites.empty(); });
        if (m_pendingWrites.empty())
            return;
        std::vector<PendingWrite*> batch(m_pendingWrites.begin(), m_pendingWrites.end());
        m_pendingWrites.clear();
        group.unlock();
        commitGroup(batch);
        group.lock();
        // Told under the lock: a write may end, and its record go, as soon as it sees done.
        for (PendingWrite* write : batch) {
            write->done = true;
            write->finished.notify_one();
        }
    }
}

void Database::runCached(const std::string& sql)
{
    CachedStatement statement(*this, sql);
    statement->run();
}

void Database::commitGroup(const std::vector<PendingWrite*>& group)
{
    // A commit runs many times a second while the others wait on it: its statements are
    // prepared once instead of parsed at every use.
    auto guard = lock();
    m_checkpointer->catchUp();
    try {
        runCached("BEGIN IMMEDIATE");
        if (group.size() == 1) {
            // Alone: no savepoint needed to keep it apart from others.
            (*group.front()->work)(m_db);
        } else {
            for (PendingWrite* write : group) {
                runCached("SAVEPOINT one_write");
                try {
                    (*write->work)(m_db);
                    runCached("RELEASE one_write");
                } catch (...) {
                    write->error = std::current_exception();
                    runCached("ROLLBACK TO one_write");
                    runCached("RELEASE one_write");
                }
            }
        }
        runCached("COMMIT");
    } catch (...) {
        // The transaction itself failed: none of the writes is kept.
        try {
            exec(m_db, "ROLLBACK");
        } catch (...) {
        }
        for (PendingWrite* write : group)
            if (!write->error)
                write->error = std::current_exception();
    }
}

StoreStatement& Database::prepared(const std::string& sql)
{
    auto& slot = m_prepared[sql];
    if (!slot)
        slot = std::make_unique<StoreStatement>(m_db, sql);
    return *slot;
}

void Database::createSchema()
{
    Transaction transaction(m_db);
    exec(m_db, kSchema);
    transaction.commit();
}

Transaction::Transaction(common::SqliteDatabase& db)
    : m_db(db)
{
    exec(m_db, "BEGIN IMMEDIATE");
}

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            exec(m_db, "ROLLBACK");
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    exec(m_db, "COMMIT");
    m_done = true;
}

}
