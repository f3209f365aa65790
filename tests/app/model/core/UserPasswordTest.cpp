/*
 * Checks that a password found in the User table moves to the keychain store and leaves the
 * column, and that it stays there when the store cannot take it. Both tests plant the row with
 * sql() and then call init() and checkUerInfo() on AppStatus before asking for UPass().
 */
#include "app/model/core/AppStatus.h"
#include "app/model/core/UserPassword.h"
#include "platform/base/Keychain.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "tests/app/model/core/SandboxDatabase.h"

using velnor::test::SandboxDatabase;

class AccountPassword : public SandboxDatabase {
};

namespace {

const std::string password = "Pa55-unique-7Qz";

}

TEST_F(AccountPassword, PasswordFoundInTheDatabaseMovesToTheStoreAndIsInNeitherFileNorLog)
{
    auto logFile = m_home.path() / "velnor.log";
    platform::Log::setFile(logFile);
    createDatabase();
    sql("INSERT INTO User (id, uName, uPass, uEmail) VALUES (1, 'mama', '" + password + "', 'mama@example.com')");

    auto status = AppStatus::singtonAppStatus();
    status->init();
    ASSERT_TRUE(status->checkUerInfo());
    EXPECT_EQ(status->UPass(), password);
    EXPECT_EQ(platform::Keychain::get(UserPassword::keychainName), password);
    EXPECT_EQ(rows("SELECT uPass FROM User"), (std::vector<std::vector<std::string>> { { "" } }));

    platform::Log::info("login name=mama password=" + password);
    // Shows that the log was really written, so the missing password is not just the result of an
    // empty file.
    platform::Log::info("a line without it");
    platform::Log::setFile({});
    std::string log = fileBytes(logFile);
    EXPECT_EQ(log.find(password), std::string::npos);
    EXPECT_NE(log.find("a line without it"), std::string::npos);

    // Emptying a column can leave its old bytes in the database pages or the log, so both files
    // are searched raw.
    for (const char* suffix : { "", "-wal" })
        EXPECT_EQ(fileBytes(databasePath().string() + suffix).find(password), std::string::npos) << suffix;
    platform::Log::clearSecrets();
}

TEST_F(AccountPassword, PasswordStaysInTheColumnWhenTheStoreRefusesIt)
{
    createDatabase();
    sql("INSERT INTO User (id, uPass) VALUES (1, '" + password + "')");
    // A file where the store's folder belongs makes every write of the store fail.
    std::filesystem::create_directories(platform::Paths::library());
    std::ofstream(platform::Paths::keychainDirectory()) << "not a folder";

    // This call meets the planted row while the store is blocked. The column holds the only copy,
    // so it must not be emptied.
    createDatabase();
    EXPECT_EQ(rows("SELECT uPass FROM User"), (std::vector<std::vector<std::string>> { { password } }));
    auto status = AppStatus::singtonAppStatus();
    status->init();
    status->checkUerInfo();
    EXPECT_EQ(status->UPass(), password);
    platform::Log::clearSecrets();
}
