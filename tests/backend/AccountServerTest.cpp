/*
 * Drives the account endpoints of a running backend over HTTP: registration, login, profile and
 * baby updates, the video list and the files served beside them. Account queries go out as GET
 * requests with encoded values, babies as posted forms, and the XML answers are read by path and
 * compared mostly by their result code. The fixture gives each test a fresh backend with one
 * account, kEmail with user name mum, so a test may change it freely. Within a test the steps
 * build on one another: later expectations rest on what earlier requests stored or failed to
 * store.
 */
#include "tests/backend/BackendFixture.h"

#include "backend/server/PasswordHasher.h"
#include "backend/store/Stores.h"

#include <sodium.h>

#include <cstring>

namespace velnor::test {

namespace {

// The login answer read as the app reads it: line breaks and tabs removed, double spaces
// halved, then split at every double quote.
std::vector<std::string> loginPieces(const std::string& body)
{
    std::string text;
    for (char c : body) {
        if (c != '\r' && c != '\n' && c != '\t')
            text += c;
    }
    // One empty piece to begin with keeps back() valid before the first quote, so n quotes give n
    // + 1 pieces. The text a="1"b="x" splits into a=, 1, b=, x and an empty last piece: the odd
    // indexes hold the quoted values.
    std::vector<std::string> pieces(1);
    for (char c : text) {
        if (c == '"')
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    return pieces;
}

std::string query(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    std::string out;
    // The first pair is led by ? and the later ones by &; an empty list gives an empty string.
    // Names go in as written and only values are encoded, which kPassword needs: its & and # would
    // otherwise cut the value short.
    for (const auto& [name, value] : pairs)
        out += (out.empty() ? "?" : "&") + name + "=" + TestClient::encode(value);
    return out;
}

}

class AccountServerTest : public BackendFixture {
protected:
    TestClient::Reply account(const std::string& pathAndQuery) { return client.get(backend->accountBase() + pathAndQuery); }

    TestClient::Reply login(const std::string& email, const std::string& password)
    {
        return account("userinfo.action" + query({{"email", email}, {"password", password}}));
    }

