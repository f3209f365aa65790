/*
 * Runs registration, profile updates and photo download against a backend process and checks what
 * they leave behind. Most tests compare three views: the code returned by the Quovis call, the
 * account as a fresh login to the server shows it, and the local User row with the credential
 * store beside it. The fixture gives each test its own home and backend, and SetUp must point the
 * settings at that backend before the first account call. Failure cases look mainly at what must
 * stay unchanged on either side.
 */
#include "app/model/server/Quovis.h"

#include "app/model/Support/HttpUploadFileManager.h"
#include "app/model/core/AppStatus.h"
#include "app/model/core/Database.h"
#include "app/model/core/Settings.h"
#include "app/model/core/UserPassword.h"
#include "app/model/server/AnswerDocument.h"
#include "app/model/server/BabyPhotoFile.h"
#include "tests/support/BackendProcess.h"

#include "platform/base/Keychain.h"
#include "platform/base/Log.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using Map = Quovis::RegistrationMap;

// Values the query encoding and the multipart form must carry unchanged.
const std::string trickyPassword = "p&a=s+s#密码 %20";
// Sent raw, '&' would end the value, '+' would be read as a space and '#' would start a fragment.
// The "%20" inside the password must likewise arrive as three characters, not as a space.
const std::string trickyNickname = "小&明=+#";

class AccountService : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store is chosen before any call can save a password, since the tests read it back
        // through UserPassword.
        platform::Keychain::setStore(platform::Keychain::Store::File);
        Database::createEditableCopyOfDatabaseIfNeeded();
        AppStatus::singtonAppStatus()->init();
        // The address belongs to this test's backend and has to be set before any Quovis call that
        // talks to the server.
        Settings::shared().set(Settings::AccountServerBase, m_backend.accountBase());
        // Only the presence of the variable counts; an empty value turns verbose logging on too.
        platform::Log::setVerbose(getenv("TEST_VERBOSE") != nullptr);
    }

    // Holds no "nickname" key, which is why a quick registration leaves the local nickname column
    // empty.
    static Map quickMap(const std::string& email, const std::string& username)
    {
        return { { "email", email }, { "password", trickyPassword }, { "username", username }, { "mobile", "13800000000" } };
    }

    static Map fullMap(const std::string& email, const std::string& username, const std::string& sex)
    {
        Map map = quickMap(email, username);
        // insert() keeps the value of a key that is already there, so tests that change an entry
        // use insert_or_assign. The photo entry is an empty string here, meaning no photo; other
        // tests put an image under the same key.
        map.insert({ { "nickname", trickyNickname }, { "sex", sex }, { "age", "29" }, { "parentnickname", "大&伟=+#" },
            { "parentsex", "M" }, { "parentmobile", "13900000000" }, { "isiphoneuser", "Y" }, { "bbnickname", "宝宝" },
            { "bbsex", "女" }, { "bbbirthday", "2011-06-10" }, { "bbbabypic", "" } });
        return map;
    }

    // What the account server holds, as its login answer shows it.
    AnswerDocument login(const std::string& email, const std::string& password) const
    {
        // Logging in also proves the password: if it had been altered on its way to the server
        // during registration, this login would not be answered with code 1.
        return AnswerDocument::parse(HttpUploadFileManager::HttpGet(
            m_backend.accountBase() + "userinfo.action?" + HttpUploadFileManager::buildQuery({ { "email", email }, { "password", password } })));
    }

    static std::vector<std::string> userRow()
    {
        SqliteDatabase db = Database::open();
        // Tests address the result by position, so the column order matters: 0 is uId, 2 uPass, 5
        // uNickName, 7 uAge, 12 bNickname, 14 bBirthday and 15 babyid.
        SqliteStatement s = db.prepare("SELECT uId, uName, uPass, uEmail, uMobile, uNickName, uSex, uAge, pNickname, pSex, pMobile, "
                                       "pIsiphoneuser, bNickname, bSex, bBirthday, babyid FROM User");
        std::vector<std::string> row;
        while (s.step()) {
            // With several rows the last one read is returned; an empty table gives an empty
            // vector.
            row.clear();
            for (int c = 0; c < s.columnCount(); ++c)
                row.push_back(s.text(c));
        }
        return row;
    }

    static int userCount()
    {
        SqliteDatabase db = Database::open();
        SqliteStatement s = db.prepare("SELECT count(*) FROM User");
        // -1 keeps a query without a result apart from a table that holds no rows.
        return s.step() ? static_cast<int>(s.integer(0)) : -1;
    }

    // Width and height are those of the stored pixels; the orientation is only a mark added after
    // painting.
    static std::shared_ptr<platform::Image> solidImage(int w, int h, platform::ImageOrientation orientation)
    {
        auto image = platform::Image::create(w, h);
        platform::Canvas canvas(*image);
        canvas.fillRect({ 0, 0, double(w), double(h) }, { 0.2, 0.6, 0.3, 1 });
        image->setOrientation(orientation);
        return image;
    }

    // Members are built in this order and destroyed in reverse, so the home exists before the
    // backend starts and outlasts it.
    velnor::test::TempHome m_home;
    velnor::test::BackendProcess m_backend;
};

