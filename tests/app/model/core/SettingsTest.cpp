/*
 * Tests how settings are layered: built-in defaults, then the file, then the environment, then
 * flags, with the later source winning. A value that cannot be used is reported on stderr and
 * makes load() return false, but the earlier value stands. The last test covers CommandLine, which
 * turns flags into overrides keyed by setting name, the form load() takes.
 */
#include "app/model/core/CommandLine.h"
#include "app/model/core/Settings.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

void writeSettingsFile(const std::string& text)
{
    // An output stream does not create folders, so without this the file would silently not be
    // written.
    std::filesystem::create_directories(platform::Paths::library());
    std::ofstream(Settings::filePath()) << text;
}

}

TEST(Settings, DefaultsPointAtTheLocalBackend)
{
    Settings settings;
    EXPECT_EQ(settings.accountServerBase(), "http://127.0.0.1:8080/mobile/");
    EXPECT_EQ(settings.dataServerBase(), "http://127.0.0.1:8080/data/");
    EXPECT_EQ(settings.weiboApiHost(), "http://127.0.0.1:8080/weibo/");
    EXPECT_EQ(settings.storePageLink(), "http://127.0.0.1:8080/");
    EXPECT_EQ(settings.httpTimeout(), 30);
}

TEST(Settings, FlagsOverrideTheEnvironmentWhichOverridesTheFile)
{
    velnor::test::TempHome home;
    writeSettingsFile("# local servers\n"
                      "AccountServerBase = http://file/mobile\n"
                      "DataServerBase=http://file/data/\n"
                      "WeiboConsumerSecret = from-file-secret\n"
                      "HttpTimeout = 12\n");
    // The environment belongs to the whole process, so both variables are removed right after
    // load() to keep them from later tests.
    setenv("VELNOR_DATA_SERVER_BASE", "http://env/data/", 1);
    setenv("VELNOR_HTTP_TIMEOUT", "7", 1);
    Settings settings;
    // HttpTimeout is 12 in the file, 7 in the environment and 3 as a flag, so 3 must win.
    EXPECT_TRUE(settings.load({ { Settings::HttpTimeout, "3" } }));
    unsetenv("VELNOR_DATA_SERVER_BASE");
    unsetenv("VELNOR_HTTP_TIMEOUT");

    EXPECT_EQ(settings.accountServerBase(), "http://file/mobile/"); // a base always ends with "/"
    EXPECT_EQ(settings.dataServerBase(), "http://env/data/");
    EXPECT_EQ(settings.httpTimeout(), 3);
    EXPECT_EQ(settings.weiboConsumerSecret(), "from-file-secret");
    // Loading the secret also registers it with the log. That list outlives the Settings object
    // and is cleared at the end.
    EXPECT_TRUE(platform::Log::containsSecret("oauth_consumer_secret=from-file-secret"));
    platform::Log::clearSecrets();
}

TEST(Settings, BadValuesAreReportedAndTheEarlierValueStands)
{
    velnor::test::TempHome home;
    writeSettingsFile("HttpTimeout = soon\nDataServerBase = ftp://elsewhere/\njust words\n");
    Settings settings;
    testing::internal::CaptureStderr();
    // The timeout is bad in the file ("soon") and again as a flag ("-1"), so the default of 30
    // remains.
    EXPECT_FALSE(settings.load({ { Settings::HttpTimeout, "-1" } }));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(settings.httpTimeout(), 30);
    EXPECT_EQ(settings.dataServerBase(), "http://127.0.0.1:8080/data/");
    EXPECT_NE(err.find("HttpTimeout"), std::string::npos);
    EXPECT_NE(err.find("not a \"key = value\" line"), std::string::npos);
}

TEST(Settings, UnreadableFileIsOneLineAndTheDefaults)
{
    velnor::test::TempHome home;
    std::filesystem::create_directories(Settings::filePath()); // a folder where the file belongs
    Settings settings;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(settings.load());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(Settings::filePath().string()), std::string::npos);
    EXPECT_EQ(settings.accountServerBase(), "http://127.0.0.1:8080/mobile/");
}

TEST(CommandLine, ReadsFlagsInBothFormsAndRefusesWhatItDoesNotKnow)
{
    CommandLine ok;
    ASSERT_TRUE(ok.parse({ "--home", "/tmp/h", "--headless", "--data-server=http://d/", "--weibo-secret", "s", "--http-timeout", "5" }));
    EXPECT_EQ(ok.home(), std::filesystem::path("/tmp/h"));
    EXPECT_TRUE(ok.headless());
    EXPECT_FALSE(ok.bundle());
    // Only flags that stand for settings appear here; --home and --headless have accessors of
    // their own.
    EXPECT_EQ(ok.settingOverrides(), (std::map<std::string, std::string> { { Settings::DataServerBase, "http://d/" },
                                         { Settings::WeiboConsumerSecret, "s" }, { Settings::HttpTimeout, "5" } }));

    // In order: an unknown flag, a flag without its value, a value given to a plain switch, and an
    // empty value.
    const std::vector<std::string> bad[] = { { "--frobnicate" }, { "--home" }, { "--headless=yes" }, { "--home=" } };
    for (const auto& arguments : bad) {
        CommandLine commandLine;
        EXPECT_FALSE(commandLine.parse(arguments)) << arguments[0];
        EXPECT_FALSE(commandLine.error().empty());
    }
}
