#pragma once

#include "app/model/core/SqliteDatabase.h"

#include <cstdint>
#include <string>

// What reading the account's records again needs beside the tables of the seed database:
// three columns in each activity table and the table of read markers.
//
// - Changed: when the row's record last changed on the device that changed it (milliseconds
//   since 1970, UTC, by that device's clock; a deletion counts as a change). It travels with the
//   record to the server and back, and decides which of two changes of one record wins.
// - SyncKey: a random key the record gets when it is added, the same on every device and on
//   the server, so the record is known again whatever id it ends up under.
// - Known: 1 once the data server holds the record under this row's RecordID (the row came
//   from it, or an upload of it was accepted); 0 for a record added here and not yet taken.
//
// RecordSyncMarker keeps, per account, the marker of the last read the server answered with
// one (a server that answers all of the records every time gives none).
class SyncSchema {
public:
    static constexpr const char* markerTable
        = "CREATE TABLE IF NOT EXISTS RecordSyncMarker (UserID TEXT PRIMARY KEY NOT NULL, Marker TEXT NOT NULL)";
    // The check-up profile's and the wish list's last change here (by name: BodyCheck,
    // WishList) and whether the server has taken it.
    static constexpr const char* stampsTable
        = "CREATE TABLE IF NOT EXISTS SyncStamps (Name TEXT PRIMARY KEY NOT NULL, Changed INTEGER NOT NULL, Sent INTEGER NOT NULL)";
    struct Stamp {
        std::int64_t changed = 0;
        bool sent = true; // nothing changed here counts as sent
    };
    static Stamp stamp(const SqliteDatabase& db, const std::string& name);
    static bool setStamp(const SqliteDatabase& db, const std::string& name, const Stamp& stamp);
    // Marks the change `changed` sent, unless a later one was made meanwhile.
    static bool markStampSent(const SqliteDatabase& db, const std::string& name, std::int64_t changed);

    // Adds what is missing; a table missing from a damaged database only costs its own columns.
    static void addIfMissing(const SqliteDatabase& db);
    // Whether every activity table has the columns and the marker table exists (false when the
    // catalogue cannot be read).
    static bool isComplete(const SqliteDatabase& db);

    // The marker of the account's last read; empty when there is none.
    static std::string marker(const SqliteDatabase& db, const std::string& userId);
    static bool setMarker(const SqliteDatabase& db, const std::string& userId, const std::string& marker);
    static bool clearMarker(const SqliteDatabase& db, const std::string& userId);

    // A new record's key: 16 random hexadecimal digits.
    static std::string newKey();
    // The Changed value of a change made now, by the process's clock.
    static std::int64_t changedNow();
};
