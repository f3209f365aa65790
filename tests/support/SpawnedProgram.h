#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace velnor::test {

// A program started with its standard input on a pipe this process writes, and its standard
// output on a pipe this process reads or thrown away. The descriptors and the process belong
// to the caller.
struct SpawnedProgram {
    pid_t pid = -1;
    int input = -1;  // write end of the program's standard input
    int output = -1; // read end of its standard output, -1 when thrown away

    enum class Output { Pipe, Discard };
    // `errorsTo` names the file the program's standard error is appended to; empty keeps this
    // process's. Gives a pid of -1 (and no descriptors) when the program could not start.
    static SpawnedProgram start(const std::vector<std::string>& arguments, Output output, const std::string& errorsTo = {});
};

}
