#pragma once

#include "backend/store/Account.h"
#include "backend/store/AccountCache.h"
#include "backend/store/StoreEngine.h"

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

// Accounts of the account server, keyed by e-mail (found without regard to ASCII case, kept as
// registered), with their babies and push tokens. A user name belongs to one account at a time
// (table user_name), and so does an e-mail in every case (table email_claim).
class AccountStore {
public:
    enum class Outcome { Done, EmailTaken, UsernameTaken, NotFound };

    explicit AccountStore(StoreEngine& db);

    // Creates the account; sets account.id on success. Two registrations of one e-mail (in any
    // case) or one user name at once, through any processes, make one account.
    Outcome create(Account& account);
    // The whole account as stored now; its e-mail as registered, which keys its rows.
    std::optional<Account> findByEmail(const std::string& email);
    // What never changes of the account, kept in memory once read.
    std::optional<AccountRef> known(const std::string& email);
    // Rewrites the profile columns (not the e-mail, not the password) of account.email.
    Outcome updateProfile(const Account& account);
    // Replaces the stored password hash (a profile update may change the password).
    void setPasswordHash(const std::string& email, const std::string& hash);
    void setPushToken(const std::string& email, const std::string& token);

    std::int64_t addBaby(const std::string& email, const Baby& baby);
    // Updates a baby of this account; an empty picture keeps the stored one.
    Outcome updateBaby(const std::string& email, const Baby& baby);
    std::vector<Baby> babies(const std::string& email);
    bool pictureExists(const std::string& fileName);

    // Accounts by id, `limit` of them from the offset'th on, for the overview; and how many there are.
    std::vector<Account> page(std::int64_t offset, std::int64_t limit);
    std::int64_t count();

private:
    // Claims the user name for the e-mail; false when another account holds it.
    static bool claimUsername(SqlSession& session, const std::string& username, const std::string& email);
    // Claims the e-mail's case-blind form; false when an account in another case holds it.
    static bool claimEmail(SqlSession& session, const std::string& email);

    StoreEngine& m_db;
    AccountCache m_cache;
    const std::string m_insertAccount;
    const std::string m_insertBaby;
};

}
