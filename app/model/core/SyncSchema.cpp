/*
 * Upgrades a database in place with the columns and tables that record syncing needs, and reads
 * and writes the small rows kept there. addIfMissing() must have succeeded before the stamp and
 * marker methods can find their tables. It looks first without a lock, then repeats the check for
 * each table inside a write transaction. The remaining methods are single statements on the
 * connection they are given, apart from newKey() and changedNow(), which produce values without
 * using the database.
 */
#include "app/model/core/SyncSchema.h"

#include "app/model/core/Database.h"
#include "app/model/core/SqliteTransaction.h"

#include "platform/base/Clock.h"

#include <array>
#include <cmath>
#include <mutex>
#include <random>

namespace {

constexpr std::array<const char*, 5> activityTables { "Sleeping", "feeding", "Diapers", "Growth", "Others" };

// Sets readable to false when the query gave no row, which separates "no such column" from "could
// not look". The name is compared without case, as SQLite itself treats column names.
bool hasColumn(const SqliteDatabase& db, const std::string& table, const std::string& column, bool& readable)
{
    SqliteStatement info = db.prepare("SELECT count(*) FROM pragma_table_info(?1) WHERE name = ?2 COLLATE NOCASE");
    info.bind(1, table).bind(2, column);
    readable = info.step();
    return readable && info.integer(0) > 0;
}

bool tableExists(const SqliteDatabase& db, const std::string& table)
{
    SqliteStatement found = db.prepare("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?1");
    found.bind(1, table);
    return found.step() && found.integer(0) > 0;
}

// An absent table counts as complete because there is nothing to alter. Known stands for all three
// columns, as it is the last one added.
bool tableIsComplete(const SqliteDatabase& db, const std::string& table)
{
    bool readable = false;
    return !tableExists(db, table) || hasColumn(db, table, "Known", readable);
}

}

void SyncSchema::addIfMissing(const SqliteDatabase& db)
{
    // An up-to-date database leaves here after a few reads, without taking the write lock.
    if (isComplete(db))
        return;
    SqliteTransaction transaction(db);
    if (!transaction.isActive())
        return;
    for (const char* table : activityTables) {
        // Another connection may have added them while this one waited for the lock.
        if (tableIsComplete(db, table))
            continue;
        const std::string name = table;
        // SQLite accepts a new NOT NULL column only with a non-null default, which the existing
        // rows then take.
        db.executeScript("ALTER TABLE " + name + " ADD COLUMN Changed INTEGER NOT NULL DEFAULT 0");
        db.executeScript("ALTER TABLE " + name + " ADD COLUMN SyncKey TEXT NOT NULL DEFAULT ''");
        // Existing rows start as known to the server; the update below then takes back those still
        // waiting to be sent as additions.
        db.executeScript("ALTER TABLE " + name + " ADD COLUMN Known INTEGER NOT NULL DEFAULT 1");
        // Rows added here and never sent are not known to the server yet.
        db.executeScript("UPDATE " + name + " SET Known = 0 WHERE flag = 0 AND Action = 'A'");
        // A read finds the row of a record by its key.
        db.executeScript("CREATE INDEX IF NOT EXISTS " + name + "_SyncKey ON " + name + "(SyncKey) WHERE SyncKey <> ''");
    }
    // Both statements use IF NOT EXISTS, so a database that has just one of the two tables gets
    // the other.
    db.executeScript(markerTable);
    db.executeScript(stampsTable);
    transaction.commit();
}

bool SyncSchema::isComplete(const SqliteDatabase& db)
{
    for (const char* table : activityTables)
        if (!tableIsComplete(db, table))
            return false;
    return tableExists(db, "RecordSyncMarker") && tableExists(db, "SyncStamps");
}

SyncSchema::Stamp SyncSchema::stamp(const SqliteDatabase& db, const std::string& name)
{
    SqliteStatement found = db.prepare("SELECT Changed, Sent FROM SyncStamps WHERE Name = ?1");
    found.bind(1, name);
    // Without a row the defaults stand: changed 0 and sent true, so a name never stamped has
    // nothing to upload.
    Stamp stamp;
    if (found.step()) {
        stamp.changed = found.integer(0);
        stamp.sent = found.integer(1) != 0;
    }
    return stamp;
}

bool SyncSchema::setStamp(const SqliteDatabase& db, const std::string& name, const Stamp& stamp)
{
    return db.execute("INSERT OR REPLACE INTO SyncStamps (Name, Changed, Sent) VALUES (?1, ?2, ?3)",
        { name, stamp.changed, std::int64_t(stamp.sent ? 1 : 0) });
}

// If change 100 is being uploaded and the stamp moves to 200 meanwhile, the update for 100 matches
// no row and the newer change stays unsent. The result is still true then, because matching
// nothing is not an SQL error.
bool SyncSchema::markStampSent(const SqliteDatabase& db, const std::string& name, std::int64_t changed)
{
    return db.execute("UPDATE SyncStamps SET Sent = 1 WHERE Name = ?1 AND Changed = ?2", { name, changed });
}

std::string SyncSchema::marker(const SqliteDatabase& db, const std::string& userId)
{
    SqliteStatement found = db.prepare("SELECT Marker FROM RecordSyncMarker WHERE UserID = ?1");
    found.bind(1, userId);
    if (found.step())
        return found.text(0);
    // step() is false both for an account without a marker and for a failed read, so the statement
    // is handed over in either case.
    Database::readFailed(found, "the read marker");
    return std::string();
}

bool SyncSchema::setMarker(const SqliteDatabase& db, const std::string& userId, const std::string& marker)
{
    return db.execute("INSERT OR REPLACE INTO RecordSyncMarker (UserID, Marker) VALUES (?1, ?2)", { userId, marker });
}

bool SyncSchema::clearMarker(const SqliteDatabase& db, const std::string& userId)
{
    return db.execute("DELETE FROM RecordSyncMarker WHERE UserID = ?1", { userId });
}

std::string SyncSchema::newKey()
{
    // The generator is seeded once, on first use, and shared by all callers; the mutex is needed
    // because drawing a number changes its state.
    static std::mutex mutex;
    static std::mt19937_64 random = [] {
        std::random_device device;
        std::seed_seq seed { device(), device(), device(), device() };
        return std::mt19937_64(seed);
    }();
    std::uint64_t value = 0;
    {
        std::lock_guard lock(mutex);
        value = random();
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string key(16, '0');
    // Fills the key from its last digit, four bits at a time, so leading zeros are kept: 0x1f
    // gives fourteen zeros and then "1f".
    for (int i = 15; i >= 0; --i, value >>= 4)
        key[static_cast<std::size_t>(i)] = digits[value & 15];
    return key;
}

std::int64_t SyncSchema::changedNow()
{
    // The clock's seconds become milliseconds, 12.5 giving 12500. Rounding keeps a product just
    // under a whole number from losing a millisecond.
    return static_cast<std::int64_t>(std::llround(platform::Clock::shared()->now() * 1000.0));
}
