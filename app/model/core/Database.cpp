#include "app/model/core/Database.h"

#include "app/model/core/LiveTimerTable.h"
#include "app/model/core/RestorePending.h"
#include "app/model/core/SqliteTransaction.h"
#include "app/model/core/SyncSchema.h"
#include "app/model/core/UserPassword.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <vector>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Every operation opens its own connection, and most of an open goes to reading the schema,
// which makes thousands of small allocations. SQLite counts each one under a global mutex;
// nothing here reads those counts, so counting is off. It has to be set before SQLite starts,
// hence at load time, before main and before any thread can be using SQLite.
[[maybe_unused]] const bool allocationCountsOff = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;

// A connection serves one operation on one thread. The file is never created by an open (a
// missing file fails rather than leaving an empty database behind), and only checkpoint()
// folds the log into it, at moments the main thread knows.
constexpr velnor::common::SqliteOptions connectionOptions { .create = false, .oneThread = true, .checkpointOnRequest = true };
constexpr velnor::common::SqliteOptions readOnlyOptions { .create = false, .oneThread = true, .checkpointOnRequest = true, .readOnly = true };

struct IndexDefinition {
    const char* name;
    // As SQLite keeps it in sqlite_master: an index whose stored text differs is replaced.
    const char* statement;
};

// The same indexes as resources/schema.sql; databases made before one existed, or with an
// older definition under the same name, gain the current one here. The unsent indexes hold
// only the rows still to be sent, newest updt last (RecordID breaks ties as the row id), so
// the upload finds its backlog without reading the sent rows.
constexpr std::array<IndexDefinition, 10> activityIndexes { {
    { "Sleeping_Date", "CREATE INDEX Sleeping_Date ON Sleeping(Date)" },
    { "Sleeping_Unsent", "CREATE INDEX Sleeping_Unsent ON Sleeping(updt) WHERE flag = 0" },
    { "feeding_Date", "CREATE INDEX feeding_Date ON feeding(Date)" },
    { "feeding_Unsent", "CREATE INDEX feeding_Unsent ON feeding(updt) WHERE flag = 0" },
    { "Diapers_Date", "CREATE INDEX Diapers_Date ON Diapers(Date)" },
    { "Diapers_Unsent", "CREATE INDEX Diapers_Unsent ON Diapers(updt) WHERE flag = 0" },
    { "Growth_Date", "CREATE INDEX Growth_Date ON Growth(Date)" },
    { "Growth_Unsent", "CREATE INDEX Growth_Unsent ON Growth(updt) WHERE flag = 0" },
    { "Others_Date", "CREATE INDEX Others_Date ON Others(Date)" },
    { "Others_Unsent", "CREATE INDEX Others_Unsent ON Others(updt) WHERE flag = 0" },
} };

constexpr const char* wishListTable = "CREATE TABLE WishList ("
                                      "Id integer NOT NULL PRIMARY KEY AUTOINCREMENT, "
                                      "UserID varchar NOT NULL DEFAULT '', "
                                      "NickName varchar NOT NULL DEFAULT '', "
                                      "ItemsIndex varchar NOT NULL DEFAULT '1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21', "
                                      "ItemsName varchar NOT NULL DEFAULT '||||||||||||||||||||', "
                                      "ItemsQty varchar NOT NULL DEFAULT '0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0', "
                                      "ItemsSelection varchar NOT NULL DEFAULT '0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0', "
                                      "MsgText varchar NOT NULL DEFAULT '', "
                                      "PhoneNumbers varchar NOT NULL DEFAULT '', "
                                      "ItemsDescription varchar NOT NULL DEFAULT '||||||||||||||||||||')";

bool isMissingOrEmpty(const fs::path& file)
{
    std::error_code ec;
    auto status = fs::symlink_status(file, ec);
    if (ec || status.type() == fs::file_type::not_found)
        return true;
    // An empty file holds no data; SQLite would take it for an empty database and the app
    // would never find its tables, so the seed takes its place.
    return status.type() == fs::file_type::regular && fs::file_size(file, ec) == 0 && !ec;
}

// Below this much room the disk counts as full: the database is then read without a byte
// written beside it, and looked at anew once this much is free again.
constexpr std::uint64_t roomForWrites = std::uint64_t(256) << 10;

bool lacksRoom(const fs::path& file)
{
    struct statvfs disk {};
    if (::statvfs(file.parent_path().c_str(), &disk) != 0)
        return false;
    return std::uint64_t(disk.f_bavail) * disk.f_frsize < roomForWrites;
}

