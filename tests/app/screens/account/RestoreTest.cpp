#include "tests/app/screens/shell/AppHarness.h"

#include "app/model/Support/HttpUploadFileManager.h"
#include "app/model/account/AccountRestore.h"
#include "app/screens/account/RestoreFailureAlert.h"
#include "app/screens/account/LoginView.h"
#include "app/model/records/store/Track_SqliteObject.h"
#include "app/model/server/AnswerDocument.h"

#include "platform/base/Workers.h"

#include "tests/support/BackendProcess.h"

#include <algorithm>

using velnor::test::AppHarness;
using velnor::test::BackendProcess;

namespace {

using Rows = std::vector<std::vector<std::string>>;

const char* const email = "mama@example.cn";

class Restore : public AppHarness {
protected:
    void useBackend(const BackendProcess& backend) { useServers(backend.accountBase(), backend.dataBase()); }

    // The account with two feeding records and a sleep record on the servers, as another
    // device sent them.
    void seedServer(const BackendProcess& backend)
    {
        ASSERT_EQ(backend.registerAccount(email, "secret1", "小红"), 1);
        useBackend(backend);
        for (const auto& [id, content] : std::vector<std::pair<std::string, std::string>> { { "1", "服务器一" }, { "2", "服务器二" } })
            ASSERT_TRUE(post("UploadBabyActivity.php",
                { { "Event", "F" }, { "RecordID", id }, { "UserID", email }, { "Date", "2026-12-17" }, { "Time", "08:00" },
                    { "Volume", "100" }, { "FoodType", "1" }, { "Content", content }, { "Action", "A" } }));
        ASSERT_TRUE(post("UploadBabyActivity.php",
            { { "Event", "S" }, { "RecordID", "1" }, { "UserID", email }, { "Date", "2026-12-17" }, { "StartTime", "13:00" },
                { "EndTime", "14:00" }, { "Content", "午睡" }, { "Action", "A" } }));
    }

    bool post(const std::string& path, const HttpParameterMap& params)
    {
        return AnswerDocument::parse(HttpUploadFileManager::HttpPost(Settings::shared().dataServerBase() + path, params)).value("/Response/Result")
            == "1";
    }

    // The feeding records the server holds, "id content", in id order.
    std::vector<std::string> serverFeeding()
    {
        const auto answer = AnswerDocument::parse(HttpUploadFileManager::HttpPost(Settings::shared().dataServerBase() + "DownloadBabyActivities.php",
            { { "UserID", email }, { "Date", "0000-00-00" } }));
        std::vector<std::string> records;
        for (const auto& record : answer.childElements("/Response/Feeding")) {
            std::string id, content;
            for (const auto& [name, value] : record) {
                if (name == "RecordID")
                    id = value;
                else if (name == "Content")
                    content = value;
            }
            records.push_back(id + " " + content);
        }
        std::sort(records.begin(), records.end());
        return records;
    }

    void loginUntilTheSuccessAlert()
    {
        launch();
        ASSERT_TRUE(host().tapPicture("login_bt.png"));
        fill(LoginView::emailTag, email);
        fill(LoginView::passwordTag, "secret1");
        ASSERT_TRUE(host().pressReturn());
        ASSERT_TRUE(host().tapTag(LoginView::confirmButtonTag));
        ASSERT_EQ(alertMessage(), "登录成功");
    }

    void letTheDownloadRun()
    {
        host().advance(0.5);
        ASSERT_TRUE(host().settle(20));
        host().runUntilIdle();
    }

    std::vector<std::string> pending() { return column("SELECT UserID FROM RestorePending"); }

    std::vector<std::string> column(const std::string& query)
    {
        std::vector<std::string> values;
        for (const auto& row : rows(query))
            values.push_back(row.empty() ? "" : row[0]);
        return values;
    }
};

struct Interruption {
    const char* name;
    // Backend flags while the first download runs; none: the app ends before it starts.
    std::vector<std::string> faults;
};

}

