#pragma once

#include <string>
#include <utility>

namespace platform::host {

// The outcome of one host command: done, or why not.
struct CommandResult {
    bool ok = true;
    std::string error;

    static CommandResult success() { return {}; }
    static CommandResult failure(std::string why) { return { false, std::move(why) }; }
    explicit operator bool() const { return ok; }
};

}