TEST_F(AccountService, QuickRegistrationSendsTheUserNameTwiceAndCreatesTheProfile)
{
    EXPECT_EQ(Quovis::regist(quickMap("mum@example.com", trickyNickname)), 1);

    const auto server = login("mum@example.com", trickyPassword);
    ASSERT_EQ(server.accountServerCode(), 1) << "the password reached the server changed";
    // The user name was sent as the nickname too, so the server holds it in both fields while the
    // local nickname column stays empty.
    EXPECT_EQ(server.value("/result/userinfo/username"), trickyNickname);
    EXPECT_EQ(server.value("/result/userinfo/nickname"), trickyNickname);

    const auto row = userRow();
    // Fatal, because the checks below index into the row and an empty table would give none.
    ASSERT_EQ(row.size(), 16u);
    EXPECT_EQ(row[0], server.value("/result/userinfo/userid"));
    EXPECT_EQ(row[1], trickyNickname);
    EXPECT_EQ(row[2], "") << "the password belongs in the credential store";
    EXPECT_EQ(row[3], "mum@example.com");
    EXPECT_EQ(row[5], "") << "a quick registration has no nickname key";
    EXPECT_EQ(UserPassword::stored(), trickyPassword);
    EXPECT_EQ(AppStatus::singtonAppStatus()->UName(), trickyNickname);
    EXPECT_EQ(Quovis::UserType(), 1);

    // The conflicts write nothing locally.
    EXPECT_EQ(Quovis::regist(quickMap("mum@example.com", "other")), 2);
    // Code 2 stands for the e-mail address already registered and 3 for the user name; each call
    // here repeats just one of the two.
    EXPECT_EQ(Quovis::regist(quickMap("dad@example.com", trickyNickname)), 3);
    EXPECT_EQ(userCount(), 1);
}

TEST_F(AccountService, FullRegistrationEndsAtLevelFourWithTheBabyIdStored)
{
    EXPECT_EQ(Quovis::registall(fullMap("mum@example.com", "mum", "F")), 1);

    const auto server = login("mum@example.com", trickyPassword);
    ASSERT_EQ(server.accountServerCode(), 1);
    EXPECT_EQ(server.value("/result/parent/nickname"), "大&伟=+#");
    const std::string babyId = server.value("/result/babylist/babyinfo/babyid");
    // Without this check, an empty id on both sides would satisfy the row comparison below.
    ASSERT_FALSE(babyId.empty());
    EXPECT_EQ(server.value("/result/babylist/babyinfo/nickname"), "宝宝");

    // Listed in the column order of userRow(). The third value is empty because the password is
    // kept out of the table.
    const std::vector<std::string> expected { server.value("/result/userinfo/userid"), "mum", "", "mum@example.com", "13800000000",
        trickyNickname, "F", "29", "大&伟=+#", "M", "13900000000", "Y", "宝宝", "女", "2011-06-10", babyId };
    EXPECT_EQ(userRow(), expected);
    EXPECT_EQ(AppStatus::singtonAppStatus()->int_BodyStatus(), 4);
    EXPECT_EQ(Quovis::UserType(), 4);
    // No photo was chosen: none is written.
    EXPECT_FALSE(std::filesystem::exists(BabyPhotoFile::path()));
}

TEST_F(AccountService, ThePartnerIsTheMotherOnlyWhenTheParentIsAFather)
{
    // An empty sex is treated like "F": the partner becomes the father.
    const std::vector<std::pair<std::string, std::string>> cases { { "M", "Mum" }, { "F", "Dad" }, { "", "Dad" } };
    int n = 0;
    for (const auto& [sex, role] : cases) {
        // Every round needs a new address and user name, or registration would return 2 or 3 as a
        // duplicate. The counter is raised here and reused for the name, giving parent1 with
        // user1.
        const std::string email = "parent" + std::to_string(++n) + "@example.com";
        ASSERT_EQ(Quovis::registall(fullMap(email, "user" + std::to_string(n), sex)), 1) << sex;
        EXPECT_EQ(login(email, trickyPassword).value("/result/parent/role"), role) << "sex '" << sex << "'";
    }
}

