/*
 * Checks that the reminder profile and the wish list survive the way to a real backend process and
 * back, and that the local row is kept when a transfer fails. Each test gets its own home,
 * database copy and registered account. An upload is followed by spoiling the local row with SQL,
 * so that a download has to restore it for the check to pass. Failures are produced by an account
 * without data and by a server address where nothing answers.
 */
#include "app/model/server/Quovis.h"
#include "app/screens/tools/WishListUploadAlert.h"

#include "app/model/core/Database.h"
#include "app/model/core/Settings.h"
#include "tests/support/BackendProcess.h"

#include "platform/ui/Alert.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::string mail = "mum@example.com";
// Holds characters that have a meaning in URL-encoded data, along with a space and Chinese text. A
// value that was not encoded properly would come back cut or changed.
const std::string tricky = "妇幼&保健院=+# 100%";

// The home is declared first, so it is built before the backend and the window and destroyed after
// them.
class ProfileSync : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The database must be in place before a test reads or writes it, and the server base must
        // be set before any transfer.
        Database::createEditableCopyOfDatabaseIfNeeded();
        ASSERT_EQ(m_backend.registerAccount(mail, "secret-1", "mum"), 1);
        Settings::shared().set(Settings::DataServerBase, m_backend.dataBase());
    }

    static void sql(const std::string& statement)
    {
        SqliteDatabase db = Database::open();
        ASSERT_TRUE(db.executeScript(statement.c_str())) << statement;
    }

    // Gives the first row only, as texts. The result is empty when the query finds none, so at(0)
    // on it then throws and fails the test.
    static std::vector<std::string> row(const std::string& query)
    {
        SqliteDatabase db = Database::open();
        SqliteStatement s = db.prepare(query);
        std::vector<std::string> out;
        if (s.step())
            for (int c = 0; c < s.columnCount(); ++c)
                out.push_back(s.text(c));
        return out;
    }

    // The message of the visible alert after pressing it away; empty when none is shown.
    std::string takeAlert()
    {
        // Pressing the button clears the alert, so the next call can only see a newer one.
        auto alert = m_window->visibleAlert();
        if (!alert)
            return {};
        EXPECT_EQ(alert->title(), "");
        EXPECT_EQ(alert->buttonTitles(), std::vector<std::string> { "OK" });
        std::string message = alert->message();
        alert->pressButton(0);
        return message;
    }

    velnor::test::TempHome m_home;
    velnor::test::BackendProcess m_backend;
    std::shared_ptr<ui::Window> m_window = ui::Window::create();
};

TEST_F(ProfileSync, TheReminderProfileIsStoredBeforeItIsSentAndComesBackUnchanged)
{
    // Of the 20 entries sent, the first ten are the ones BodyCheckArray gives back; entry 10
    // carries the account.
    std::vector<std::string> profile(20);
    profile[0] = tricky;
    profile[10] = mail;
    Quovis::UploadAlertUserProfile(profile);
    std::vector<std::string> expected(10);
    expected[0] = tricky;
    EXPECT_EQ(Quovis::BodyCheckArray(), expected);
    // The store also stamps the row with a time of change.
    EXPECT_FALSE(row("SELECT updt FROM BodyCheck").at(0).empty());

    // The server's copy replaces whatever the device holds.
    sql("UPDATE BodyCheck SET Hospital = 'local', Doctor = 'local'");
    EXPECT_TRUE(Quovis::DownloadBabyCheck(mail));
    EXPECT_EQ(Quovis::BodyCheckArray(), expected);

    // An account without a profile on the server, and no server at all: the row stays.
    ASSERT_EQ(m_backend.registerAccount("dad@example.com", "secret-2", "dad"), 1);
    // Doctor is entry 1 of the array, so 'local' there shows whether a download touched the row.
    sql("UPDATE BodyCheck SET Doctor = 'local'");
    EXPECT_FALSE(Quovis::DownloadBabyCheck("dad@example.com"));
    Settings::shared().set(Settings::DataServerBase, "http://127.0.0.1:9/data/");
    EXPECT_FALSE(Quovis::DownloadBabyCheck(mail));
    EXPECT_EQ(Quovis::BodyCheckArray()[1], "local");

    // A send that fails still keeps what the user entered.
    profile[1] = "王医生";
    // The unreachable server set above is still in use, so the new name can be there only because
    // it was stored without waiting for the send to succeed.
    Quovis::UploadAlertUserProfile(profile);
    EXPECT_EQ(Quovis::BodyCheckArray()[1], "王医生");
}

TEST_F(ProfileSync, TheWishListIsSentWithTheFixedIndexEntriesAndItsVerdictIsShown)
{
    const std::vector<std::string> values { "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", "奶瓶|尿布&湿巾=+#|||||||||||||||||||",
        "2,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0", "要粉色的|" + tricky + "||||||||||||||||||",
        "谢谢大家！", "13800000000;13900000000" };
    std::vector<std::string> stored = values;
    // The index list passed in ends at 15; the upload stores it extended to 21. The other six
    // entries are stored as given.
    stored[0] = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21";

    // The result of the upload goes straight to the alert, which turns it into the message checked
    // next.
    WishListUploadAlert::show(Quovis::UploadWishList(values, mail, "宝宝"));
    EXPECT_EQ(takeAlert(), "发送成功！");
    EXPECT_EQ(Quovis::WishListArray(), stored);
    EXPECT_EQ(row("SELECT UserID, NickName FROM WishList"), (std::vector<std::string> { mail, "宝宝" }));

    // The download puts the server's copy back, descriptions (sent as ItemsDscription) included.
    sql("UPDATE WishList SET ItemsIndex = '1', ItemsDescription = 'local', NickName = 'local'");
    EXPECT_TRUE(Quovis::DownloadWishList(mail));
    EXPECT_EQ(Quovis::WishListArray(), stored);
    EXPECT_EQ(row("SELECT UserID, NickName FROM WishList"), (std::vector<std::string> { mail, "宝宝" }));

    // Refused (no list on the server for that account) or unsent: the local row keeps its values.
    ASSERT_EQ(m_backend.registerAccount("dad@example.com", "secret-2", "dad"), 1);
    EXPECT_FALSE(Quovis::DownloadWishList("dad@example.com"));
    Settings::shared().set(Settings::DataServerBase, "http://127.0.0.1:9/data/");
    std::vector<std::string> changed = values;
    changed[5] = "改了";
    // The local row takes the new text although the send fails, and the person is told of the
    // failure.
    WishListUploadAlert::show(Quovis::UploadWishList(changed, mail, "宝宝"));
    EXPECT_EQ(takeAlert(), "发送失败！");
    EXPECT_EQ(Quovis::WishListArray()[5], "改了");
}

TEST_F(ProfileSync, WishListArrayGivesTheRowTheDefaultsOfNoRowOrNothing)
{
    // Twenty bars part 21 empty entries, one for each number of the index list.
    const std::string bars(20, '|');
    const std::string zeros = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
    EXPECT_EQ(Quovis::WishListArray(),
        (std::vector<std::string> { "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21", bars, zeros, zeros, bars, "", "" }));
    // With the table empty the answer is a built-in default that counts from 0 to 20, whereas the
    // row in a fresh database counts from 1 to 21.
    sql("DELETE FROM WishList");
    EXPECT_EQ(Quovis::WishListArray(),
        (std::vector<std::string> { "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20", bars, zeros, zeros, bars, "", "" }));
    // Without the database file the result has no entries at all, so a caller must check for that
    // before using an index.
    std::filesystem::remove(Database::path());
    EXPECT_TRUE(Quovis::WishListArray().empty());
}

}
