#include "app/model/core/ReadConnection.h"

#include "app/model/core/Database.h"

#include <sys/stat.h>

namespace {

bool identity(const std::string& file, dev_t& device, ino_t& inode)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    device = st.st_dev;
    inode = st.st_ino;
    return true;
}

}

ReadConnection::Read::Read(ReadConnection& owner, Kept& kept)
    : m_owner(&owner)
    , m_kept(&kept)
    , m_statement(&kept.statement)
{
    kept.lent = true;
    ++owner.m_lent;
}

ReadConnection::Read::Read(SqliteDatabase db, std::string_view sql)
    : m_ownDb(std::move(db))
    , m_own(m_ownDb.prepare(sql))
    , m_statement(&m_own)
{
}

ReadConnection::Read::~Read()
{
    if (m_owner)
        m_owner->ended(*m_kept);
}

ReadConnection& ReadConnection::forThisThread()
{
    thread_local ReadConnection connection;
    return connection;
}

ReadConnection::~ReadConnection()
{
    m_statements.clear();
    m_db.close();
}

bool ReadConnection::keepFor(const std::filesystem::path& file)
{
    // While the check of the file found a problem, every read opens as Database::open says
    // (a read-only connection on a full disk, none for a damaged file) and nothing is kept.
    const bool sound = Database::problem() == DatabaseProblem::None;
    dev_t device = 0;
    ino_t inode = 0;
    const bool present = sound && identity(file.string(), device, inode);
    const bool same = m_db.isOpen() && present && m_file == file.string() && m_device == device && m_inode == inode;
    if (same)
        return true;
    if (m_lent > 0)
        return false;
    drop();
    if (!present)
        return false;
    m_db = Database::open(file);
    if (!m_db.isOpen())
        return false;
    m_file = file.string();
    m_device = device;
    m_inode = inode;
    return true;
}

const SqliteDatabase* ReadConnection::connectionFor(const std::filesystem::path& file)
{
    return keepFor(file) ? &m_db : nullptr;
}

ReadConnection::Read ReadConnection::read(const std::filesystem::path& file, std::string_view sql)
{
    if (!keepFor(file))
        return Read(Database::open(file), sql);
    auto found = m_statements.find(sql);
    if (found != m_statements.end() && !found->second.lent)
        return Read(*this, found->second);
    // The same statement asked for again while it is lent: this read gets one of its own.
    if (found != m_statements.end())
        return Read(Database::open(file), sql);
    if (m_statements.size() >= maxKeptStatements && m_lent == 0)
        m_statements.clear();
    SqliteStatement statement = m_db.prepare(sql);
    // One that did not prepare (a table missing, say) is not kept: the next read tries anew.
    if (statement.failed())
        return Read(Database::open(file), sql);
    auto [made, inserted] = m_statements.emplace(std::string(sql), Read::Kept { std::move(statement), false });
    (void)inserted;
    return Read(*this, made->second);
}

void ReadConnection::ended(Read::Kept& kept)
{
    const bool failed = kept.statement.failed();
    kept.statement.reset();
    kept.statement.clearBindings();
    kept.lent = false;
    --m_lent;
    // A failed read may have met a damaged or replaced file: the connection goes.
    if (failed)
        m_dropWhenIdle = true;
    if (m_lent == 0 && m_dropWhenIdle)
        drop();
}

void ReadConnection::drop()
{
    if (m_lent > 0) {
        m_dropWhenIdle = true;
        return;
    }
    m_dropWhenIdle = false;
    m_statements.clear();
    m_db.close();
    m_file.clear();
}
