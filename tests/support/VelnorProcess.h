#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace velnor::test {

// The real app on a sandbox, headless, reading automation commands from a pipe. Killed
// (SIGKILL) when it goes, unless it was finished or killed before. With Answers::Read its
// one-line answers can be read back; with Answers::Discard nobody reads them.
class VelnorProcess {
public:
    enum class Answers { Discard, Read };
    // `flags` go on the command line after --home and --data-server (--now, for example).
    // Throws std::runtime_error when the app does not start.
    VelnorProcess(const std::filesystem::path& home, const std::string& dataBase, Answers answers = Answers::Discard,
        const std::vector<std::string>& flags = {});
    ~VelnorProcess();
    VelnorProcess(const VelnorProcess&) = delete;
    VelnorProcess& operator=(const VelnorProcess&) = delete;

    // Writes commands (lines ending in "\n") without waiting for anything.
    void send(const std::string& commands);
    // Sends one command line and gives its answer line (empty when none came within `limit`).
    std::string command(const std::string& line, std::chrono::milliseconds limit = std::chrono::seconds(60));
    // Reads the next answer line (empty when none came within `limit`).
    std::string readAnswer(std::chrono::milliseconds limit = std::chrono::seconds(60));
    void killNow();
    // Closes its input, which ends the session, and waits for it; gives the wait status.
    int finish();

private:
    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_stdout = -1;
    std::string m_pending;
};

}
