#include "tests/app/screens/shell/AppHarness.h"

#include "app/screens/account/LoginView.h"
#include "app/screens/account/QuickReg.h"

#include "tests/support/BackendProcess.h"

using velnor::test::AppHarness;
using velnor::test::BackendProcess;

namespace {

class SecondDevice : public AppHarness {
protected:
    // Quick registration and one uploaded feeding entry on the first device.
    void registerAndUploadOnTheFirstDevice()
    {
        launch();
        ASSERT_NO_FATAL_FAILURE(quickRegister());
        ASSERT_EQ(alertMessage(), "恭喜，注册成功！");
        ASSERT_TRUE(host().alertPress(0));
        sql("INSERT INTO feeding (UserID, Date, Time, Volume, FoodType, Content, flag, Action, updt) "
            "VALUES ('mama@example.cn', '2026-12-18', '08:30', '120', '1', '第一次', 0, 'A', '2026-12-18 08:30:00')");
        ASSERT_TRUE(host().events().becomeActive());
        ASSERT_TRUE(host().settle(20));
        ASSERT_EQ(rows("SELECT flag FROM feeding")[0][0], "1");
    }
};

// Registering on one device and logging in on another brings the records across.
TEST_F(SecondDevice, LoggingInOnANewDeviceFetchesWhatTheServersHold)
{
    BackendProcess backend;
    useServers(backend.accountBase(), backend.dataBase());
    ASSERT_NO_FATAL_FAILURE(registerAndUploadOnTheFirstDevice());
    ASSERT_NO_FATAL_FAILURE(logInOnASecondDevice());
    host().advance(0.5);
    ASSERT_TRUE(host().settle(20));
    host().runUntilIdle();
    EXPECT_FALSE(app().FastRegController());
    EXPECT_EQ(rows("SELECT Date, Time, Volume, Content, flag FROM feeding"),
        (std::vector<std::vector<std::string>> { { "2026-12-18", "08:30", "120", "第一次", "1" } }));
}

// The use button while the records are on their way takes the welcome screen away at once,
// but the records still arrive and the app follows the stored user.
TEST_F(SecondDevice, TheUseButtonDuringTheFirstDownloadDoesNotStopIt)
{
    BackendProcess backend;
    useServers(backend.accountBase(), backend.dataBase());
    ASSERT_NO_FATAL_FAILURE(registerAndUploadOnTheFirstDevice());
    ASSERT_NO_FATAL_FAILURE(logInOnASecondDevice());
    ASSERT_TRUE(host().tapTag(LoginView::useButtonTag));
    EXPECT_FALSE(app().FastRegController());
    host().advance(0.5);
    ASSERT_TRUE(host().settle(20));
    host().runUntilIdle();
    EXPECT_EQ(rows("SELECT Date, Time, Volume, Content FROM feeding"),
        (std::vector<std::vector<std::string>> { { "2026-12-18", "08:30", "120", "第一次" } }));
    EXPECT_EQ(AppStatus::singtonAppStatus()->int_BodyStatus(), 1);
    host().advance(1);
    EXPECT_NE(host().services().push()->state(), platform::PushService::State::Unregistered);
}

}
