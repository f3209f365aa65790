#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velnor::backend {

// Times as the servers write them, in the server's local time zone.
class TimeText {
public:
    static std::int64_t now();
    // yyyyMMddHHmmss
    static std::string datestr(std::int64_t epochSeconds);
    // yyyy-MM-dd HH:mm:ss, for the overview page
    static std::string readable(std::int64_t epochSeconds);
    // The local midnight that starts a yyyy-MM-dd day; nothing for another form or an
    // impossible date.
    static std::optional<std::int64_t> dayStart(const std::string& yyyyMMdd);
};

}
