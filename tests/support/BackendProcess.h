#pragma once

#include "tests/support/TempHome.h"
#include "tests/support/TestDatabase.h"

#include <filesystem>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace velnor::test {

// Runs the built velnor-backend on a free loopback port with a fresh data folder (and, when the
// run asks for PostgreSQL, a fresh database: TestDatabase) for one test, and stops it
// (SIGTERM, then wait) when it goes. Extra flags (the fault mode, for example
// {"--fault-refuse", "0.3"}) go on its command line. Its log goes to logFile(), not to the
// test's output. Construction throws std::runtime_error when the backend does not start.
class BackendProcess {
public:
    explicit BackendProcess(std::vector<std::string> extraFlags = {});
    // Another process over the same data folder and database as `first` (on PostgreSQL, as
    // several backends behind one address run).
    struct Beside {
        const BackendProcess& first;
    };
    explicit BackendProcess(Beside beside, std::vector<std::string> extraFlags = {});
    // A process on a fresh database of this PostgreSQL server (a libpq address).
    struct OnServer {
        std::string url;
    };
    explicit BackendProcess(OnServer server, std::vector<std::string> extraFlags = {});
    ~BackendProcess();
    BackendProcess(const BackendProcess&) = delete;
    BackendProcess& operator=(const BackendProcess&) = delete;

    const std::string& baseUrl() const { return m_baseUrl; } // "http://127.0.0.1:N/"
    std::string accountBase() const { return m_baseUrl + "mobile/"; }
    std::string dataBase() const { return m_baseUrl + "data/"; }
    std::string weiboBase() const { return m_baseUrl + "weibo/"; }
    int port() const { return m_port; }
    const std::filesystem::path& dataDir() const { return m_dataDir->path(); }
    std::filesystem::path logFile() const { return dataDir() / m_logName; }
    std::string logText() const;
    // The PostgreSQL database it keeps its rows in; empty on SQLite (in dataDir()).
    const std::string& databaseUrl() const { return m_database->url(); }

    // The Weibo consumer the backend made at its first start (DIR/weibo-consumer.ini).
    std::string weiboConsumerKey() const;
    std::string weiboConsumerSecret() const;

    // Quick registration of an account (GET reg.action); gives the answer's outcome code,
    // or -1 when no answer came.
    int registerAccount(const std::string& email, const std::string& password, const std::string& username) const;

    // Stops the backend (SIGTERM) and waits for it; gives its exit status (-1 when it had to
    // be killed). Stopping twice is harmless.
    int stop();
    // Ends the process at once (SIGKILL), as a crash would, and waits for it.
    void kill();
    // Stops and starts it again on the same data folder; the port may change.
    void restart(std::vector<std::string> extraFlags = {});
    // Stops and starts it again on the same data folder and the same port, so that clients
    // holding its address find it again.
    void restartOnSamePort();
    bool running() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }

private:
    void start(const std::vector<std::string>& extraFlags, int port = 0);
    std::string consumerValue(const std::string& key) const;
    void closePipes();

    std::shared_ptr<TempDir> m_dataDir;
    std::shared_ptr<TestDatabase> m_database;
    std::string m_logName = "backend.log";
    pid_t m_pid = -1;
    int m_stdout = -1;
    int m_stdin = -1;
    int m_port = 0;
    std::string m_baseUrl;
};

}
