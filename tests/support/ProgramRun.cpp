/*
 * Runs the built program through the shell, drains its merged output to the end and then collects
 * its exit status.
 */
#include "tests/support/ProgramRun.h"

#include <array>
#include <cstdio>
#include <sys/wait.h>

namespace velnor::test {

ProgramRun runVelnor(const std::string& arguments)
{
    std::string command = std::string(VELNOR_BINARY_DIR) + "/bin/velnor " + arguments + " 2>&1";
    ProgramRun run { -1, {} };
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 512> buffer;
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
        run.output.append(buffer.data(), n);
    int status = pclose(pipe);
    // An end by a signal gives -1, as a failed popen does.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

}
