/*
 * Checks the order in which the sandbox and bundle folders are chosen, and how the sandbox's
 * folders are created. Paths is set up through static calls and outlives a single test, so each
 * check arranges the environment first and then calls configure before reading a path.
 */
#include "platform/base/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

using namespace platform;

namespace {

// Sets or clears an environment variable for one test and restores it afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied before the change below, because setenv may invalidate the
        // pointer getenv returned. An empty m_old means the variable was not set at all, which
        // differs from set to nothing.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

}

TEST(Paths, SandboxComesFromFlagThenVelnorHomeThenXdgThenHome)
{
    struct Case {
        const char* flag;
        const char* velnorHome;
        const char* xdg;
        const char* expected;
    };
    // Each row takes away the strongest source left in the row before. The flag and VELNOR_HOME
    // are used as they stand, while the XDG folder gets "velnor" added.
    const Case cases[] = {
        { "/flag", "/env", "/xdg", "/flag" },
        { nullptr, "/env", "/xdg", "/env" },
        { nullptr, nullptr, "/xdg", "/xdg/velnor" },
        { nullptr, nullptr, nullptr, "/home/someone/.local/share/velnor" },
    };
    ScopedEnvironment home("HOME", "/home/someone");
    for (const auto& c : cases) {
        // Both guards end with each pass, so no row sees the values of the one before.
        ScopedEnvironment velnorHome("VELNOR_HOME", c.velnorHome);
        ScopedEnvironment xdg("XDG_DATA_HOME", c.xdg);
        Paths::configure(c.flag ? std::optional<std::filesystem::path>(c.flag) : std::nullopt);
        EXPECT_EQ(Paths::home(), c.expected) << "flag " << (c.flag ? c.flag : "-");
    }
    Paths::configure("/flag");
    EXPECT_EQ(Paths::documents(), "/flag/Documents");
    EXPECT_EQ(Paths::preferences(), "/flag/Library/Preferences");
    EXPECT_EQ(Paths::keychainDirectory(), "/flag/Library/Keychain");
}

TEST(Paths, BundleComesFromFlagThenEnvironmentThenBesideTheExecutable)
{
    ScopedEnvironment bundle("VELNOR_BUNDLE", "/env-bundle");
    Paths::configure("/h", "/flag-bundle");
    EXPECT_EQ(Paths::bundleResource("Velnor.sqlite"), "/flag-bundle/Velnor.sqlite");
    Paths::configure("/h");
    EXPECT_EQ(Paths::bundle(), "/env-bundle");
    {
        // Hides the outer guard's value for this block only; leaving it puts "/env-bundle" back.
        ScopedEnvironment none("VELNOR_BUNDLE", nullptr);
        Paths::configure("/h");
        // The test programs live in BUILD/bin, the bundle in BUILD/share/velnor/bundle.
        EXPECT_EQ(Paths::bundle(), std::filesystem::path(VELNOR_BUNDLE_DIR));
    }
}

TEST(Paths, SandboxThatCannotBeWrittenIsReported)
{
    // No folder can be made under /proc, not even by root, so creation fails for whoever runs the
    // test.
    Paths::configure("/proc/velnor-cannot-be-here");
    std::string error;
    EXPECT_FALSE(Paths::ensureSandbox(&error));
    EXPECT_NE(error.find("/proc/velnor-cannot-be-here"), std::string::npos);
}

// A sandbox folder shared on purpose (sticky, as /tmp is) is left open to its other users; the
// app's own folders inside it are still the owner's alone.
TEST(Paths, ASharedFolderGivenAsTheSandboxKeepsItsMode)
{
    namespace fs = std::filesystem;
    const fs::path shared = fs::temp_directory_path() / ("velnor-shared-" + std::to_string(::getpid()));
    fs::create_directories(shared);
    // Set explicitly because the umask would have trimmed the mode create_directories gives.
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    Paths::configure(shared);
    EXPECT_TRUE(Paths::ensureSandbox());
    EXPECT_EQ(fs::status(shared).permissions(), fs::perms::all | fs::perms::sticky_bit);
    EXPECT_EQ(fs::status(Paths::documents()).permissions(), fs::perms::owner_all);
    fs::remove_all(shared);
}
