#pragma once

#include "backend/store/StoreEngine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velnor::backend {

struct Reminder {
    int slot = 0; // 0 the initial check-up, 1 to 7 the follow-ups
    std::string checkupDate;
    std::string datestr;
    std::string message;
};

// Check-up reminders derived from an account's uploaded check-up dates.
class ReminderStore {
public:
    explicit ReminderStore(StoreEngine& db) : m_db(db) {}

    // Replaces the account's reminders by these, keeping the stored datestr of a reminder whose
    // slot and check-up date did not change, so that a repeated upload does not send it again.
    void replace(const std::string& email, const std::vector<Reminder>& reminders);
    std::vector<Reminder> forAccount(const std::string& email);

private:
    StoreEngine& m_db;
};

}
