/*
 * Keeps the account password in the keychain and moves one still held in the database column
 * there. stored() and store() register the password with the log before anything else is done with
 * it.
 */
#include "app/model/core/UserPassword.h"

#include "app/model/core/ProfileStore.h"
#include "app/model/core/SqliteDatabase.h"
#include "app/model/core/SqliteTransaction.h"
#include "platform/base/Keychain.h"
#include "platform/base/Log.h"

std::string UserPassword::stored()
{
    std::string password = platform::Keychain::get(keychainName).value_or(std::string());
    platform::Log::addSecret(password);
    return password;
}

bool UserPassword::store(const std::string& password)
{
    platform::Log::addSecret(password);
    if (password.empty())
        return platform::Keychain::remove(keychainName);
    return platform::Keychain::set(keychainName, password);
}

bool UserPassword::moveColumnIntoStore(const SqliteDatabase& db)
{
    const std::string password = ProfileStore::passwordColumn(db);
    if (password.empty())
        return false;
    // The keychain copy is made before the column is cleared, so a failure between the two steps
    // leaves two copies rather than none.
    if (!store(password)) {
        platform::Log::error("the account password could not be moved into the credential store");
        return false;
    }
    // secure_delete zeroes the freed bytes of the old value instead of leaving them in the page.
    db.executeScript("PRAGMA secure_delete=ON");
    SqliteTransaction transaction(db);
    ProfileStore::clearPasswordColumn(db, password);
    // If the commit fails, the column keeps its value and a later call can repeat the move.
    bool moved = transaction.commit();
    db.executeScript("PRAGMA secure_delete=OFF");
    if (moved)
        platform::Log::info("the account password was moved from the database into the credential store");
    return moved;
}
