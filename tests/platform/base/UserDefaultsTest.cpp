/*
 * Checks that preferences set through the shared object reach the disk at once, follow the current
 * sandbox, and can be used again after their file was damaged.
 */
#include "platform/base/UserDefaults.h"

#include "platform/base/Paths.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace platform;

TEST(UserDefaults, ValuesAreWrittenAtOnceAndFollowTheSandbox)
{
    velnor::test::TempHome home;
    auto& defaults = UserDefaults::standard();
    EXPECT_EQ(defaults.stringForKey("eggText"), "");
    defaults.setString("eggText", "我们的宝宝出生了！");
    defaults.setInteger("count", 3);
    defaults.setBool("shown", true);

    auto file = Paths::preferences() / "com.velnor.baby.plist";
    // Read before any call to synchronize, which shows that the setters themselves wrote the file.
    auto onDisk = PropertyList::read(file);
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->find("eggText")->stringValue(), "我们的宝宝出生了！");

    {
        velnor::test::TempHome other;
        EXPECT_EQ(defaults.stringForKey("eggText"), "");
    }
    // Points back at the first sandbox; the shared object must now serve the values stored there,
    // not the empty ones it has just given.
    Paths::configure(home.path());
    EXPECT_EQ(defaults.stringForKey("eggText"), "我们的宝宝出生了！");
    EXPECT_EQ(defaults.integerForKey("count"), 3);
    EXPECT_TRUE(defaults.boolForKey("shown"));
    defaults.removeObjectForKey("count");
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_FALSE(defaults.objectForKey("count"));
}

TEST(UserDefaults, DamagedFileReadsAsNoPreferences)
{
    velnor::test::TempHome home;
    std::filesystem::create_directories(Paths::preferences());
    // Cut off inside the first key, so nothing in it can be parsed.
    std::ofstream(Paths::preferences() / "com.velnor.baby.plist") << "<plist><dict><key>eggText";
    EXPECT_EQ(UserDefaults::standard().stringForKey("eggText"), "");
    // The damage must not block later writes: a new value is stored and read as usual.
    UserDefaults::standard().setString("eggText", "新的");
    EXPECT_TRUE(UserDefaults::standard().synchronize());
    EXPECT_EQ(UserDefaults::standard().stringForKey("eggText"), "新的");
}