    // Tests overwrite entries of this list by position: 1 is the password, 2 the user name, 4 the
    // nickname. An entry added before those would shift them and change the wrong field. The
    // nicknames hold <, & and double quotes so that the round trip also covers XML escaping.
    std::vector<std::pair<std::string, std::string>> fullProfile(const std::string& email, const std::string& username)
    {
        return {{"email", email}, {"password", "pw"}, {"username", username}, {"mobile", "13800000000"},
            {"nickname", "<小&明>"}, {"sex", "M"}, {"age", "30"}, {"parent", "Mum"}, {"parentnickname", "\"阿花\""},
            {"parentsex", "F"}, {"parentmobile", "13900000000"}, {"isiphoneuser", "Y"}};
    }
};

TEST_F(AccountServerTest, RegistrationGivesCodeTwoForATakenEmailAndThreeForATakenUserName)
{
    struct Case {
        const char* email;
        const char* username;
        // The code expected from reg.action. Each taken row clashes in one field only: kEmail
        // comes with a free user name, and mum, which the fixture's account holds, with a free
        // e-mail.
        int code;
    } cases[] = {
        {"dad@example.com", "dad", 1},
        {kEmail, "someone", 2},
        {"other@example.com", "mum", 3},
        {"", "nobody", 0},
    };
    for (const auto& c : cases) {
        auto reply = account("reg.action"
            + query({{"nickname", c.username}, {"email", c.email}, {"password", "pw"}, {"username", c.username}, {"mobile", ""}}));
        XmlAnswer answer(reply.body);
        ASSERT_TRUE(answer.wellFormed()) << reply.body;
        EXPECT_EQ(answer.value("/result/@code"), std::to_string(c.code)) << c.email;
        if (c.code == 1) {
            EXPECT_FALSE(answer.value("/result/userinfo/userid").empty());
        }
    }
}

// An e-mail names one account however its letters are cased and whatever blanks surround it;
// answers give it as it was registered.
TEST_F(AccountServerTest, AnEmailNamesOneAccountWhateverItsCaseAndBlanks)
{
    // Blanks and tabs are tried on either side, alone and together with changed case. The user
    // name "other" is free, so code 2 can come from the e-mail alone.
    for (const char* variant : {"MUM@EXAMPLE.COM", " mum@example.com", "Mum@Example.com\t", "\tmum@example.COM "}) {
        auto reply = account("reg.action"
            + query({{"nickname", "x"}, {"email", variant}, {"password", "pw"}, {"username", "other"}, {"mobile", ""}}));
        EXPECT_EQ(XmlAnswer(reply.body).value("/result/@code"), "2") << "[" << variant << "] is taken";

        XmlAnswer answer(login(variant, kPassword).body);
        EXPECT_EQ(answer.value("/result/@code"), "1") << variant;
        EXPECT_EQ(answer.value("/result/userinfo/email"), kEmail) << variant;

        // The same RecordID is uploaded under four spellings of the e-mail. The download below,
        // asked for with kEmail, must give a single record 1, so the four uploads ended in one
        // account and one row.
        FormParts row {{"Event", "F"}, {"RecordID", "1"}, {"UserID", variant}, {"Date", "2011-06-10"}, {"Time", "08:00"},
            {"Volume", "120"}, {"FoodType", "1"}, {"Content", "喂奶"}, {"Action", "A"}};
        EXPECT_EQ(XmlAnswer(data("UploadBabyActivity.php", row).body).dataCode(), 1) << variant;
    }
    XmlAnswer download(data("DownloadBabyActivities.php", {{"UserID", kEmail}, {"Date", "0000-00-00"}}).body);
    EXPECT_EQ(download.values("/Response/Feeding/RecordID"), std::vector<std::string> {"1"});

    // Registration drops the blanks around the e-mail but keeps its capitals, and a login in small
    // letters still gets the registered spelling back.
    auto registered = account("reg.action"
        + query({{"nickname", "dad"}, {"email", " Dad@Example.com "}, {"password", "pw"}, {"username", "dad"}, {"mobile", ""}}));
    EXPECT_EQ(XmlAnswer(registered.body).value("/result/userinfo/email"), "Dad@Example.com");
    EXPECT_EQ(XmlAnswer(login("dad@example.com", "pw").body).value("/result/userinfo/email"), "Dad@Example.com");
    // From a login, code 2 means refused; from reg.action above it means that the e-mail is taken.
    EXPECT_EQ(XmlAnswer(login("DAD@EXAMPLE.COM", "wrong").body).value("/result/@code"), "2");
}

TEST_F(AccountServerTest, LoginAnswerGivesCodeAndTypeAsPiecesFiveAndSeven)
{
    auto pieces = loginPieces(login(kEmail, kPassword).body);
    // Asserted because indexing past the end of the vector is undefined. Pieces 5 and 7 are the
    // third and fourth quoted values of the answer.
    ASSERT_GE(pieces.size(), 8u);
    EXPECT_EQ(pieces[5], "1");
    EXPECT_EQ(pieces[7], "normal");

    // A wrong password and an unknown e-mail get the same code, so the code does not tell which of
    // the two was wrong.
    for (auto [email, password] : {std::pair {kEmail, "wrong"}, std::pair {"nobody@example.com", kPassword}}) {
        auto refused = loginPieces(login(email, password).body);
        ASSERT_GE(refused.size(), 6u);
        EXPECT_EQ(refused[5], "2") << email;
    }
}

// An account whose password was hashed with the parameters of before logs in as ever, and its
// hash is made anew with today's at that login; a wrong password changes nothing.
TEST_F(AccountServerTest, AHashOfBeforeIsMadeAnewAtTheNextLogin)
{
    const backend::DatabaseChoice database {backend->dataDir(), backend->databaseUrl()};
    // Opens its own stores at each call and closes them on return. The calls below are made only
    // while the backend is stopped, because one SQLite file serves one process. It dereferences
    // the lookup without a check, so the account must exist.
    auto storedHash = [&] { return backend::Stores(database).accounts.findByEmail(kEmail)->passwordHash; };
    backend->stop();
    {
        // The block closes these stores before storedHash opens the database again and before the
        // backend restarts.
        backend::Stores stores(database);
        char before[crypto_pwhash_STRBYTES];
        // The interactive limits of libsodium ask for 64 MiB, written as m=65536 in the hash,
        // where today's hashes have m=19456. crypto_pwhash_str returns 0 on success and can fail
        // when that memory is not to be had.
        ASSERT_EQ(crypto_pwhash_str(before, kPassword, std::strlen(kPassword), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                      crypto_pwhash_MEMLIMIT_INTERACTIVE), 0);
        stores.accounts.setPasswordHash(kEmail, before);
    }
    const std::string before = storedHash();
    // Without this the test could pass on a hash that was never due for renewal.
    ASSERT_TRUE(backend::PasswordHasher::needsRehash(before));
    backend->restart();

    EXPECT_EQ(XmlAnswer(login(kEmail, "wrong").body).value("/result/@code"), "2");
    // Stopped again so that the file can be read; the refused login must have left the hash as it
    // was, to the letter.
    backend->stop();
    EXPECT_EQ(storedHash(), before);
    backend->restart();

    EXPECT_EQ(XmlAnswer(login(kEmail, kPassword).body).value("/result/@code"), "1");
    backend->stop();
    const std::string after = storedHash();
    // rfind with position 0 tries the start of the string only, so a result of 0 means "begins
    // with". m counts KiB: 19456 is 19 MiB.
    EXPECT_EQ(after.rfind("$argon2id$v=19$m=19456,t=2,p=1$", 0), 0u) << after;
    backend->restart();
    // Checks that the new hash was made from the same password, not just with the right
    // parameters.
    EXPECT_EQ(XmlAnswer(login(kEmail, kPassword).body).value("/result/@code"), "1");
}

TEST_F(AccountServerTest, FullRegistrationAndBabyComeBackAtLogin)
{
    auto profile = fullProfile("papa@example.com", "papa");
    ASSERT_EQ(XmlAnswer(account("reg.action" + query(profile)).body).value("/result/@code"), "1");

    std::string photo = jpeg("baby photo bytes");
    // The update below overwrites its own list by position, where 1 is the password, 5 the babyid
    // and 6 the babypic; this list has no babyid, so its positions differ.
    FormParts baby {{"email", "papa@example.com"}, {"password", "pw"}, {"birthday", "2011-06-01"}, {"sex", "F"},
        {"nickname", "豆豆 & <朵朵>"}, {"babypic", photo, "babypic"}};
    XmlAnswer added(client.postForm(backend->accountBase() + "addbaby.action", baby).body);
    ASSERT_EQ(added.value("/result/@code"), "1");
    std::string babyId = added.value("/result/babyinfo/babyid");
    ASSERT_FALSE(babyId.empty());

    XmlAnswer answer(login("papa@example.com", "pw").body);
    EXPECT_EQ(answer.value("/result/userinfo/nickname"), "<小&明>");
    EXPECT_EQ(answer.value("/result/userinfo/sex"), "M");
    EXPECT_EQ(answer.value("/result/userinfo/age"), "30");
    EXPECT_EQ(answer.value("/result/parent/nickname"), "\"阿花\"");
    EXPECT_EQ(answer.value("/result/parent/mobile"), "13900000000");
    EXPECT_EQ(answer.value("/result/babylist/babyinfo/babyid"), babyId);
    EXPECT_EQ(answer.value("/result/babylist/babyinfo/nickname"), "豆豆 & <朵朵>");
    EXPECT_EQ(answer.value("/result/babylist/babyinfo/birthday"), "2011-06-01");
    std::string pictureUrl = answer.value("/result/babylist/babyinfo/babypic");
    // Asserted first, as the next step fetches this address and expects the very bytes that were
    // uploaded.
    ASSERT_EQ(pictureUrl.rfind(backend->accountBase() + "babypic/", 0), 0u) << pictureUrl;
    auto picture = client.get(pictureUrl);
    EXPECT_EQ(picture.status, 200);
    EXPECT_EQ(picture.body, photo);

    // An update with a text part keeps the photo; a wrong baby id or password is refused.
    FormParts update {{"email", "papa@example.com"}, {"password", "pw"}, {"birthday", "2011-06-02"}, {"sex", "F"},
        {"nickname", "豆豆"}, {"babyid", babyId}, {"babypic", ""}};
    EXPECT_EQ(XmlAnswer(client.postForm(backend->accountBase() + "updatebaby.action", update).body).value("/result/@code"), "1");
    update[5].value = "999";
    EXPECT_EQ(XmlAnswer(client.postForm(backend->accountBase() + "updatebaby.action", update).body).value("/result/@code"), "0");
    // A refused update leaves no photo file behind.
    auto pictures = [&] {
        // A directory_iterator can be walked only once, so each call opens the folder anew and
        // counts what is there at that moment.
        auto files = std::filesystem::directory_iterator(backend->dataDir() / "babypic");
        return std::distance(begin(files), end(files));
    };
    auto before = pictures();
    FormParts refusedWithPhoto = update;
    refusedWithPhoto[6] = {"babypic", jpeg("another photo"), "babypic"};
    EXPECT_EQ(XmlAnswer(client.postForm(backend->accountBase() + "updatebaby.action", refusedWithPhoto).body).value("/result/@code"), "0");
    EXPECT_EQ(pictures(), before);
    // The right baby id is put back so that the password alone is wrong in the last refusal.
    update[5].value = babyId;
    update[1].value = "not the password";
    EXPECT_EQ(XmlAnswer(client.postForm(backend->accountBase() + "updatebaby.action", update).body).value("/result/@code"), "0");

    // The overview page shows the account with every value escaped.
    auto overview = client.get(backend->baseUrl()).body;
    EXPECT_NE(overview.find("&lt;小&amp;明&gt;"), std::string::npos);
    EXPECT_EQ(overview.find("<小&明>"), std::string::npos);
    EXPECT_EQ(overview.find("$argon2id$"), std::string::npos);

    // The date comes from the one accepted update, and the unchanged address shows that neither
    // the empty text part nor the refused photo replaced the picture.
    XmlAnswer after(login("papa@example.com", "pw").body);
    EXPECT_EQ(after.value("/result/babylist/babyinfo/birthday"), "2011-06-02");
    EXPECT_EQ(after.value("/result/babylist/babyinfo/babypic"), pictureUrl);
}

TEST_F(AccountServerTest, ProfileUpdateNeedsThePasswordAndAFreeUserName)
{
    // The account keeps its own user name mum in the first update, which must not count as taken
    // by another.
    auto profile = fullProfile(kEmail, "mum");
    profile[1].second = kPassword;
    profile[4].second = "新昵称";
    EXPECT_EQ(XmlAnswer(account("updateinfo.action" + query(profile)).body).value("/result/@code"), "1");
    EXPECT_EQ(XmlAnswer(login(kEmail, kPassword).body).value("/result/userinfo/nickname"), "新昵称");

    ASSERT_EQ(backend->registerAccount("dad@example.com", "pw", "dad"), 1);
    profile[2].second = "dad";
    EXPECT_EQ(XmlAnswer(account("updateinfo.action" + query(profile)).body).value("/result/@code"), "3");
    // Back to its own user name, so that code 0 can only come from the wrong password. The last
    // login then shows that the nickname sent with it was not stored.
    profile[2].second = "mum";
    profile[1].second = "guess";
    profile[4].second = "入侵者";
    EXPECT_EQ(XmlAnswer(account("updateinfo.action" + query(profile)).body).value("/result/@code"), "0");
    EXPECT_EQ(XmlAnswer(login(kEmail, kPassword).body).value("/result/userinfo/nickname"), "新昵称");
}

TEST_F(AccountServerTest, BabyPhotoThatIsNoJpegIsRefused)
{
    // The content lacks the bytes FF D8 that a JPEG starts with. The refusal must also leave no
    // baby behind, which the empty list at login shows.
    FormParts baby {{"email", kEmail}, {"password", kPassword}, {"birthday", "2011-06-01"}, {"sex", "F"},
        {"nickname", "豆豆"}, {"babypic", "GIF89a not a jpeg", "babypic"}};
    EXPECT_EQ(XmlAnswer(client.postForm(backend->accountBase() + "addbaby.action", baby).body).value("/result/@code"), "0");
    EXPECT_TRUE(XmlAnswer(login(kEmail, kPassword).body).values("/result/babylist/babyinfo").empty());
}

TEST_F(AccountServerTest, VideoListNamesFilesTheServerServes)
{
    XmlAnswer list(account("video.action?pagenum=1&pagesize=200").body);
    auto titles = list.values("/result/videolist/videoinfo/title");
    auto thumbnails = list.values("/result/videolist/videoinfo/graphic");
    auto videos = list.values("/result/videolist/videoinfo/mp4");
    ASSERT_FALSE(titles.empty());
    // The three lists are matched by index in the loop, so a video lacking one of its parts would
    // pair the wrong files or read past the end.
    ASSERT_EQ(thumbnails.size(), titles.size());
    ASSERT_EQ(videos.size(), titles.size());
    for (size_t i = 0; i < titles.size(); ++i) {
        auto thumbnail = client.get(thumbnails[i]);
        EXPECT_EQ(thumbnail.status, 200) << thumbnails[i];
        EXPECT_EQ(thumbnail.body.substr(0, 2), "\xFF\xD8");
        auto video = client.get(videos[i]);
        EXPECT_EQ(video.status, 200) << videos[i];
        // An MP4 file starts with a box: four bytes of length, then four of type, which is ftyp
        // for the first one.
        EXPECT_EQ(video.body.substr(4, 4), "ftyp");
    }
    // 200 is the largest page size accepted, as the request above shows; one more is refused.
    EXPECT_EQ(XmlAnswer(account("video.action?pagenum=1&pagesize=201").body).value("/result/@code"), "0");
}

TEST_F(AccountServerTest, NoFileIsServedFromOutsideTheMediaFolders)
{
    // The separators and dots are percent-encoded, so the climb appears only once the path is
    // decoded: ..%2F..%2F becomes ../../, two folders up. The last two paths do not climb at all
    // and name files that must not be served or found.
    for (std::string path : {"mobile/babypic/..%2F..%2Fbackend.sqlite", "mobile/video/..%2Fbackend.sqlite",
             "mobile/video/%2e%2e/%2e%2e/bin/velnor-backend", "mobile/babypic/weibo-consumer.ini",
             "mobile/babypic/00000000000000000000000000000000.jpg"}) {
        auto reply = client.get(backend->baseUrl() + path);
        // The refusal has to be a client error: a 500 would fail the test just as a 200 would.
        EXPECT_GE(reply.status, 400) << path;
        EXPECT_LT(reply.status, 500) << path;
        EXPECT_EQ(reply.body.find("consumer_secret"), std::string::npos);
    }
}

}
