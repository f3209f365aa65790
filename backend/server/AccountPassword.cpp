/*
 * Verifies the password against the stored hash first and only then, if that hash needs it, stores
 * a replacement, so a wrong password never changes the account.
 */
#include "backend/server/AccountPassword.h"

#include "backend/server/Log.h"
#include "backend/server/PasswordHasher.h"

#include <exception>

namespace velnor::backend {

bool AccountPassword::matches(AccountStore& accounts, const Account& account, const std::string& password)
{
    if (!PasswordHasher::verify(account.passwordHash, password))
        return false;
    if (!PasswordHasher::needsRehash(account.passwordHash))
        return true;
    // The login stands whatever becomes of the new hash: the old one still verifies.
    try {
        // The caller's account is const and still holds the old hash afterwards; the new one goes
        // only to the store.
        accounts.setPasswordHash(account.email, PasswordHasher::hash(password));
        Log::info("account " + std::to_string(account.id) + ": password hashed anew with today's parameters");
    } catch (const std::exception& error) {
        Log::info("account " + std::to_string(account.id) + ": the password could not be hashed anew: " + error.what());
    }
    return true;
}

}
