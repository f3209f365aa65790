// The app killed at random moments of the wizard's save, then launched again: every time there
// is either no account anywhere or one that the next launch completes, the device and the
// servers holding the same account, baby and check-up profile.

#include "app/model/core/SqliteDatabase.h"
#include "tests/support/BackendProcess.h"
#include "tests/support/SpawnedProgram.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The wizard filled as a person would, up to its save button.
std::string wizardCommands(const std::string& email, const std::string& userName)
{
    // One answer line comes back for each command line, so the newlines in this text are also the
    // number of answers saveAndKill waits for. A step added here needs its own newline.
    return "tap-picture logon_bt.png\ntap-picture use_bt.png\ntap 191 455\ntap-tag 11\n"
           "focus-tag 118\ntype " + userName + "\nfocus-tag 119\ntype 小红妈\nfocus-tag 120\ntype 28\n"
           "focus-tag 121\ntype 13800138000\nfocus-tag 122\ntype " + email + "\nfocus-tag 123\ntype secret1\n"
           "focus-tag 124\ntype secret1\nreturn\ntap-picture next_bt.png\n"
           "focus-tag 110\ntype 豆豆\nreturn\ntap-tag 223\npick-row 1\ntap-text Done\ntap-tag 112\npick-date 2026-06-01\ntap-text Done\n"
           "tap-picture next_bt.png\n"
           "focus-tag 554\ntype 大明\nreturn\ntap-tag 112\npick-row 0\ntap-text Done\nfocus-tag 555\ntype 13900139000\nreturn\n"
           "tap-picture next_bt.png\n"
           "focus-tag 500\ntype 协和医院\nreturn\ntap-tag 101\npick-date 2026-12-20\ntap-text Done\n"
           "tap-picture Preservation_bt.png\n";
}

// Counts newlines, so two finished commands give 2 and a last one without its newline would not
// count.
int lines(const std::string& text)
{
    int n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}

// The real app on a sandbox, headless, its answers read line by line.
class App {
public:
    App(const std::filesystem::path& home, const velnor::test::BackendProcess& backend)
    {
        const std::string binary = std::string(VELNOR_BINARY_DIR) + "/bin/velnor";
        const auto program = velnor::test::SpawnedProgram::start({ binary, "--headless", "--control", "--home", home.string(), "--now",
                                                                     "2026-12-18T09:30", "--account-server", backend.accountBase(),
                                                                     "--data-server", backend.dataBase() },
            velnor::test::SpawnedProgram::Output::Pipe);
        m_pid = program.pid;
        m_in = program.input;
        m_out = program.output;
        if (m_pid < 0)
            throw std::runtime_error("velnor did not start");
    }
    ~App()
    {
        kill();
        if (m_out >= 0)
            close(m_out);
    }
    void send(const std::string& commands)
    {
        ASSERT_EQ(write(m_in, commands.data(), commands.size()), static_cast<ssize_t>(commands.size()));
    }
    // Reads answers until `count` more have come; false when the app fell silent for 60 s.
    bool answers(int count)
    {
        char buffer[4096];
        while (count > 0) {
            pollfd p { m_out, POLLIN, 0 };
            // The 60 s start afresh with each chunk, so a slow app that keeps talking is not cut
            // off.
            if (poll(&p, 1, 60000) <= 0)
                return false;
            const ssize_t n = read(m_out, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            // An answer split over two reads counts once, when its newline arrives. A chunk
            // holding more answers than asked takes count below zero, which also ends the loop;
            // the surplus is not kept for the next call.
            for (ssize_t i = 0; i < n; ++i)
                count -= buffer[i] == '\n';
        }
        return true;
    }
    void kill()
    {
        if (m_in >= 0)
            close(m_in);
        m_in = -1;
        // The check matters: ::kill with -1 would signal every process this user may signal.
        // SIGKILL cannot be caught, so the app gets no chance to finish or roll back, and waitpid
        // makes sure it is gone before its database is read.
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        // Lets the destructor call kill() again after saveAndKill without touching a process
        // already reaped.
        m_pid = -1;
    }
    // Ends a session that was told to quit; gives its exit status.
    int finish()
    {
        close(m_in);
        m_in = -1;
        int status = -1;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        // The raw wait status: 0 stands for a normal exit with code 0, while an exit with code 1
        // would read 256.
        return status;
    }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
};

// Returns the whole result as text, a count(*) coming back as one row with one column. An empty
// value binds nothing, so a query with ?1 needs a non-empty one.
std::vector<std::vector<std::string>> rowsOf(const std::filesystem::path& database, const std::string& query, const std::string& value = {})
{
    SqliteDatabase db(database);
    SqliteStatement s = db.prepare(query);
    if (!value.empty())
        s.bind(1, value);
    std::vector<std::vector<std::string>> out;
    while (s.step()) {
        std::vector<std::string> row;
        for (int i = 0; i < s.columnCount(); ++i)
            row.push_back(s.text(i));
        out.push_back(row);
    }
    return out;
}

class RegistrationKill : public ::testing::Test {
protected:
    void SetUp() override { setenv("VELNOR_KEYCHAIN", "file", 1); }

