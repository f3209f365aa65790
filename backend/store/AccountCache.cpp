#include "backend/store/AccountCache.h"

namespace velnor::backend {

std::optional<AccountRef> AccountCache::find(const std::string& email) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_accounts.find(email);
    if (it == m_accounts.end())
        return std::nullopt;
    return it->second;
}

void AccountCache::keep(const std::string& asked, const AccountRef& account)
{
    std::lock_guard lock(m_mutex);
    // Many accounts seen once: starting over is cheaper than tracking which are used.
    if (m_accounts.size() >= kMaxAccounts)
        m_accounts.clear();
    m_accounts.insert_or_assign(asked, account);
}

}