// The first download after a login is cut short in each of its ways; a record is added on the
// device meanwhile; the next launch completes the restore. Every server record ends on the
// device, none is overwritten on the server, and the local record reaches the server as a new one.
TEST_F(Restore, AnInterruptedFirstDownloadIsCompletedLaterWithoutLosingOrOverwritingRecords)
{
    const Interruption interruptions[] = {
        { "the app ends before the download starts", {} },
        { "the data server's answers are lost", { "--fault-drop", "1" } },
        { "error pages instead of answers", { "--fault-html", "1" } },
        { "the server refuses", { "--fault-refuse", "1" } },
    };
    for (const Interruption& cut : interruptions) {
        SCOPED_TRACE(cut.name);
        newSandbox();
        Track_SqliteObject::mySql().Init();
        BackendProcess backend;
        ASSERT_NO_FATAL_FAILURE(seedServer(backend));
        ASSERT_NO_FATAL_FAILURE(loginUntilTheSuccessAlert());
        EXPECT_EQ(pending(), std::vector<std::string> { email });
        if (!cut.faults.empty()) {
            backend.restart(cut.faults);
            useBackend(backend);
            ASSERT_TRUE(host().alertPress(0));
            ASSERT_NO_FATAL_FAILURE(letTheDownloadRun());
            // Not "登录成功" and silence: the user hears of it and may try again.
            auto alert = host().alert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->message, RestoreFailureAlert::message());
            EXPECT_EQ(alert->buttons, (std::vector<std::string> { "稍后", "重试" }));
            ASSERT_TRUE(host().alertPress(0));
            EXPECT_FALSE(app().FastRegController());
            backend.restart();
            useBackend(backend);
        }
        m_host.reset();
        EXPECT_EQ(pending(), std::vector<std::string> { email });
        EXPECT_EQ(column("SELECT count(*) FROM feeding"), std::vector<std::string> { "0" });

        // A record added before the restore takes the id the server uses for another record;
        // its upload waits, so the server's record 1 stays as it is.
        EXPECT_TRUE(Track_SqliteObject::mySql().addNewSource(
            { { "Date", "2026-12-18" }, { "Time", "10:00" }, { "Volume", "90" }, { "Content", "本机" } }, 1));
        ASSERT_TRUE(platform::Workers::joinAll(20));
        EXPECT_EQ(column("SELECT RecordID || ' ' || flag FROM feeding"), std::vector<std::string> { "1 0" });
        EXPECT_EQ(serverFeeding(), (std::vector<std::string> { "1 服务器一", "2 服务器二" }));

        // The next launch takes the restore up again.
        launch();
        ASSERT_TRUE(host().settle(20));
        host().runUntilIdle();
        ASSERT_TRUE(host().settle(20));
        EXPECT_EQ(host().alert(), std::nullopt);
        EXPECT_TRUE(pending().empty());
        EXPECT_EQ(rows("SELECT RecordID, Content, flag FROM feeding ORDER BY RecordID"),
            (Rows { { "1", "服务器一", "1" }, { "2", "服务器二", "1" }, { "3", "本机", "1" } }));
        EXPECT_EQ(rows("SELECT RecordID, Content FROM Sleeping"), (Rows { { "1", "午睡" } }));
        EXPECT_EQ(serverFeeding(), (std::vector<std::string> { "1 服务器一", "2 服务器二", "3 本机" }));
        // New local ids follow the highest restored one.
        EXPECT_TRUE(Track_SqliteObject::mySql().addNewSource({ { "Date", "2026-12-18" }, { "Time", "11:00" } }, 0));
        EXPECT_EQ(column("SELECT max(RecordID) FROM Sleeping"), std::vector<std::string> { "2" });
        ASSERT_TRUE(host().settle(20));
        m_host.reset();
    }
}

// The retry button of the failure alert tries again at once.
TEST_F(Restore, TheRetryButtonCompletesTheRestore)
{
    BackendProcess backend;
    ASSERT_NO_FATAL_FAILURE(seedServer(backend));
    ASSERT_NO_FATAL_FAILURE(loginUntilTheSuccessAlert());
    backend.restart({ "--fault-drop", "1" });
    useBackend(backend);
    ASSERT_TRUE(host().alertPress(0));
    ASSERT_NO_FATAL_FAILURE(letTheDownloadRun());
    ASSERT_EQ(alertMessage(), RestoreFailureAlert::message());
    backend.restart();
    useBackend(backend);
    ASSERT_TRUE(host().alertPress(RestoreFailureAlert::retryButton));
    ASSERT_TRUE(host().settle(20));
    host().runUntilIdle();
    EXPECT_EQ(host().alert(), std::nullopt);
    EXPECT_TRUE(pending().empty());
    EXPECT_EQ(column("SELECT Content FROM feeding ORDER BY RecordID"), (std::vector<std::string> { "服务器一", "服务器二" }));
}