// A log or shared-memory file left beside a database that is gone would be replayed into the
// fresh copy. It is moved aside, not deleted.
void moveOrphanedSidecarsAside(const fs::path& file)
{
    for (const char* suffix : { "-wal", "-shm", "-journal" }) {
        fs::path sidecar = file.string() + suffix;
        std::error_code ec;
        if (fs::exists(fs::symlink_status(sidecar, ec)))
            fs::rename(sidecar, fs::path(sidecar.string() + ".orphaned"), ec);
    }
}

// The database and the files SQLite keeps beside it hold the profile and phone numbers: only
// their owner may read them. SQLite gives a new log the mode of the database file.
void keepPrivate(const fs::path& file)
{
    for (const char* suffix : { "", "-wal", "-shm" }) {
        const fs::path f = file.string() + suffix;
        std::error_code ec;
        const auto status = fs::status(f, ec);
        if (!ec && fs::is_regular_file(status) && (status.permissions() & (fs::perms::group_all | fs::perms::others_all)) != fs::perms::none)
            fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
    }
}

// Copies the seed beside the target and links it into place, so the target is either absent
// or a complete copy, and a file that appeared meanwhile is never replaced.
void copySeed(const fs::path& target)
{
    std::error_code ec;
    platform::Paths::createPrivateDirectories(target.parent_path(), ec);
    fs::path seed = Database::seedPath();
    if (!fs::is_regular_file(seed, ec))
        return;
    bool replaceEmpty = fs::exists(target, ec);
    if (!replaceEmpty)
        moveOrphanedSidecarsAside(target);
    fs::path partial = target.string() + ".copying-" + std::to_string(getpid()) + "-" + std::to_string(gettid());
    if (!fs::copy_file(seed, partial, fs::copy_options::overwrite_existing, ec)) {
        fs::remove(partial, ec);
        return;
    }
    fs::permissions(partial, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
    if (replaceEmpty) {
        if (isMissingOrEmpty(target))
            fs::rename(partial, target, ec);
    } else {
        ::link(partial.c_str(), target.c_str());
    }
    fs::remove(partial, ec);
}

// Whether the database names a table; nullopt when the catalogue cannot be read (not a database).
std::optional<bool> hasTable(const SqliteDatabase& db, const char* name)
{
    SqliteStatement count = db.prepare("SELECT count(name) FROM sqlite_master WHERE type='table' and name = ?");
    count.bind(1, std::string(name));
    if (!count.step()) {
        Database::readFailed(count, "the table list");
        return std::nullopt;
    }
    return count.integer(0) > 0;
}

void createWishListIfMissing(const SqliteDatabase& db)
{
    if (hasTable(db, "WishList").value_or(true))
        return;
    SqliteTransaction transaction(db);
    // Another connection may have made it while this one waited for the lock.
    if (!transaction.isActive() || hasTable(db, "WishList").value_or(true))
        return;
    db.executeScript(wishListTable);
    db.execute("insert into WishList(id) Values(1)");
    transaction.commit();
}

// Statement texts compared without regard to runs of white space.
std::string squeezed(std::string_view text)
{
    std::string out;
    for (char c : text) {
        const bool space = c == ' ' || c == '\n' || c == '\t' || c == '\r';
        if (space && (out.empty() || out.back() == ' '))
            continue;
        out.push_back(space ? ' ' : c);
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

void createRestorePendingIfMissing(const SqliteDatabase& db)
{
    if (!hasTable(db, "RestorePending").value_or(true))
        db.executeScript(RestorePending::creationStatement);
}

// Databases made before the quick log's timers gain their table.
void createLiveTimersIfMissing(const SqliteDatabase& db)
{
    if (!hasTable(db, "LiveTimers").value_or(true))
        db.executeScript(LiveTimerTable::creationStatement);
}

void createMissingIndexes(const SqliteDatabase& db)
{
    std::map<std::string, std::string> present;
    SqliteStatement indexes = db.prepare("SELECT name, sql FROM sqlite_master WHERE type='index'");
    while (indexes.step())
        present.emplace(indexes.text(0), squeezed(indexes.text(1)));
    // An index list that could not be read would make every index look missing.
    if (Database::readFailed(indexes, "the index list"))
        return;
    indexes = {};
    std::vector<const IndexDefinition*> stale;
    for (const auto& index : activityIndexes) {
        auto found = present.find(index.name);
        if (found == present.end() || found->second != squeezed(index.statement))
            stale.push_back(&index);
    }
    if (stale.empty())
        return;
    SqliteTransaction transaction(db);
    if (!transaction.isActive())
        return;
    // A table that is missing from a damaged database only costs its own index.
    for (const auto* index : stale) {
        db.executeScript((std::string("DROP INDEX IF EXISTS ") + index->name).c_str());
        db.executeScript(index->statement);
    }
    transaction.commit();
}

}

fs::path Database::path()
{
    return platform::Paths::documents() / "Velnor.sqlite";
}

fs::path Database::seedPath()
{
    return platform::Paths::bundleResource("Velnor.sqlite");
}

SqliteDatabase Database::open()
{
    return open(path());
}

namespace {

// The file last checked, by path and identity, so a repeated call costs one stat, and what
// the check found.
struct CheckedFile {
    std::mutex mutex;
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    bool complete = false;
    DatabaseProblem problem = DatabaseProblem::None;
};

CheckedFile& checked()
{
    static CheckedFile c;
    return c;
}

bool identity(const fs::path& file, dev_t& device, ino_t& inode)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0)
        return false;
    device = st.st_dev;
    inode = st.st_ino;
    return true;
}

// Whether the file was checked before and needs no second look: found complete, found
// damaged (it is not opened again) or found on a disk that still has no room.
bool isSettled(const fs::path& file)
{
    dev_t device;
    ino_t inode;
    if (!identity(file, device, inode))
        return false;
    auto& c = checked();
    std::unique_lock lock(c.mutex);
    const bool damaged = c.problem == DatabaseProblem::Damaged || c.problem == DatabaseProblem::DamagedLog;
    const bool full = c.problem == DatabaseProblem::Full;
    const bool same = c.path == file.string() && c.device == device && c.inode == inode;
    const bool complete = c.complete;
    lock.unlock();
    // A full disk stays so until there is room again.
    return same && (complete || damaged || (full && lacksRoom(file)));
}

void record(const fs::path& file, DatabaseProblem problem, bool complete)
{
    dev_t device = 0;
    ino_t inode = 0;
    if (!identity(file, device, inode))
        complete = false;
    auto& c = checked();
    std::lock_guard lock(c.mutex);
    c.path = file.string();
    c.device = device;
    c.inode = inode;
    c.complete = complete && problem == DatabaseProblem::None;
    c.problem = problem;
}

// Whether this process keeps its hands off the file: a damaged file or log must stay exactly
// as it is (a write would start the log over and lose what is left in it).
bool isRefused(const fs::path& file)
{
    auto& c = checked();
    std::lock_guard lock(c.mutex);
    return c.path == file.string() && (c.problem == DatabaseProblem::Damaged || c.problem == DatabaseProblem::DamagedLog);
}

std::uint32_t bigEndian32(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}

std::uint32_t littleEndian32(const unsigned char* p)
{
    return (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | std::uint32_t(p[0]);
}

std::string headBytes(const fs::path& file, std::size_t count)
{
    std::ifstream in(file, std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// A log that is not empty must start with a sound header. SQLite takes a log with a broken
// header for an empty one and starts it over at the next write, so the transactions it held
// would be gone without a word. A log shorter than its header can only be a first write torn
// by a crash, which held no committed transaction.
bool logIsSound(const fs::path& file)
{
    const fs::path log = file.string() + "-wal";
    std::error_code ec;
    const auto size = fs::file_size(log, ec);
    if (ec || size < 32)
        return true;
    const std::string bytes = headBytes(log, 32);
    if (bytes.size() < 32)
        return false;
    const auto* head = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::uint32_t magic = bigEndian32(head);
    if ((magic & 0xfffffffeu) != 0x377f0682u || bigEndian32(head + 4) != 3007000u)
        return false;
    // The header's checksum over its first 24 bytes, in the byte order the magic names.
    const bool bigEndianSums = (magic & 1u) != 0;
    std::uint32_t s0 = 0, s1 = 0;
    for (int i = 0; i < 24; i += 8) {
        const std::uint32_t a = bigEndianSums ? bigEndian32(head + i) : littleEndian32(head + i);
        const std::uint32_t b = bigEndianSums ? bigEndian32(head + i + 4) : littleEndian32(head + i + 4);
        s0 += a + s1;
        s1 += b + s0;
    }
    return s0 == bigEndian32(head + 24) && s1 == bigEndian32(head + 28);
}

// The file's own header: a database file, whole pages, and at least as many of them as the
// header counts (a shorter file was cut off).
bool headerIsSound(const fs::path& file)
{
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec || size < 100)
        return false;
    const std::string bytes = headBytes(file, 100);
    if (bytes.size() < 100 || bytes.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0)
        return false;
    const auto* head = reinterpret_cast<const unsigned char*>(bytes.data());
    std::uint32_t pageSize = (std::uint32_t(head[16]) << 8) | head[17];
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || size % pageSize != 0)
        return false;
    // The page count is kept up to date only while the change counter matches its stamp.
    const std::uint32_t pageCount = bigEndian32(head + 28);
    if (pageCount != 0 && bigEndian32(head + 24) == bigEndian32(head + 92))
        return size >= std::uint64_t(pageCount) * pageSize;
    return true;
}

bool passesQuickCheck(const SqliteDatabase& db)
{
    SqliteStatement check = db.prepare("PRAGMA quick_check(1)");
    if (!check.step()) {
        Database::readFailed(check, "the quick check");
        return false;
    }
    return check.text(0) == "ok";
}

// Whether the last failure on `db` was the disk having no room (SQLite names some of those
// as I/O errors, such as the log's index that could not grow).
bool failedForRoom(const SqliteDatabase& db)
{
    if (!db.isOpen())
        return false;
    const int code = sqlite3_extended_errcode(db.handle()) & 0xff;
    const int error = sqlite3_system_errno(db.handle());
    return code == SQLITE_FULL || (code == SQLITE_IOERR && (error == ENOSPC || error == EDQUOT));
}

bool failedForDamage(const SqliteDatabase& db)
{
    const int code = db.isOpen() ? sqlite3_extended_errcode(db.handle()) & 0xff : 0;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// The check on a full disk: the file is read through a connection that writes nothing, so a
// sound database stays readable (the profile and the records show) while every change is
// refused as for a full disk.
void recordWithoutWriting(const fs::path& target)
{
    SqliteDatabase db(target, readOnlyOptions);
    const std::optional<bool> readable = db.isOpen() ? hasTable(db, "WishList") : std::nullopt;
    const bool damaged = readable ? !passesQuickCheck(db) : failedForDamage(db);
    db.close();
    keepPrivate(target);
    record(target, damaged ? DatabaseProblem::Damaged : DatabaseProblem::Full, false);
}

bool isFull(const fs::path& file)
{
    auto& c = checked();
    std::lock_guard lock(c.mutex);
    return c.path == file.string() && c.problem == DatabaseProblem::Full;
}

}

DatabaseProblem Database::problem()
{
    const fs::path file = path();
    auto& c = checked();
    std::lock_guard lock(c.mutex);
    return c.path == file.string() ? c.problem : DatabaseProblem::None;
}

DatabaseProblem Database::problemAfterFailedWrite(const SqliteDatabase& db)
{
    if (!db.isOpen()) {
        DatabaseProblem known = problem();
        return known == DatabaseProblem::None ? DatabaseProblem::CannotOpen : known;
    }
    const int failure = db.lastFailure() != 0 ? db.lastFailure() : sqlite3_errcode(db.handle());
    switch (failure & 0xff) {
    case SQLITE_FULL:
        return DatabaseProblem::Full;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        // On a full disk the file is read through a connection that refuses every write.
        return problem() == DatabaseProblem::Full ? DatabaseProblem::Full : DatabaseProblem::ReadOnly;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return DatabaseProblem::Damaged;
    case SQLITE_CANTOPEN:
        return DatabaseProblem::CannotOpen;
    default:
        return DatabaseProblem::WriteFailed;
    }
}

bool Database::readFailed(const SqliteStatement& statement, const std::string& what)
{
    if (!statement.failed())
        return false;
    platform::Log::error("database: " + what + " could not be read: " + statement.failure().message);
    return true;
}

std::string Database::describe(DatabaseProblem problem)
{
    switch (problem) {
    case DatabaseProblem::None:
        return {};
    case DatabaseProblem::CannotOpen:
        return "无法打开本机数据库（Velnor.sqlite）";
    case DatabaseProblem::Damaged:
        return "本机数据库（Velnor.sqlite）已损坏";
    case DatabaseProblem::DamagedLog:
        return "本机数据库的日志文件（Velnor.sqlite-wal）已损坏";
    case DatabaseProblem::ReadOnly:
        return "本机数据库（Velnor.sqlite）是只读的";
    case DatabaseProblem::Full:
        return "本机存储空间已满";
    case DatabaseProblem::WriteFailed:
        return "本机数据库写入失败";
    }
    return {};
}

SqliteDatabase Database::open(const fs::path& file)
{
    if (isRefused(file))
        return SqliteDatabase();
    if (isFull(file)) {
        // Room again: the file is looked at anew, and written again if it is sound.
        if (file == path() && !lacksRoom(file))
            createEditableCopyOfDatabaseIfNeeded();
        if (isFull(file))
            return SqliteDatabase(file, readOnlyOptions);
    }
    return SqliteDatabase(file, connectionOptions);
}

void Database::createEditableCopyOfDatabaseIfNeeded()
{
    fs::path target = path();
    if (isSettled(target))
        return;
    std::error_code ec;
    if (fs::exists(target, ec) && isMissingOrEmpty(target) && fs::file_size(target.string() + "-wal", ec) > 0 && !ec) {
        // An emptied file whose log still holds pages: the seed would be mixed with them.
        record(target, DatabaseProblem::Damaged, false);
        return;
    }
    if (isMissingOrEmpty(target)) {
        // One thread at a time, and only while the file is still missing: a second thread
        // must not take the first one's fresh log for an orphan.
        static std::mutex copying;
        std::lock_guard lock(copying);
        if (isMissingOrEmpty(target))
            copySeed(target);
    }
    if (!fs::is_regular_file(target, ec)) {
        record(target, lacksRoom(target) ? DatabaseProblem::Full : DatabaseProblem::CannotOpen, false);
        return;
    }
    // The log is looked at before any connection reads it: the first writer would start a
    // broken log over.
    if (!logIsSound(target) || !headerIsSound(target)) {
        record(target, logIsSound(target) ? DatabaseProblem::Damaged : DatabaseProblem::DamagedLog, false);
        return;
    }
    // A read-write connection would first grow the log's index, which a full disk refuses
    // (leaving a stub of it behind): a database on a full disk is only read.
    if (lacksRoom(target)) {
        recordWithoutWriting(target);
        return;
    }
    SqliteDatabase db(target, connectionOptions);
    if (!db.isOpen()) {
        record(target, DatabaseProblem::CannotOpen, false);
        return;
    }
    const std::optional<bool> readable = hasTable(db, "WishList");
    if (!readable && failedForRoom(db)) {
        db.close();
        recordWithoutWriting(target);
        return;
    }
    if (!readable || !passesQuickCheck(db)) {
        db.close();
        record(target, DatabaseProblem::Damaged, false);
        return; // not a SQLite database, or damaged: leave it exactly as it is
    }
    keepPrivate(target);
    if (sqlite3_db_readonly(db.handle(), "main") == 1) {
        record(target, DatabaseProblem::ReadOnly, false);
        return;
    }
    createWishListIfMissing(db);
    createRestorePendingIfMissing(db);
    createLiveTimersIfMissing(db);
    createMissingIndexes(db);
    SyncSchema::addIfMissing(db);
    bool complete = hasTable(db, "WishList").value_or(false) && hasTable(db, "RestorePending").value_or(false)
        && hasTable(db, "LiveTimers").value_or(false) && SyncSchema::isComplete(db);
    if (UserPassword::moveColumnIntoStore(db)) {
        db.close();
        checkpoint();
    }
    record(target, DatabaseProblem::None, complete);
}

bool Database::checkpoint()
{
    // The checkpointing connection stays open, idle, from one checkpoint to the next. While
    // any connection is open the log's shared index survives, so the next writer sees the
    // log fully checkpointed and starts it over from the beginning. Were every connection
    // closed in between, the next one would rebuild the index from the log with nothing
    // marked as checkpointed: the log would only grow, and every open would read all of it.
    static std::mutex keeperMutex;
    static SqliteDatabase keeper;
    static fs::path keeperPath;
    std::lock_guard keeperLock(keeperMutex);
    // A full disk has no room for the log's index that a checkpoint needs, nor for what it
    // would fold into the file.
    if (problem() == DatabaseProblem::Full) {
        keeper.close();
        return false;
    }
    if (!keeper.isOpen() || keeperPath != path()) {
        keeper = open();
        keeperPath = path();
    }
    SqliteDatabase& db = keeper;
    if (!db.isOpen())
        return false;
    // A connection learns that the file is in WAL mode only when it first reads it; before
    // that a checkpoint request does nothing.
    SqliteStatement read = db.prepare("SELECT count(*) FROM sqlite_master");
    if (!read.step()) {
        Database::readFailed(read, "the table list before a checkpoint");
        return false;
    }
    read = {};
    int logFrames = -1;
    int result = sqlite3_wal_checkpoint_v2(db.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, nullptr);
    return result == SQLITE_OK && logFrames >= 0;
}

std::string Database::charToString(const char* text)
{
    return text ? std::string(text) : std::string();
}

std::string Database::charToString(const unsigned char* text)
{
    return charToString(reinterpret_cast<const char*>(text));
}

const char* Database::wishListCreationStatement()
{
    return wishListTable;
}
