/*
 * Starts a child with posix_spawn, wires its standard streams and hands the parent's pipe ends to
 * the caller. The child's ends are closed here after the spawn, so that the caller sees end of
 * file once the child is gone.
 */
#include "tests/support/SpawnedProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

extern char** environ;

namespace velnor::test {

SpawnedProgram SpawnedProgram::start(const std::vector<std::string>& arguments, Output output, const std::string& errorsTo)
{
    SpawnedProgram program;
    int in[2] = { -1, -1 };
    int out[2] = { -1, -1 };
    // Close-on-exec keeps the original descriptors out of the child; the dup2 copies lose that
    // flag and stay open.
    if (::pipe2(in, O_CLOEXEC) != 0)
        return program;
    if (output == Output::Pipe && ::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return program;
    }
    // argv needs writable pointers, so it points into this copy, which must live until the spawn
    // returns.
    std::vector<std::string> words = arguments;
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    if (output == Output::Pipe)
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (!errorsTo.empty())
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorsTo.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    pid_t pid = -1;
    // An empty argument list makes argv[0] null and counts as a failed start.
    const int rc = argv[0] ? posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) : -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    if (out[1] >= 0)
        ::close(out[1]);
    if (rc != 0) {
        ::close(in[1]);
        if (out[0] >= 0)
            ::close(out[0]);
        return program;
    }
    program.pid = pid;
    program.input = in[1];
    program.output = out[0];
    return program;
}

}
