#pragma once

#include "backend/store/Account.h"
#include "backend/store/AccountCache.h"
#include "backend/store/Database.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velnor::backend {

struct Baby {
    std::int64_t id = 0;
    std::string nickname;
    std::string sex;
    std::string birthday;
    std::string allergic;
    std::string picture; // file name under the baby picture folder, empty when none
};

// Accounts of the account server, keyed by e-mail (compared without regard to ASCII case, kept
// as registered), with their babies and push tokens.
class AccountStore {
public:
    enum class Outcome { Done, EmailTaken, UsernameTaken, NotFound };

    explicit AccountStore(Database& db) : m_db(db) {}

    // Creates the account; sets account.id on success.
    Outcome create(Account& account);
    std::optional<Account> findByEmail(const std::string& email);
    // Rewrites the profile columns (not the e-mail, not the password).
    Outcome updateProfile(const Account& account);
    // Replaces the stored password hash (a profile update may change the password).
    void setPasswordHash(std::int64_t accountId, const std::string& hash);
    void setPushToken(std::int64_t accountId, const std::string& token);

    std::int64_t addBaby(std::int64_t accountId, const Baby& baby);
    // Updates a baby of this account; an empty picture keeps the stored one.
    Outcome updateBaby(std::int64_t accountId, const Baby& baby);
    std::vector<Baby> babies(std::int64_t accountId);
    bool pictureExists(const std::string& fileName);

    // Accounts by id, `limit` of them from the offset'th on, for the overview; and how many there are.
    std::vector<Account> page(std::int64_t offset, std::int64_t limit);
    std::int64_t count();

private:
    Database& m_db;
    AccountCache m_cache;
};

}