TEST_F(AccountService, ProfileUpdateAddsTheBabyFirstThenUpdatesIt)
{
    ASSERT_EQ(Quovis::regist(quickMap("mum@example.com", "mum")), 1);
    // The empty baby id is what sends the update below down the path that adds a baby.
    ASSERT_TRUE(AppStatus::singtonAppStatus()->BabyId().empty());

    // No baby id yet: the update adds the baby (with its photo, stored upright) and writes the profile.
    Map map = fullMap("mum@example.com", "mum", "F");
    map.insert_or_assign("bbbabypic", solidImage(150, 100, platform::ImageOrientation::Right));
    EXPECT_EQ(Quovis::updateRegist(map), 1);
    auto server = login("mum@example.com", trickyPassword);
    const std::string babyId = server.value("/result/babylist/babyinfo/babyid");
    ASSERT_FALSE(babyId.empty());
    EXPECT_FALSE(server.value("/result/babylist/babyinfo/babypic").empty());
    EXPECT_EQ(AppStatus::singtonAppStatus()->BabyId(), babyId);
    EXPECT_EQ(userRow()[5], trickyNickname);
    EXPECT_EQ(AppStatus::singtonAppStatus()->int_BodyStatus(), 4);
    auto photo = platform::Image::load(BabyPhotoFile::path());
    ASSERT_TRUE(photo);
    // The picture was stored 150 x 100 and marked Right; turned upright it is 100 x 150, so
    // swapped sides show that the turn was made before saving.
    EXPECT_EQ(photo->pixelWidth(), 100);
    EXPECT_EQ(photo->pixelHeight(), 150);

    // With the baby id the same baby is updated, not a second one added.
    map.insert_or_assign("bbnickname", "乐乐");
    // Clears the photo left in the map by the first update; otherwise it would be sent again and
    // the check that the stored file stays would prove nothing.
    map.insert_or_assign("bbbabypic", "");
    map.insert_or_assign("age", "30");
    EXPECT_EQ(Quovis::updateRegist(map), 1);
    server = login("mum@example.com", trickyPassword);
    // Counts the entries, since a second baby could otherwise go unnoticed behind a single value.
    EXPECT_EQ(server.values("/result/babylist/babyinfo").size(), 1u);
    EXPECT_EQ(server.value("/result/babylist/babyinfo/nickname"), "乐乐");
    EXPECT_EQ(userRow()[7], "30");
    EXPECT_EQ(userRow()[12], "乐乐");
    EXPECT_EQ(userRow()[15], babyId);
    // No new photo: the stored one stays.
    photo = platform::Image::load(BabyPhotoFile::path());
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->pixelWidth(), 100);
}

TEST_F(AccountService, ARefusedUpdateOrBabyStepLeavesTheLocalProfileAsItWas)
{
    ASSERT_EQ(Quovis::registall(fullMap("mum@example.com", "mum", "F")), 1);
    const auto before = userRow();

    // The account server refuses the update (wrong password): no baby call, nothing written.
    Map refused = fullMap("mum@example.com", "mum", "F");
    // The parent's and the baby's nicknames are changed along with the password, so a write by
    // either step would be seen locally or in the server's answer.
    refused.insert_or_assign("password", "wrong");
    refused.insert_or_assign("nickname", "changed");
    refused.insert_or_assign("bbnickname", "changed");
    EXPECT_EQ(Quovis::updateRegist(refused), 0);
    EXPECT_EQ(userRow(), before);
    EXPECT_EQ(login("mum@example.com", trickyPassword).value("/result/babylist/babyinfo/nickname"), "宝宝");

    // The update is taken but the baby step fails (a baby id the server does not know): the
    // local profile keeps its values and the result is the baby step's code.
    AppStatus::singtonAppStatus()->setBabyId("999999");
    Map unknownBaby = fullMap("mum@example.com", "mum", "F");
    unknownBaby.insert_or_assign("nickname", "changed");
    EXPECT_EQ(Quovis::updateRegist(unknownBaby), 0);
    EXPECT_EQ(userRow(), before);
    EXPECT_EQ(UserPassword::stored(), trickyPassword);
}

