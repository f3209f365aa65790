/*
 * Follows the push features of Quovis from the stored switch and the device token to the
 * downloaded alert messages. Push gives each test a database and a started AppStatus; PushServer
 * adds a canned data server that records the requests it gets and answers as told. The tests then
 * compare three places: the database rows, the state of the push service or AppStatus, and the
 * requests sent. Work handed to a worker has to be joined before its request can be checked.
 */
#include "app/model/server/Quovis.h"

#include "app/model/core/AppStatus.h"
#include "app/model/core/Database.h"
#include "app/model/core/Settings.h"
#include "tests/app/model/server/CannedDataServer.h"
#include "tests/support/TempHome.h"

#include "platform/base/Log.h"
#include "platform/base/Workers.h"
#include "platform/services/PushService.h"
#include "platform/services/PushToken.h"
#include "platform/services/Services.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

namespace {

using velnor::test::CannedDataServer;
using Fields = CannedDataServer::Fields;

class Push : public ::testing::Test {
protected:
    void SetUp() override
    {
        Database::createEditableCopyOfDatabaseIfNeeded();
        AppStatus::singtonAppStatus()->init();
    }

    // Runs before the fixture's members are destroyed, so a worker still busy is waited for while
    // the home and the canned server exist. A join that does not finish fails the test.
    void TearDown() override { EXPECT_TRUE(platform::Workers::joinAll(30)); }

    static void sql(const std::string& statement)
    {
        SqliteDatabase db = Database::open();
        ASSERT_TRUE(db.executeScript(statement.c_str())) << statement;
    }

    // Collects the first column of every row. No row gives an empty vector, which the tests tell
    // apart from a row holding "0" or empty text.
    static std::vector<std::string> column(const std::string& query)
    {
        SqliteDatabase db = Database::open();
        SqliteStatement s = db.prepare(query);
        std::vector<std::string> out;
        while (s.step())
            out.push_back(s.text(0));
        return out;
    }

    static std::string readFile(const std::filesystem::path& file)
    {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Texts go into the XML as they are, so a caller writes &amp; where the stored message should
    // have &. An empty list gives a successful answer without messages.
    static std::string alertAnswer(const std::vector<std::pair<std::string, std::string>>& messages)
    {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Response><Result>1</Result><AlertMessage>";
        for (const auto& [text, date] : messages)
            xml += "<Message>" + text + "</Message><Date>" + date + "</Date>";
        return xml + "</AlertMessage></Response>";
    }

    velnor::test::TempHome m_home;
};

// The cases that talk to a data server; each of them sends at least one request.
class PushServer : public Push {
protected:
    void SetUp() override
    {
        // The base class makes the database first, since the setting is stored after it. The
        // server is a member and so already exists here.
        Push::SetUp();
        Settings::shared().set(Settings::DataServerBase, m_server.dataBase());
    }

