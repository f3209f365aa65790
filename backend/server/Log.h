#pragma once

#include <string>

namespace velnor::backend {

// The backend's log on stderr: one line per request and per notable event. It carries paths,
// outcome codes and ids, never field values, so no password, hash, token or secret reaches it.
class Log {
public:
    static void info(const std::string& line);
};

}
