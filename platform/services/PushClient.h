#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace platform {

// The sending end of the `velnor push` command: hands one JSON payload to the app that
// listens on a sandbox's push socket (see PushListener).
class PushClient {
public:
    // Returns true when the running app accepted the payload; otherwise the reason is in
    // `error` (no app running on that sandbox, payload refused, ...).
    static bool send(const std::filesystem::path& socketPath, const std::string& payload, std::string* error = nullptr);

    // `velnor push [--home DIR] 'JSON'` (the arguments after "push"). Prints the outcome and
    // returns the exit status: 0 delivered, 1 refused or no app, 2 usage error.
    static int runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
};

}
