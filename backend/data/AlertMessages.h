#pragma once

#include "backend/store/Stores.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velnor::backend {

struct AlertMessage {
    std::string datestr; // yyyyMMddHHmmss, local time
    std::string text;
};

// The tip and reminder messages of an account. Tips come from a fixed list: the first few are
// due when the account is created, then one more each day. Reminders come from the uploaded
// check-up dates.
class AlertMessages {
public:
    explicit AlertMessages(Stores& stores) : m_stores(stores) {}

    // Messages dated after `after` and not after `now`, oldest first.
    std::vector<AlertMessage> due(const AccountRef& account, const std::string& after, std::int64_t now);
    // Derives the reminders of an uploaded check-up profile.
    void deriveReminders(const AccountRef& account, const FieldValues& profile, std::int64_t now);

    static const std::vector<std::string>& tips();

private:
    Stores& m_stores;
};

}
