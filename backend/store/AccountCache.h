#pragma once

#include "backend/store/Account.h"

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace velnor::backend {

// The accounts seen lately, by the e-mail they were asked by. Every data-server request looks
// its account up, and a read each time costs more than the request's own write. Only what
// never changes is kept (the id, the e-mail, the creation time): no change to an account,
// through this process or another one over the same database, can leave an entry stale (nor
// can a registration: none is made in another case of an e-mail), and the password and
// profile are always read from the database.
class AccountCache {
public:
    static constexpr std::size_t kMaxAccounts = 4096;

    std::optional<AccountRef> find(const std::string& email) const;
    // Keeps the account under the e-mail it was asked by (which may differ in case from its own).
    void keep(const std::string& asked, const AccountRef& account);

private:
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, AccountRef> m_accounts;
};

}
