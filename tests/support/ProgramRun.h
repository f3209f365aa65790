#pragma once

#include <string>

namespace velnor::test {

struct ProgramRun {
    int exitCode;
    std::string output; // stdout and stderr together
};

// Runs the built `velnor` program with `arguments` (shell words) and collects what it says.
ProgramRun runVelnor(const std::string& arguments);

}