    CannedDataServer m_server;
};

TEST_F(Push, TheSwitchIsStoredAndAppliedAtLaunch)
{
    auto push = platform::Services::shared().push();
    Quovis::OpenReg();
    EXPECT_EQ(column("SELECT Reg FROM RemoteNotification"), std::vector<std::string> { "1" });
    EXPECT_NE(push->state(), platform::PushService::State::Unregistered);
    EXPECT_EQ(push->types(), 6u);

    Quovis::CloseReg();
    EXPECT_EQ(column("SELECT Reg FROM RemoteNotification"), std::vector<std::string> { "0" });
    EXPECT_EQ(push->state(), platform::PushService::State::Unregistered);

    // The stored switch decides at launch; a missing row counts as off.
    const std::vector<std::pair<std::string, bool>> cases {
        { "UPDATE RemoteNotification SET Reg = 1", true },
        { "UPDATE RemoteNotification SET Reg = 0", false },
        { "UPDATE RemoteNotification SET Reg = 1", true },
        { "DELETE FROM RemoteNotification", false },
    };
    // Each statement turns the state of the previous step around, starting from the CloseReg
    // above, so a BeginReg that did nothing would be noticed. The deletion has to come last: with
    // the row gone, a later UPDATE would match nothing.
    for (const auto& [statement, registered] : cases) {
        sql(statement);
        Quovis::BeginReg();
        EXPECT_EQ(push->state() != platform::PushService::State::Unregistered, registered) << statement;
    }
}

TEST_F(Push, TheTokenTextIsTheHexOfThePrintedForm)
{
    platform::PushToken::Bytes bytes {};
    // Gives bytes with a leading zero digit as well as values cut to eight bits: index 0 gives 11,
    // or 0b, and index 7 gives 270, which becomes 14, or 0e. A conversion that dropped the zero
    // would come out short of the 64 characters.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    const platform::PushToken token(bytes);
    ASSERT_EQ(token.printed().front(), '<');
    EXPECT_EQ(Quovis::tokenText(token.printed()), token.hex());
    EXPECT_EQ(Quovis::tokenText(token.printed()).size(), 64u);
    EXPECT_EQ(Quovis::tokenText("<0A1B2C3D 4E5F6A7B>"), "0a1b2c3d4e5f6a7b");
}

TEST_F(PushServer, TheDeliveredTokenIsKeptAndRegisteredForTheUser)
{
    const std::string printed = "<0a1b2c3d 4e5f6a7b 0a1b2c3d 4e5f6a7b 0a1b2c3d 4e5f6a7b 0a1b2c3d 4e5f6a7b>";
    const std::string text = "0a1b2c3d4e5f6a7b0a1b2c3d4e5f6a7b0a1b2c3d4e5f6a7b0a1b2c3d4e5f6a7b";

    // Before any profile: only AppStatus keeps it, and the server still hears of it. The log
    // names no more than its first characters.
    const auto log = m_home.path() / "push.log";
    platform::Log::setFile(log);
    Quovis::GetToken(printed, "mum@example.com");
    // The log is flushed before the file is read, so the line is there to be found. The file is
    // then unset, because setFile is static and would otherwise still hold this test's path
    // afterwards.
    platform::Log::flush();
    const std::string logged = readFile(log);
    platform::Log::setFile({});
    EXPECT_NE(logged.find("push token: 0a1b2c3d..."), std::string::npos) << logged;
    EXPECT_EQ(logged.find(text.substr(0, 16)), std::string::npos) << logged;
    EXPECT_EQ(AppStatus::singtonAppStatus()->UToken(), text);
    EXPECT_TRUE(column("SELECT UToken FROM User").empty());
    // Checked without joining the workers, so GetToken must have sent the request by the time it
    // returns. Registration below is joined first.
    EXPECT_EQ(m_server.requests(), (std::vector<Fields> { { { "UserID", "mum@example.com" }, { "TokenValue", text } } }));

    sql("INSERT INTO User (id, uEmail) VALUES (1, 'mum@example.com')");
    // With a User row present the token goes into its UToken column; above, without a row, the
    // column query stayed empty.
    Quovis::saveToken("ffff");
    EXPECT_EQ(column("SELECT UToken FROM User"), std::vector<std::string> { "ffff" });

    // The tips screen's registration goes on a tracked worker with the values it was given.
    m_server.clearRequests();
    Quovis::Registration("dad@example.com", text);
    ASSERT_TRUE(platform::Workers::joinAll(30));
    EXPECT_EQ(m_server.requests(), (std::vector<Fields> { { { "UserID", "dad@example.com" }, { "TokenValue", text } } }));
}

TEST_F(PushServer, AlertMessagesContinueFromTheNewestStoredDate)
{
    // The answer depends on the Date asked for: all zeros gets the first two messages, the date of
    // the second gets three more, and another date gets none. Asking twice from the start would
    // therefore bring the first page again.
    m_server.setAnswer([this](const std::string&, const Fields& fields) -> std::optional<std::string> {
        if (fields.at("Date") == "00000000000000")
            return alertAnswer({ { "第一条", "20110610080000" }, { "第二条 &amp; 更多", "20110611080000" } });
        if (fields.at("Date") == "20110611080000")
            return alertAnswer({ { "三", "20110612080000" }, { "四", "20110613080000" }, { "五", "20110614080000" } });
        return alertAnswer({});
    });
    Quovis::DownloadAlertMessage("mum@example.com");
    // TArray lists the newest message first, while the query by id below gives the order of
    // arrival.
    EXPECT_EQ(Quovis::TArray(), (std::vector<std::string> { "第二条 & 更多", "第一条" }));
    Quovis::DownloadAlertMessage("mum@example.com");

    const auto requests = m_server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0], (Fields { { "UserID", "mum@example.com" }, { "Date", "00000000000000" } }));
    // The second request carries the date of the newest message stored by the first,
    // 20110611080000.
    EXPECT_EQ(requests[1].at("Date"), "20110611080000");
    EXPECT_EQ(column("SELECT msg FROM pushmsg ORDER BY id"), (std::vector<std::string> { "第一条", "第二条 & 更多", "三", "四", "五" }));
    EXPECT_EQ(Quovis::TArray().front(), "五");
    EXPECT_EQ(column("SELECT count(*) FROM pushmsg WHERE updt IS NULL OR updt = ''"), std::vector<std::string> { "0" });

    // Refusals, pages that are no data-server answer and no answer at all store nothing.
    for (const std::optional<std::string>& bad : std::vector<std::optional<std::string>> { "<Response><Result>0</Result><AlertMessage>"
                                                                                            "<Message>x</Message><Date>1</Date></AlertMessage></Response>",
             "<html><Result>1</Result><AlertMessage><Message>x</Message><Date>1</Date></AlertMessage></html>", "<Response><Result>1",
             std::nullopt }) {
        // Captures the answer by value, because the server keeps the function after the loop, when
        // the list it runs over is gone.
        m_server.setAnswer([bad](const std::string&, const Fields&) { return bad; });
        Quovis::DownloadAlertMessage("mum@example.com");
    }
    // The five messages from the two good downloads are still all there is.
    EXPECT_EQ(Quovis::TArray().size(), 5u);
}


}
