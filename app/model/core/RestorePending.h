#pragma once

#include "app/model/core/SqliteDatabase.h"

#include <string>

// The accounts whose records, check-up profile and wish list are still to be fetched from the
// servers after the first login on this device (table RestorePending). An account is marked
// in the same transaction that stores its user, and cleared in the same transaction that
// stores its restored records, so a restore cut short (the app ended, no network, a full
// disk) is tried again until everything is stored. While an account is marked, none of its
// activity rows is uploaded: a row added here meanwhile may carry a record id that the
// server already holds for another record.
class RestorePending {
public:
    static constexpr const char* creationStatement = "CREATE TABLE IF NOT EXISTS RestorePending (UserID TEXT PRIMARY KEY NOT NULL)";
    // The condition an upload query adds so that rows of a marked account stay unsent. A lookup
    // of the row's account by the table's key, not a list of the marked accounts made anew
    // each time the statement runs (the upload runs it once per row).
    static std::string notPendingCondition(const std::string& table)
    {
        return "NOT EXISTS (SELECT 1 FROM RestorePending WHERE RestorePending.UserID = " + table + ".UserID)";
    }

    static bool mark(const SqliteDatabase& db, const std::string& userId);
    static bool clear(const SqliteDatabase& db, const std::string& userId);
    // A mark that cannot be read counts as set: a restore is never taken for complete on a guess.
    static bool isPending(const SqliteDatabase& db, const std::string& userId);
    // The marked account, empty when there is none or the database does not open.
    static std::string pendingAccount();
};