    // The run number names the sandbox, so launchAgain with the same number meets the files the
    // killed app left.
    std::filesystem::path device(int run) const { return m_home.path() / ("device" + std::to_string(run)) / "Documents" / "Velnor.sqlite"; }
    std::filesystem::path server() const { return m_backend.dataDir() / "backend.sqlite"; }

    // Runs the wizard on a fresh sandbox and kills the app `delay` after the save began;
    // without a delay the save runs to its end. Gives how long the save took when it did.
    std::chrono::milliseconds saveAndKill(int run, std::optional<std::chrono::microseconds> delay)
    {
        App app(m_home.path() / ("device" + std::to_string(run)), m_backend);
        const std::string commands = wizardCommands("kill" + std::to_string(run) + "@example.cn", "小红" + std::to_string(run));
        app.send(commands);
        // Waits for the whole wizard first, so that the delay counts from the save and not from
        // the launch.
        EXPECT_TRUE(app.answers(lines(commands)));
        const auto start = Clock::now();
        // Tapping the save button starts a delay; moving the app's clock on by half a second lets
        // the save begin.
        app.send("advance 0.5\n");
        if (delay) {
            std::this_thread::sleep_for(*delay);
            app.kill();
            return {};
        }
        EXPECT_TRUE(app.answers(1));
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        app.send("quit\n");
        app.finish();
        return took;
    }

    // The next launch, left to settle.
    void launchAgain(int run)
    {
        App app(m_home.path() / ("device" + std::to_string(run)), m_backend);
        app.send("settle 30\nquit\n");
        EXPECT_EQ(app.finish(), 0);
    }

    velnor::test::TempHome m_home;
    // One backend serves all runs of the test, so accounts pile up there and the server queries
    // pick a run by its email.
    velnor::test::BackendProcess m_backend { { "--fault-delay-ms", "25" } };
};

}

TEST_F(RegistrationKill, EveryKillDuringTheSaveLeavesNoAccountOrOneTheNextLaunchCompletes)
{
    const auto whole = saveAndKill(0, std::nullopt);
    ASSERT_EQ(rowsOf(device(0), "SELECT count(*) FROM User")[0][0], "1") << "the save itself works";
    std::mt19937 random(std::random_device {}());
    // The range reaches a quarter past the measured save: 400 ms give 0 to 500000 us, so about one
    // kill in five comes after the save and checks the finished state too.
    std::uniform_int_distribution<long> moment(0, std::chrono::duration_cast<std::chrono::microseconds>(whole).count() * 5 / 4);
    constexpr int kills = 24;
    int completedLater = 0;
    int nothingAnywhere = 0;
    for (int run = 1; run <= kills; ++run) {
        const long at = moment(random);
        // The seed is not fixed, so the trace names the moment at which a failing run was killed.
        SCOPED_TRACE("run " + std::to_string(run) + ", killed " + std::to_string(at) + " us into the save");
        saveAndKill(run, std::chrono::microseconds(at));
        // Read before the next launch, which is expected to empty this table.
        const bool pending = !rowsOf(device(run), "SELECT 1 FROM RegistrationPending").empty();
        launchAgain(run);

        const std::string email = "kill" + std::to_string(run) + "@example.cn";
        const auto account = rowsOf(server(), "SELECT id FROM account WHERE email = ?1", email);
        if (account.empty()) {
            ++nothingAnywhere;
            EXPECT_EQ(rowsOf(device(run), "SELECT count(*) FROM User")[0][0], "0");
            EXPECT_TRUE(rowsOf(device(run), "SELECT 1 FROM RegistrationPending").empty());
            continue;
        }
        // Adds 1 when the kill left a pending entry and the account now exists. A kill after the
        // save had ended adds to neither counter.
        completedLater += pending;
        const std::string id = account[0][0];
        const auto babies = rowsOf(server(), "SELECT id FROM baby WHERE email = ?1", email);
        // Fatal, since babies[0] is read below; two rows would mean the baby was registered a
        // second time.
        ASSERT_EQ(babies.size(), 1u) << "one baby on the server";
        EXPECT_EQ(rowsOf(server(), "SELECT Hospital FROM checkup_profile WHERE email = ?1", email),
            (std::vector<std::vector<std::string>> { { "协和医院" } }));
        EXPECT_EQ(rowsOf(device(run), "SELECT uId, uEmail, babyid, bNickname FROM User"),
            (std::vector<std::vector<std::string>> { { id, email, babies[0][0], "豆豆" } }));
        EXPECT_EQ(rowsOf(device(run), "SELECT Hospital, InitialCheckup FROM BodyCheck"),
            (std::vector<std::vector<std::string>> { { "协和医院", "2026-12-20" } }));
        EXPECT_TRUE(rowsOf(device(run), "SELECT 1 FROM RegistrationPending").empty()) << "nothing left pending";
    }
    std::cout << kills << " kills: " << completedLater << " registrations completed by the next launch, " << nothingAnywhere
              << " left nothing anywhere\n";
    // Without this, kills that all landed outside the save would let the test pass without a
    // single completion tried.
    EXPECT_GT(completedLater, 0) << "no kill fell inside the save";
}
