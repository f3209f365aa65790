#pragma once

#include "backend/store/Database.h"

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
    explicit OutboxStore(Database& db) : m_db(db) {}

    std::int64_t add(std::int64_t accountId, const OutboxMessage& message);
    // Newest first; pictures are left out.
    std::vector<OutboxMessage> recent(int limit);
    std::optional<std::string> picture(std::int64_t id);

private:
    Database& m_db;
};

}
