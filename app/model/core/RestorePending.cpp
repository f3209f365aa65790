/*
 * Keeps one row per account whose restore is unfinished; mark and clear run on the caller's
 * connection, so they commit or roll back with its transaction.
 */
#include "app/model/core/RestorePending.h"

#include "app/model/core/Database.h"

bool RestorePending::mark(const SqliteDatabase& db, const std::string& userId)
{
    // Marking an account twice keeps its first row and still succeeds.
    return db.execute("INSERT OR IGNORE INTO RestorePending (UserID) VALUES (?1)", { userId });
}

bool RestorePending::clear(const SqliteDatabase& db, const std::string& userId)
{
    return db.execute("DELETE FROM RestorePending WHERE UserID = ?1", { userId });
}

bool RestorePending::isPending(const SqliteDatabase& db, const std::string& userId)
{
    SqliteStatement found = db.prepare("SELECT 1 FROM RestorePending WHERE UserID = ?1");
    found.bind(1, userId);
    if (found.step())
        return true;
    // No row gives false, a failed read true.
    return Database::readFailed(found, "whether a restore is pending");
}

std::string RestorePending::pendingAccount()
{
    SqliteDatabase db = Database::open();
    // The lowest rowid comes first, so several marked accounts are taken one at a time.
    SqliteStatement account = db.prepare("SELECT UserID FROM RestorePending ORDER BY rowid LIMIT 1");
    if (account.step())
        return account.text(0);
    Database::readFailed(account, "the account whose restore is pending");
    return std::string();
}
