/*
 * Exercises the file-backed secret store in temporary sandboxes: keeping values by name, file
 * modes, recovery from an unreadable store and isolation between sandboxes. The fixture selects
 * the file store before each of its tests. The last test lets the automatic choice run instead,
 * then restores the environment and selects the file store again, because both are shared by the
 * whole process.
 */
#include "platform/base/Keychain.h"

#include "platform/base/Paths.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using namespace platform;

namespace {

unsigned modeOf(const std::filesystem::path& path)
{
    // Starts zeroed, so a failed stat yields mode 0 and the comparison fails instead of reading
    // garbage.
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

class FileKeychain : public ::testing::Test {
protected:
    void SetUp() override { Keychain::setStore(Keychain::Store::File); }
    velnor::test::TempHome m_home;
};

}

TEST_F(FileKeychain, SecretsAreKeptByNameInAPrivateFile)
{
    EXPECT_FALSE(Keychain::get("uPass"));
    // XML text cannot carry the control byte \x01, so this value shows that secrets come back byte
    // for byte whatever they hold.
    ASSERT_TRUE(Keychain::set("uPass", "s3cret\x01\n'"));
    ASSERT_TRUE(Keychain::set("WeiboAuthorization", "token"));
    EXPECT_EQ(Keychain::get("uPass"), "s3cret\x01\n'");
    ASSERT_TRUE(Keychain::set("uPass", "changed"));
    EXPECT_EQ(Keychain::get("uPass"), "changed");
    EXPECT_TRUE(Keychain::remove("uPass"));
    EXPECT_FALSE(Keychain::get("uPass"));
    EXPECT_EQ(Keychain::get("WeiboAuthorization"), "token");

    auto file = Paths::keychainDirectory() / "keychain.plist";
    EXPECT_EQ(modeOf(Paths::keychainDirectory()), 0700u);
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_NE(Keychain::backendDescription().find(file.string()), std::string::npos);
}

TEST_F(FileKeychain, DamagedStoreIsMovedAsideNotWrittenOver)
{
    std::filesystem::create_directories(Paths::keychainDirectory());
    auto file = Paths::keychainDirectory() / "keychain.plist";
    std::ofstream(file) << "damaged";
    EXPECT_FALSE(Keychain::get("uPass"));
    ASSERT_TRUE(Keychain::set("uPass", "new"));
    EXPECT_EQ(Keychain::get("uPass"), "new");
    // The first write after the damage must leave the old bytes under the added suffix, where they
    // can still be recovered.
    std::ifstream aside(file.string() + ".damaged");
    std::stringstream kept;
    kept << aside.rdbuf();
    EXPECT_EQ(kept.str(), "damaged");
}

TEST_F(FileKeychain, SandboxesDoNotShareSecrets)
{
    ASSERT_TRUE(Keychain::set("uPass", "first"));
    velnor::test::TempHome other;
    EXPECT_FALSE(Keychain::get("uPass"));
}

TEST(Keychain, SessionWithoutAnAnsweringSecretServiceUsesTheFileStore)
{
    velnor::test::TempHome home;
    const char* forced = std::getenv("VELNOR_KEYCHAIN");
    // Copied because a later setenv or unsetenv may invalidate the pointer from getenv; afterwards
    // the pointer is only tested for null.
    std::string savedForced = forced ? forced : "";
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    std::string savedBus = bus ? bus : "";
    unsetenv("VELNOR_KEYCHAIN");
    // Names a socket that nothing listens on, so no secret service can answer and Automatic has to
    // fall back.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (home.path() / "no-bus").string()).c_str(), 1);

    Keychain::setStore(Keychain::Store::Automatic);
    EXPECT_EQ(Keychain::store(), Keychain::Store::File);
    EXPECT_TRUE(Keychain::set("uPass", "x"));

    bus ? setenv("DBUS_SESSION_BUS_ADDRESS", savedBus.c_str(), 1) : unsetenv("DBUS_SESSION_BUS_ADDRESS");
    forced ? setenv("VELNOR_KEYCHAIN", savedForced.c_str(), 1) : unsetenv("VELNOR_KEYCHAIN");
    Keychain::setStore(Keychain::Store::File);
}
