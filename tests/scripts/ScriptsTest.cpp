// The project's shell commands, run against stand-ins for the programs they call (apt-get,
// dpkg-query, cmake, the built app and servers), so the tests see exactly what the scripts
// do with their output and their waiting without installing or building anything.

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using velnor::test::TempDir;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

void writeProgram(const fs::path& path, const std::string& body)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/usr/bin/env bash\n" << body;
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Runs `command` under bash with the stand-ins first on PATH; stdout and stderr apart.
Outcome run(const TempDir& dir, const std::string& command, const std::string& input = "/dev/null")
{
    fs::path out = dir.path() / "stdout", err = dir.path() / "stderr";
    std::string line = "cd '" VELNOR_SOURCE_DIR "' && PATH='" + (dir.path() / "fake").string() + "':\"$PATH\" " + command
        + " <'" + input + "' >'" + out.string() + "' 2>'" + err.string() + "'";
    int raw = std::system(line.c_str());
    return { WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(out), readFile(err) };
}

// dpkg-query reports every package missing, so setup-deps goes to apt-get; apt-get finds
// the lock held for its first `busyCalls` calls (counted in a file), then succeeds.
void fakePackageTools(const TempDir& dir, int busyCalls, const std::string& otherFailure = {})
{
    fs::path fake = dir.path() / "fake";
    writeProgram(fake / "dpkg-query", "exit 1\n");
    writeProgram(fake / "id", "echo 0\n");
    std::string count = (dir.path() / "apt-calls").string();
    writeProgram(fake / "apt-get",
        "n=$(cat '" + count + "' 2>/dev/null || echo 0); echo $((n + 1)) >'" + count + "'\n"
        + (otherFailure.empty() ? "" : "echo '" + otherFailure + "' >&2; exit 100\n")
        + "if [ \"$n\" -lt " + std::to_string(busyCalls) + " ]; then\n"
          "  echo 'E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)' >&2; exit 100\n"
          "fi\n");
}

int aptCalls(const TempDir& dir)
{
    return std::stoi(readFile(dir.path() / "apt-calls"));
}

TEST(SetupDeps, WaitsForAnotherInstallsLockAndThenInstalls)
{
    TempDir dir;
    fakePackageTools(dir, 3);
    Outcome result = run(dir, "VELNOR_APT_LOCK_POLL=0 scripts/setup-deps");
    EXPECT_EQ(result.status, 0) << result.err;
    // update waits through three busy answers, then update and install succeed.
    EXPECT_EQ(aptCalls(dir), 5);
    EXPECT_NE(result.err.find("another package install holds the lock; waiting for it"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}

TEST(SetupDeps, GivesUpOnALockHeldPastTheTimeLimitWithAClearMessage)
{
    TempDir dir;
    fakePackageTools(dir, 1000);
    Outcome result = run(dir, "VELNOR_APT_LOCK_WAIT=0 VELNOR_APT_LOCK_POLL=0 scripts/setup-deps");
    EXPECT_NE(result.status, 0);
    EXPECT_EQ(aptCalls(dir), 1);
    EXPECT_NE(result.err.find("another package install still holds the lock after 0 s"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("held by process 4242"), std::string::npos) << result.err;
}

TEST(SetupDeps, AnAptFailureOtherThanTheLockIsReportedAtOnce)
{
    TempDir dir;
    fakePackageTools(dir, 0, "E: Unable to locate package fonts-wqy-microhei");
    Outcome result = run(dir, "VELNOR_APT_LOCK_POLL=0 scripts/setup-deps");
    EXPECT_NE(result.status, 0);
    EXPECT_EQ(aptCalls(dir), 1);
    EXPECT_NE(result.err.find("Unable to locate package"), std::string::npos) << result.err;
}

// With --control, a program reads the app's answers from stdout line by line: the build's
// progress and the script's own notes must not come before them.
TEST(RunScript, KeepsStdoutForTheAppsAnswers)
{
    TempDir dir;
    fs::path fake = dir.path() / "fake";
    fs::path build = dir.path() / "build";
    writeProgram(fake / "dpkg-query", "echo 'install ok installed'\n");
    writeProgram(fake / "cmake", "echo '[1/3] Building CXX object app/main.cpp.o'\necho 'ninja: no work to do.'\n");
    fs::create_directories(build / "bin");
    std::ofstream(build / "build.ninja").flush();
    writeProgram(build / "bin" / "velnor-backend",
        "while [ $# -gt 0 ]; do [ \"$1\" = --data ] && data=$2; shift; done\n"
        "printf 'consumer_key=k\\nconsumer_secret=s\\n' >\"$data/weibo-consumer.ini\"\n"
        "echo 'listening on http://127.0.0.1:9'\n"
        "exec sleep 60\n");
    writeProgram(build / "bin" / "velnor", "while read -r line; do echo '{\"ok\":true}'; done\n");
    std::string home = (dir.path() / "home").string();
    std::ofstream(dir.path() / "commands") << "top\n";
    Outcome result = run(dir, "BUILD_DIR='" + build.string() + "' scripts/run --headless --control --home '" + home + "'",
        (dir.path() / "commands").string());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "{\"ok\":true}\n");
    EXPECT_NE(result.err.find("[1/3] Building"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("run: servers at http://127.0.0.1:9/"), std::string::npos) << result.err;
}

}

namespace {

// A tree of two folders under app/, one file each, the first including `include`.
void writeAppTree(const fs::path& root, const std::string& modelInclude, const std::string& screenInclude)
{
    fs::create_directories(root / "app/model/core");
    fs::create_directories(root / "app/screens/shell");
    std::ofstream(root / "app/model/core/Store.cpp") << "#include \"app/model/core/Store.h\"\n" << modelInclude;
    std::ofstream(root / "app/model/core/Store.h") << "#pragma once\n";
    std::ofstream(root / "app/screens/shell/Home.cpp") << "#include \"app/model/core/Store.h\"\n" << screenInclude;
}

}

TEST(CheckLayering, RefusesAModelThatReachesTheScreensOrFoldersThatIncludeEachOther)
{
    struct Case {
        const char* name;
        std::string modelInclude;
        std::string screenInclude;
        int status;
        const char* says;
    };
    const Case cases[] = {
        { "clean", "#include \"platform/base/Log.h\"\n", "#include \"platform/ui/View.h\"\n", 0, "" },
        { "toolkit", "#include \"platform/ui/View.h\"\n", "", 1, "app/model/core/Store.cpp:2:#include \"platform/ui/View.h\"" },
        { "host", "#include \"platform/host/HeadlessHost.h\"\n", "", 1, "platform/host/HeadlessHost.h" },
        { "screen", "#include \"app/screens/shell/Home.h\"\n", "", 1, "app/screens/shell/Home.h" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeAppTree(dir.path(), c.modelInclude, c.screenInclude);
        const Outcome outcome = run(dir, "scripts/check-layering --model-only '" + dir.path().string() + "'");
        EXPECT_EQ(outcome.status, c.status) << outcome.err;
        EXPECT_NE(outcome.out.find(c.says), std::string::npos) << outcome.out;
    }

    // A model folder that includes a screen folder which includes it back is also a circle.
    TempDir dir;
    writeAppTree(dir.path(), "#include \"app/screens/shell/Home.h\"\n", "");
    const Outcome circle = run(dir, "scripts/check-layering '" + dir.path().string() + "'");
    EXPECT_EQ(circle.status, 1);
    EXPECT_NE(circle.err.find("in a circle"), std::string::npos) << circle.err;
    EXPECT_NE(circle.err.find("app/screens/shell"), std::string::npos) << circle.err;
}
