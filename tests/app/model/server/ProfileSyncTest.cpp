/*
 * Runs the reminder profile through a real backend and back, and reads the wish-list row from the
 * local database. The fixture has already registered the account and pointed the data server
 * setting at the backend, so uploads and downloads work from the first line. Each step builds on
 * the row and the server setting left by the one before, so the order of the steps matters.
 */
#include "tests/app/model/server/ProfileSyncFixture.h"

#include <gtest/gtest.h>

namespace {

using velnor::test::mail;
using velnor::test::tricky;
using ProfileSync = velnor::test::ProfileSyncFixture;


TEST_F(ProfileSync, TheReminderProfileIsStoredBeforeItIsSentAndComesBackUnchanged)
{
    std::vector<std::string> profile(20);
    // Slot 0 comes back as the first stored column. Slot 10, the account's address, lies past the
    // ten values that BodyCheckArray returns, so it is not expected there.
    profile[0] = tricky;
    profile[10] = mail;
    Quovis::UploadAlertUserProfile(profile);
    std::vector<std::string> expected(10);
    expected[0] = tricky;
    EXPECT_EQ(Quovis::BodyCheckArray(), expected);
    EXPECT_FALSE(row("SELECT updt FROM BodyCheck").at(0).empty());

    // The server's copy replaces whatever the device holds.
    sql("UPDATE BodyCheck SET Hospital = 'local', Doctor = 'local'");
    EXPECT_TRUE(Quovis::DownloadBabyCheck(mail));
    EXPECT_EQ(Quovis::BodyCheckArray(), expected);

    // An account without a profile on the server, and no server at all: the row stays.
    ASSERT_EQ(m_backend.registerAccount("dad@example.com", "secret-2", "dad"), 1);
    // A local value the server does not have, so a download that wrote anything would show.
    sql("UPDATE BodyCheck SET Doctor = 'local'");
    EXPECT_FALSE(Quovis::DownloadBabyCheck("dad@example.com"));
    Settings::shared().set(Settings::DataServerBase, "http://127.0.0.1:9/data/");
    EXPECT_FALSE(Quovis::DownloadBabyCheck(mail));
    EXPECT_EQ(Quovis::BodyCheckArray()[1], "local");

    // A send that fails still keeps what the user entered.
    profile[1] = "王医生";
    // The server address still points where nothing is expected to answer, so this send fails
    // while the new Doctor value must be stored.
    Quovis::UploadAlertUserProfile(profile);
    EXPECT_EQ(Quovis::BodyCheckArray()[1], "王医生");
}


TEST_F(ProfileSync, WishListArrayGivesTheRowTheDefaultsOfNoRowOrNothing)
{
    // Twenty bars separate 21 empty fields, one for each number in the first list.
    const std::string bars(20, '|');
    const std::string zeros = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
    EXPECT_EQ(Quovis::WishListArray(),
        (std::vector<std::string> { "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21", bars, zeros, zeros, bars, "", "" }));
    // Without a row the numbering starts at 0 instead of 1, which tells the built-in defaults from
    // the seeded row.
    sql("DELETE FROM WishList");
    EXPECT_EQ(Quovis::WishListArray(),
        (std::vector<std::string> { "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20", bars, zeros, zeros, bars, "", "" }));
    std::filesystem::remove(Database::path());
    EXPECT_TRUE(Quovis::WishListArray().empty());
}

}
