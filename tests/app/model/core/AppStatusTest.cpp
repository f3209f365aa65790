/*
 * Covers how AppStatus, one object shared by the whole process, takes its state from the database,
 * the documents folder and the clock. The profile tests call init() and then checkUerInfo(), whose
 * result tells whether a profile was found and which fills the fields the getters return. Because
 * the object outlives each test, values are planted beforehand where it matters whether a load
 * overwrites or keeps them. The last two tests need no database.
 */
#include "app/model/core/AppStatus.h"
#include "platform/base/Clock.h"
#include "platform/graphics/Image.h"
#include "tests/app/model/core/SandboxDatabase.h"

#include <cstdlib>

using velnor::test::SandboxDatabase;

class AppStatusProfile : public SandboxDatabase {
};

TEST_F(AppStatusProfile, FreshInstallFindsNoProfileAndLeavesEveryFieldEmpty)
{
    createDatabase();
    auto status = AppStatus::singtonAppStatus();
    status->init();
    EXPECT_FALSE(status->checkUerInfo());
    EXPECT_FALSE(status->isRegistered());
    EXPECT_EQ(status->notificationEnabled(), 1);
    // Joining the fields lets one comparison cover them all, since any leftover text would make
    // the result non-empty.
    EXPECT_EQ(status->UName() + status->UMail() + status->UPass() + status->BabyId() + status->BBirthDay(), "");
    EXPECT_FALSE(status->m_image());
}

TEST_F(AppStatusProfile, ProfileColumnsFillTheirFieldsAndNullReadsAsEmpty)
{
    createDatabase();
    sql("INSERT INTO User (id, uSex, uNickName, uEmail, uName, uAge, uMobile, uId, pNickname, pSex, pMobile, bBabypic, "
        "bBirthday, bSex, bAllergic, bNickname, babyid) VALUES (1, 'F', '妈妈', 'mama@example.com', 'mama', '28', '13800000000', "
        "'u7', '爸爸', 'M', '13900000000', NULL, '2011-06-10', '女', NULL, '宝宝', 'b9'); UPDATE RemoteNotification SET Reg = 0");
    auto status = AppStatus::singtonAppStatus();
    status->init();
    // Planted so that the NULL photo column has to overwrite it; skipping NULL columns would leave
    // "stale" in the field.
    status->setBPhoto("stale");
    ASSERT_TRUE(status->checkUerInfo());

    const std::pair<std::string, std::string> fields[] = {
        { status->UserSex(), "F" }, { status->UNick(), "妈妈" }, { status->UMail(), "mama@example.com" },
        { status->UName(), "mama" }, { status->UAge(), "28" }, { status->UMobile(), "13800000000" }, { status->uId(), "u7" },
        { status->CNick(), "爸爸" }, { status->CSex(), "M" }, { status->CMobile(), "13900000000" }, { status->BPhoto(), "" },
        { status->BBirthDay(), "2011-06-10" }, { status->BSex(), "女" }, { status->BAllergic(), "" }, { status->BNick(), "宝宝" },
        { status->BabyId(), "b9" },
    };
    for (std::size_t i = 0; i < std::size(fields); ++i)
        EXPECT_EQ(fields[i].first, fields[i].second) << "field " << i;
    EXPECT_EQ(status->notificationEnabled(), 0);
}

TEST_F(AppStatusProfile, UnreadableDatabaseKeepsTheFieldsAndReportsNoProfile)
{
    // The file exists but is no SQLite database, so reading fails, unlike a fresh install where
    // the tables are merely empty.
    std::ofstream(databasePath()) << "not a database";
    auto status = AppStatus::singtonAppStatus();
    status->init();
    status->setUName("kept");
    // Set to 0 so that the 1 expected below proves a reset: a failed read keeps the profile fields
    // but returns this flag to its default.
    status->setNotificationEnabled(0);
    EXPECT_FALSE(status->checkUerInfo());
    EXPECT_EQ(status->UName(), "kept");
    EXPECT_EQ(status->notificationEnabled(), 1);
}

TEST_F(AppStatusProfile, BabyPhotoIsLoadedFromTheDocumentsFolder)
{
    createDatabase();
    sql("INSERT INTO User (id, uName) VALUES (1, 'mama')");
    auto picture = platform::Image::create(8, 8);
    ASSERT_TRUE(picture);
    auto jpeg = picture->encodeJPEG(0.8);
    ASSERT_FALSE(jpeg.empty());
    // The temporary stream closes at the end of this statement, so the picture is complete before
    // checkUerInfo() loads it.
    std::ofstream(m_home.documents() / "babyPic.jpg", std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), jpeg.size());

    auto status = AppStatus::singtonAppStatus();
    status->init();
    ASSERT_TRUE(status->checkUerInfo());
    ASSERT_TRUE(status->m_image());
    EXPECT_EQ(status->m_image()->pixelWidth(), 8);
}

TEST(AppStatus, InitAtTheLastMinuteOfTheYearGivesThatCalendarDay)
{
    const char* oldTz = std::getenv("TZ");
    // Copied, because the later setenv() may invalidate the pointer that getenv() returned.
    std::string saved = oldTz ? oldTz : "";
    // The POSIX sign is reversed: CST-8 means eight hours ahead of UTC. It must be set before
    // fromLocal() converts the local time below.
    setenv("TZ", "CST-8", 1);
    auto clock = std::make_shared<platform::VirtualClock>(platform::Clock::fromLocal(2011, 12, 31, 23, 59, 30));
    platform::Clock::setShared(clock);

    auto status = AppStatus::singtonAppStatus();
    status->init();
    // The fields come back as the local calendar has them, with month 12 and not 11, and the 30
    // seconds are dropped.
    EXPECT_EQ(status->getCurrentDate(), (DateFields { 2011, 12, 31, 23, 59 }));
    status->setCurrentDate(DateFields { 2012, 1, 1, 0, 0 });
    EXPECT_EQ(status->getCurrentDate(), (DateFields { 2012, 1, 1, 0, 0 }));

    // The clock and TZ belong to the whole process, so both are put back for the tests that
    // follow.
    platform::Clock::setShared(nullptr);
    if (oldTz)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
}

TEST(AppStatus, OpenEditorIsHeldWeakly)
{
    auto status = AppStatus::singtonAppStatus();
    auto editor = std::make_shared<int>(1);
    status->setM_vvvv(editor);
    EXPECT_EQ(status->m_vvvv(), editor);
    // Drops the only strong reference. If AppStatus held one of its own, the getter would still
    // return the editor.
    editor.reset();
    EXPECT_FALSE(status->m_vvvv());
}
