#include "tests/support/VelnorProcess.h"

#include "tests/support/SpawnedProgram.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace velnor::test {

VelnorProcess::VelnorProcess(const std::filesystem::path& home, const std::string& dataBase, Answers answers, const std::vector<std::string>& flags)
{
    std::vector<std::string> arguments { std::string(VELNOR_BINARY_DIR) + "/bin/velnor", "--headless", "--control", "--home", home.string(),
        "--data-server", dataBase };
    arguments.insert(arguments.end(), flags.begin(), flags.end());
    const auto program = SpawnedProgram::start(arguments, answers == Answers::Read ? SpawnedProgram::Output::Pipe : SpawnedProgram::Output::Discard);
    m_pid = program.pid;
    m_stdin = program.input;
    m_stdout = program.output;
    if (m_pid < 0)
        throw std::runtime_error("velnor did not start");
}

VelnorProcess::~VelnorProcess()
{
    if (m_stdin >= 0)
        ::close(m_stdin);
    if (m_pid > 0)
        killNow();
    if (m_stdout >= 0)
        ::close(m_stdout);
}

void VelnorProcess::send(const std::string& commands)
{
    std::size_t written = 0;
    while (m_stdin >= 0 && written < commands.size()) {
        const ssize_t n = ::write(m_stdin, commands.data() + written, commands.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error("velnor stopped reading its commands");
        written += static_cast<std::size_t>(n);
    }
}

std::string VelnorProcess::command(const std::string& line, std::chrono::milliseconds limit)
{
    send(line + "\n");
    return readAnswer(limit);
}

std::string VelnorProcess::readAnswer(std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (m_stdout >= 0 && m_pending.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return {};
        pollfd p { m_stdout, POLLIN, 0 };
        const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(m_stdout, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return {};
        m_pending.append(buffer, static_cast<std::size_t>(n));
    }
    const auto end = m_pending.find('\n');
    if (end == std::string::npos)
        return {};
    std::string answer = m_pending.substr(0, end);
    m_pending.erase(0, end + 1);
    return answer;
}

void VelnorProcess::killNow()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

int VelnorProcess::finish()
{
    if (m_stdin >= 0)
        ::close(m_stdin);
    m_stdin = -1;
    int status = 0;
    if (m_pid > 0)
        ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    return status;
}

}
