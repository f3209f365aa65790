#pragma once

// The whole app on the headless host in a fresh sandbox, for the shell, account and launch
// tests: set the servers, maybe a stored profile, launch at a local time, then drive it.

#include "app/screens/account/LoginView.h"
#include "app/screens/account/QuickReg.h"
#include "app/model/core/AppStatus.h"
#include "app/model/core/Database.h"
#include "app/model/core/Settings.h"
#include "app/screens/shell/VelnorBabyLiteAppDelegate.h"
#include "app/screens/kit/QuovisNAV.h"

#include "platform/base/Clock.h"
#include "platform/base/Keychain.h"
#include "platform/base/Log.h"
#include "platform/host/HeadlessHost.h"
#include "platform/host/PlatformEvents.h"
#include "platform/services/PushService.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace velnor::test {

class AppHarness : public ::testing::Test {
protected:
    // A loopback address where nothing answers.
    static constexpr const char* deadServer = "http://127.0.0.1:9/";

    AppHarness()
    {
        setenv("TZ", "UTC", 1);
        tzset();
        platform::Keychain::setStore(platform::Keychain::Store::File);
        AppStatus::singtonAppStatus()->init();
        platform::Log::setFile(m_home->path() / "test.log");
        useServers(deadServer, deadServer);
    }

    ~AppHarness() override
    {
        m_host.reset();
        platform::Log::setFile({});
    }

    void useServers(const std::string& accountBase, const std::string& dataBase)
    {
        Settings::shared().set(Settings::AccountServerBase, accountBase);
        Settings::shared().set(Settings::DataServerBase, dataBase);
    }

    // A new sandbox (the host of the old one must be gone).
    void newSandbox()
    {
        m_host.reset();
        m_home.reset();
        m_home = std::make_unique<TempHome>();
        AppStatus::singtonAppStatus()->init();
        platform::Log::setFile(m_home->path() / "test.log");
    }

    // Runs statements on the sandbox database (made from the seed when missing).
    void sql(const std::string& statements)
    {
        Database::createEditableCopyOfDatabaseIfNeeded();
        SqliteDatabase db = Database::open();
        ASSERT_TRUE(db.isOpen());
        ASSERT_TRUE(db.executeScript(statements.c_str())) << statements;
    }

    std::vector<std::vector<std::string>> rows(const std::string& query)
    {
        std::vector<std::vector<std::string>> out;
        SqliteDatabase db = Database::open();
        SqliteStatement statement = db.prepare(query);
        while (statement.step()) {
            std::vector<std::string> row;
            for (int i = 0; i < statement.columnCount(); ++i)
                row.push_back(statement.text(i));
            out.push_back(row);
        }
        return out;
    }

    // A stored profile of the given level (1 to 4) and push switch.
    void storeProfile(int level, int pushSwitch = 1, const std::string& email = "mama@example.cn")
    {
        const bool babyId = level >= 3;
        const bool checkup = level == 2 || level == 4;
        sql("INSERT INTO User (uId, uName, uEmail, babyid) VALUES ('7', '小红', '" + email + "', '" + (babyId ? "11" : "") + "');"
            + "UPDATE RemoteNotification SET Reg = " + std::to_string(pushSwitch) + ";"
            + (checkup ? "UPDATE BodyCheck SET Hospital = '协和医院';" : ""));
    }

    void launch(int hour = 9, int minute = 0) { launchOn(2026, 12, 18, hour, minute); }
    void launchOn(int year, int month, int day, int hour, int minute)
    {
        m_app = VelnorBabyLiteAppDelegate::create();
        m_host = std::make_unique<platform::host::HeadlessHost>(m_app, platform::Clock::fromLocal(year, month, day, hour, minute));
    }

    platform::host::HeadlessHost& host() { return *m_host; }
    VelnorBabyLiteAppDelegate& app() { return *m_app; }
    QuovisNAV& shell() { return *m_app->quovis_main(); }

    std::vector<std::string> stack() { return m_host->top().stack; }
    std::string alertMessage()
    {
        auto alert = m_host->alert();
        return alert ? alert->message : std::string("(no alert)");
    }

    std::string logText() const
    {
        platform::Log::flush();
        std::ifstream in(m_home->path() / "test.log");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool logged(const std::string& words) const { return logText().find(words) != std::string::npos; }

    // Types into the field with the tag of the visible panel.
    void fill(int tag, const std::string& text)
    {
        ASSERT_TRUE(m_host->focusTag(tag)) << tag;
        ASSERT_TRUE(m_host->type(text));
    }

    // Fills and confirms the welcome screen's quick registration as mama@example.cn.
    void quickRegister()
    {
        ASSERT_TRUE(m_host->tapPicture("logon_bt.png"));
        fill(QuickReg::emailTag, "mama@example.cn");
        fill(QuickReg::passwordTag, "secret1");
        fill(QuickReg::userNameTag, "小红");
        ASSERT_TRUE(m_host->pressReturn());
        ASSERT_TRUE(m_host->tapTag(QuickReg::confirmButtonTag));
    }

    // The login of mama@example.cn on a new device (a fresh sandbox), up to the dismissed
    // success alert.
    void logInOnASecondDevice()
    {
        newSandbox();
        launch();
        ASSERT_TRUE(m_host->tapPicture("login_bt.png"));
        fill(LoginView::emailTag, "mama@example.cn");
        fill(LoginView::passwordTag, "secret1");
        ASSERT_TRUE(m_host->tapTag(LoginView::confirmButtonTag));
        ASSERT_EQ(alertMessage(), "登录成功");
        ASSERT_TRUE(m_host->alertPress(0));
    }

    // The centre of a tab of the strip in window points.
    static double tabCentreX(int index, int count, double itemWidth)
    {
        const double width = count * itemWidth;
        return 160 - width / 2 + itemWidth * (index + 0.5);
    }

    std::unique_ptr<TempHome> m_home = std::make_unique<TempHome>();
    std::shared_ptr<VelnorBabyLiteAppDelegate> m_app;
    std::unique_ptr<platform::host::HeadlessHost> m_host;
};

}
