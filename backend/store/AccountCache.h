#pragma once

#include "backend/store/Account.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace velnor::backend {

// The accounts read lately, by e-mail. Every data-server request looks its account up, and
// a read transaction each time costs more than the request's own write: the store keeps what
// it read here and forgets all of it whenever an account changes. A reader notes the
// generation before it reads, and what it read is kept only if no change came in between, so
// an answer read before a change never outlives it.
class AccountCache {
public:
    static constexpr std::size_t kMaxAccounts = 4096;

    std::optional<Account> find(const std::string& email) const;
    std::uint64_t generation() const;
    // Keeps the account unless the cache was cleared after `readAt`.
    void keep(const Account& account, std::uint64_t readAt);
    // Called after a change to an account is committed.
    void forgetAll();

private:
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, Account> m_accounts;
    std::uint64_t m_generation = 0;
};

}
