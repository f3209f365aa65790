#pragma once

#include <string>

namespace velnor::common {

// What a failed SQLite call said: its result code (0 while nothing failed) and message.
struct SqliteFailure {
    int code = 0;
    std::string message;
};

}
