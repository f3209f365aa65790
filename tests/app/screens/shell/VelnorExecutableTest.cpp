// Runs the `velnor` program the way a person does and checks what it says and leaves behind.
#include "tests/support/ProgramRun.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

using velnor::test::ProgramRun;
using velnor::test::runVelnor;

}

TEST(Velnor, HeadlessFirstLaunchCreatesTheSandboxAndTheDatabase)
{
    velnor::test::TempDir dir;
    // Only the parent directory exists at this point; `sandbox` itself does not, so the launch has
    // to make it before it can put the database and the log there.
    auto home = dir.path() / "sandbox";
    ProgramRun run = runVelnor("--headless --home " + home.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("sandbox: " + home.string()), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("level: 0"), std::string::npos) << run.output;
    EXPECT_TRUE(std::filesystem::exists(home / "Documents" / "Velnor.sqlite"));
    EXPECT_TRUE(std::filesystem::exists(home / "Library" / "Logs" / "velnor.log"));
}

TEST(Velnor, ProblemsAreOneClearLineAndAFailure)
{
    velnor::test::TempDir dir;
    struct Case {
        std::string arguments;
        std::string said;
    };
    // Each row fails for one reason and names the text that must show up: a home under /proc,
    // where no directory can be created, a bundle path that does not exist, an existing bundle
    // directory without Velnor.sqlite, and an unknown flag.
    const Case cases[] = {
        { "--headless --home /proc/velnor-sandbox", "/proc/velnor-sandbox" },
        { "--headless --home " + dir.path().string() + " --bundle /nonexistent-bundle", "looked at /nonexistent-bundle" },
        { "--headless --home " + dir.path().string() + " --bundle " + dir.path().string(), "looked at " + dir.path().string() + "/Velnor.sqlite" },
        { "--no-such-flag", "unknown flag --no-such-flag" },
    };
    for (const auto& c : cases) {
        ProgramRun run = runVelnor(c.arguments);
        EXPECT_NE(run.exitCode, 0) << c.arguments;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
        // Exactly one newline means one finished line: a usage text or a second log line would
        // raise the count, and a message without its line end would give 0.
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    }
}

TEST(Velnor, VersionNamesTheCredentialStore)
{
    velnor::test::TempDir dir;
    // An explicit home makes the path of the credential file predictable for the check below.
    ProgramRun run = runVelnor("--version --home " + dir.path().string());
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.output.find("velnor 0.1.0"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("credential store: the file " + dir.path().string() + "/Library/Keychain/keychain.plist"), std::string::npos)
        << run.output;
}
