/*
 * Runs the backend as a child process and checks its life cycle: the start, a stop with exit code
 * 0, the end of standard input, and a refused command line. Two tests go through BackendProcess;
 * the one about standard input spawns the binary itself, because it has to hold and close the pipe
 * ends.
 */
#include "tests/backend/TestClient.h"
#include "tests/support/BackendProcess.h"
#include "tests/support/SpawnedProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace velnor::test {

TEST(BackendProcess, StartsOnAFreePortAndStopsCleanlyOnSigtermWhileAConnectionIsOpen)
{
    BackendProcess backend;
    TestClient idle;
    ASSERT_EQ(idle.get(backend.baseUrl()).status, 200);
    EXPECT_GT(backend.port(), 0);
    EXPECT_EQ(backend.baseUrl(), "http://127.0.0.1:" + std::to_string(backend.port()) + "/");
    EXPECT_EQ(backend.dataBase(), backend.baseUrl() + "data/");
    EXPECT_EQ(backend.registerAccount("mum@example.com", "secret", "mum"), 1);
    EXPECT_EQ(backend.weiboConsumerKey().size(), 9u);
    EXPECT_EQ(backend.weiboConsumerSecret().size(), 32u);
    // The client idle is still in scope, so the backend has to stop without waiting for it to go
    // away.
    EXPECT_EQ(backend.stop(), 0);
    EXPECT_NE(backend.logText().find("stopped"), std::string::npos);
}

// What happens when a test dies: the pipe on the backend's standard input closes, and a
// backend started with --exit-with-stdin stops by itself.
TEST(BackendProcess, BackendStopsWhenItsStandardInputCloses)
{
    TempDir data;
    const std::string path = std::string(VELNOR_BINARY_DIR) + "/bin/velnor-backend";
    const SpawnedProgram program = SpawnedProgram::start({ path, "--data", data.path().string(), "--exit-with-stdin" }, SpawnedProgram::Output::Pipe);
    const pid_t pid = program.pid;
    ASSERT_GT(pid, 0);
    char first[64] = {};
    // Reads one byte less than the zeroed buffer holds, so the text stays terminated for the
    // std::string below.
    ASSERT_GT(::read(program.output, first, sizeof first - 1), 0);
    EXPECT_EQ(std::string(first).rfind("listening on http://127.0.0.1:", 0), 0u);

    ::close(program.input);
    int status = -1;
    pid_t done = 0;
    // WNOHANG makes waitpid return 0 while the child runs; 1000 rounds of 10 ms give it about ten
    // seconds.
    for (int i = 0; i < 1000 && done == 0; ++i) {
        done = ::waitpid(pid, &status, WNOHANG);
        if (done == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Kills and reaps the child, so that a failed run leaves no process behind.
    if (done == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ADD_FAILURE() << "the backend kept running";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ::close(program.output);
}

TEST(BackendProcess, RefusesABadCommandLine)
{
    // As a share of requests, 2 is more than all of them.
    EXPECT_THROW(BackendProcess({"--fault-refuse", "2"}), std::runtime_error);
}

}
