#include "app/core/Database.h"

#include "app/core/SqliteTransaction.h"
#include "app/core/UserPassword.h"
#include "platform/base/Paths.h"

#include <sqlite3.h>

#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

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

// Copies the seed beside the target and links it into place, so the target is either absent
// or a complete copy, and a file that appeared meanwhile is never replaced.
void copySeed(const fs::path& target)
{
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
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
    if (!count.step())
        return std::nullopt;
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

void createMissingIndexes(const SqliteDatabase& db)
{
    std::map<std::string, std::string> present;
    SqliteStatement indexes = db.prepare("SELECT name, sql FROM sqlite_master WHERE type='index'");
    while (indexes.step())
        present.emplace(indexes.text(0), squeezed(indexes.text(1)));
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
    return SqliteDatabase(path());
}

namespace {

// The file last found complete, by path and identity, so a repeated call costs one stat.
struct VerifiedFile {
    std::mutex mutex;
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
};

VerifiedFile& verified()
{
    static VerifiedFile v;
    return v;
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

bool isVerified(const fs::path& file)
{
    dev_t device;
    ino_t inode;
    if (!identity(file, device, inode))
        return false;
    auto& v = verified();
    std::lock_guard lock(v.mutex);
    return v.path == file.string() && v.device == device && v.inode == inode;
}

void markVerified(const fs::path& file)
{
    dev_t device;
    ino_t inode;
    if (!identity(file, device, inode))
        return;
    auto& v = verified();
    std::lock_guard lock(v.mutex);
    v.path = file.string();
    v.device = device;
    v.inode = inode;
}

}

void Database::createEditableCopyOfDatabaseIfNeeded()
{
    fs::path target = path();
    if (isVerified(target))
        return;
    if (isMissingOrEmpty(target)) {
        // One thread at a time, and only while the file is still missing: a second thread
        // must not take the first one's fresh log for an orphan.
        static std::mutex copying;
        std::lock_guard lock(copying);
        if (isMissingOrEmpty(target))
            copySeed(target);
    }
    SqliteDatabase db(target);
    if (!db.isOpen())
        return;
    if (!hasTable(db, "WishList").has_value())
        return; // not a SQLite database, or damaged: leave it exactly as it is
    createWishListIfMissing(db);
    createMissingIndexes(db);
    bool complete = hasTable(db, "WishList").value_or(false);
    if (UserPassword::moveColumnIntoStore(db)) {
        db.close();
        checkpoint();
    }
    if (complete)
        markVerified(target);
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
    if (!read.step())
        return false;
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