TEST_F(AccountService, AFullRegistrationWhoseBabyIsRefusedKeepsTheAccountAndTheNextSaveAddsTheBaby)
{
    // The account server takes the account but refuses the baby (a nickname that is no UTF-8).
    Map map = fullMap("mum@example.com", "mum", "F");
    // The bytes FF and FE occur in no valid UTF-8 text.
    map.insert_or_assign("bbnickname", std::string("\xff\xfe"));
    EXPECT_EQ(Quovis::registall(map), 0);
    // The account exists although the call returned 0. Registering again would meet the address as
    // a duplicate, so the missing baby has to be added through updateRegist.
    ASSERT_EQ(userCount(), 1);
    auto row = userRow();
    EXPECT_EQ(row[5], trickyNickname);
    EXPECT_EQ(row[12], "") << "the refused baby is not stored";
    EXPECT_EQ(row[14], "");
    EXPECT_EQ(row[15], "");
    EXPECT_EQ(Quovis::UserType(), 1);
    EXPECT_NE(AppStatus::singtonAppStatus()->int_BodyStatus(), 4);

    // The wizard's next save goes through the profile update, which adds the baby now.
    map.insert_or_assign("bbnickname", "宝宝");
    EXPECT_EQ(Quovis::updateRegist(map), 1);
    row = userRow();
    EXPECT_EQ(row[12], "宝宝");
    EXPECT_FALSE(row[15].empty());
    // Exactly one baby shows that the refused attempt left none behind on the server.
    EXPECT_EQ(login("mum@example.com", trickyPassword).values("/result/babylist/babyinfo").size(), 1u);
    EXPECT_EQ(AppStatus::singtonAppStatus()->int_BodyStatus(), 4);
}

TEST_F(AccountService, TheDownloadedPhotoReplacesTheFileOnlyWhenItIsAPicture)
{
    Map map = fullMap("mum@example.com", "mum", "F");
    map.insert_or_assign("bbbabypic", solidImage(150, 150, platform::ImageOrientation::Up));
    ASSERT_EQ(Quovis::registall(map), 1);
    const std::string address = login("mum@example.com", trickyPassword).value("/result/babylist/babyinfo/babypic");
    ASSERT_FALSE(address.empty());

    // Registration has already written the chosen photo; removing it makes the file's return proof
    // of the download.
    std::filesystem::remove(BabyPhotoFile::path());
    Quovis::DownloadBadyPic(address);
    ASSERT_TRUE(std::filesystem::exists(BabyPhotoFile::path()));
    std::ifstream in(BabyPhotoFile::path(), std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto served = HttpUploadFileManager::HttpGet(address);
    ASSERT_TRUE(served);
    // Compared byte for byte with a second fetch, so the file must be kept as served, without
    // being encoded again.
    EXPECT_EQ(kept, std::string(served->begin(), served->end()));

    // A missing picture (empty body), the server's HTML page and no server at all keep it.
    for (const std::string& bad : { m_backend.accountBase() + "babypic/0123456789abcdef0123456789abcdef.jpg", m_backend.baseUrl(),
             std::string("http://127.0.0.1:9/x.jpg") }) {
        // The same good file stands through all three attempts, so each one must leave it
        // unchanged.
        Quovis::DownloadBadyPic(bad);
        std::ifstream again(BabyPhotoFile::path(), std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), kept) << bad;
    }
}

TEST_F(AccountService, NoLogLineHoldsThePassword)
{
    // Nothing registered before: the calls themselves must keep the password out.
    platform::Log::clearSecrets();
    const auto logFile = m_home.path() / "debug.log";
    platform::Log::setFile(logFile);
    ASSERT_EQ(Quovis::registall(fullMap("mum@example.com", "mum", "F")), 1);
    // Covers the update path as well, where the password is sent again and the baby already has an
    // id.
    ASSERT_EQ(Quovis::updateRegist(fullMap("mum@example.com", "mum", "M")), 1);
    // Detaches the log from the file before it is read back.
    platform::Log::setFile({});

    std::ifstream in(logFile);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Proves that the calls were logged at all; an empty log would pass the two checks below.
    EXPECT_NE(log.find("addbaby.action"), std::string::npos);
    EXPECT_EQ(log.find(trickyPassword), std::string::npos);
    // In a query the password travels percent-encoded, a form that a search for the plain text
    // would miss.
    EXPECT_EQ(log.find(HttpUploadFileManager::percentEncode(trickyPassword)), std::string::npos);
}

}
