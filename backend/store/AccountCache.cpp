#include "backend/store/AccountCache.h"

namespace velnor::backend {

std::optional<Account> AccountCache::find(const std::string& email) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_accounts.find(email);
    if (it == m_accounts.end())
        return std::nullopt;
    return it->second;
}

std::uint64_t AccountCache::generation() const
{
    std::lock_guard lock(m_mutex);
    return m_generation;
}

void AccountCache::keep(const Account& account, std::uint64_t readAt)
{
    std::lock_guard lock(m_mutex);
    if (readAt != m_generation)
        return;
    // Many accounts seen once: starting over is cheaper than tracking which are used.
    if (m_accounts.size() >= kMaxAccounts)
        m_accounts.clear();
    m_accounts.insert_or_assign(account.email, account);
}

void AccountCache::forgetAll()
{
    std::lock_guard lock(m_mutex);
    m_accounts.clear();
    ++m_generation;
}

}
