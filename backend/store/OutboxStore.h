#pragma once

#include "backend/store/StoreEngine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velnor::backend {

struct OutboxMessage {
    std::int64_t id = 0;
    std::string email;
    std::string content;
    std::string text;
    std::string phoneNumbers;
    std::string picture; // JPEG bytes
    std::int64_t sent = 0;
};

// Birth announcements handed to the data server for sending. Nothing is really sent:
// they stay here for a person (or a test) to look at.
class OutboxStore {
public:
    explicit OutboxStore(StoreEngine& db);

    std::int64_t add(const std::string& email, const OutboxMessage& message);
    // Newest first; pictures are left out.
    std::vector<OutboxMessage> recent(int limit);
    std::optional<std::string> picture(std::int64_t id);

private:
    StoreEngine& m_db;
    const std::string m_insert;
};

}
