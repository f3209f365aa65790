/*
 * Checks the registration draft from its input rules to the two forms in which it leaves the
 * device: the keyed map for the account service and the positional list for the check-up profile.
 * Most tests start from one complete draft, change a field or two and compare the outcome, so a
 * failure points at the changed field. The test of stored data goes the other way and fills a
 * draft from the sandbox database and the stored password. The fixture initialises AppStatus again
 * for each test because that object is shared by the whole process.
 */
#include "app/model/account/RegistrationDraft.h"

#include "app/model/core/AppStatus.h"
#include "app/model/core/UserPassword.h"
#include "tests/app/model/core/SandboxDatabase.h"

#include "platform/graphics/Image.h"

#include <functional>

using velnor::test::SandboxDatabase;

namespace {

using Draft = RegistrationDraft;
using Problem = Draft::Problem;
using Field = Draft::Field;

// A draft every page of which passes its checks.
Draft complete()
{
    Draft d;
    // The values are, in order, sex, user name, nickname, age, mobile, e-mail, password and the
    // repeated password.
    d.parent = { "F", "小红", "小红妈", "28", "13800138000", "mama@example.cn", "secret1", "secret1" };
    d.baby.name = "豆豆";
    d.baby.birthday = "2026-06-01";
    d.baby.sex = "女";
    d.partner.name = "大明";
    d.partner.sex = "男";
    d.partner.mobile = "13900139000";
    d.checkup.hospital = "协和医院";
    d.checkup.dates[0] = "2026-12-20";
    return d;
}

// Missing keys and images become marker strings, so an expected "" is met only by a text entry
// that is present and empty, as bbbabypic is without a photo.
std::string text(const Quovis::RegistrationMap& map, const std::string& key)
{
    auto it = map.find(key);
    return it == map.end() ? "(missing)" : it->second.kind() == HttpParameter::Kind::Text ? it->second.text() : "(image)";
}

class RegistrationDraftTest : public SandboxDatabase {
protected:
    void SetUp() override
    {
        SandboxDatabase::SetUp();
        AppStatus::singtonAppStatus()->init();
    }
};

}

// Cases with two faults fix the order of the checks: a bad mobile number is named before a bad
// age, and a bad age before a missing user name. An empty mobile number counts as Incomplete and
// not as MobileNumber, so the number check has to let empty text through to the later check for
// missing answers.
TEST_F(RegistrationDraftTest, EachPagesChecksRunInTableOrderAndTheFirstFailureIsNamed)
{
    struct Case {
        Draft::Page page;
        std::function<void(Draft&)> change;
        std::optional<Problem> problem;
    };
    using Page = Draft::Page;
    const Case cases[] = {
        { Page::Parent, [](Draft&) {}, std::nullopt },
        { Page::Parent, [](Draft& d) { d.parent.mobile = "138a"; d.parent.age = "2x"; }, Problem::MobileNumber },
        { Page::Parent, [](Draft& d) { d.parent.age = "2x"; d.parent.userName.clear(); }, Problem::Age },
        { Page::Parent, [](Draft& d) { d.parent.mobile.clear(); }, Problem::Incomplete },
        { Page::Parent, [](Draft& d) { d.parent.passwordAgain.clear(); }, Problem::Incomplete },
        { Page::Parent, [](Draft& d) { d.parent.passwordAgain = "secret2"; }, Problem::PasswordsDiffer },
        { Page::Baby, [](Draft&) {}, std::nullopt },
        { Page::Baby, [](Draft& d) { d.baby.birthday.clear(); }, Problem::Incomplete },
        { Page::Baby, [](Draft& d) { d.baby.photo = nullptr; }, std::nullopt },
        { Page::Partner, [](Draft& d) { d.partner.mobile = "139-0"; d.partner.name.clear(); }, Problem::MobileNumber },
        { Page::Partner, [](Draft& d) { d.partner.sex.clear(); }, Problem::Incomplete },
        // The check-up page takes anything, empty entries included.
        { Page::Checkup, [](Draft& d) { d.checkup = {}; }, std::nullopt },
        // A page judges only its own part.
        { Page::Partner, [](Draft& d) { d.parent.mobile = "x"; }, std::nullopt },
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case changes a fresh draft, so no fault carries over into the next one.
        Draft d = complete();
        c.change(d);
        EXPECT_EQ(d.firstProblem(c.page), c.problem) << "case " << n++;
    }
    // Three faults are set at once. Asking about one field must name only that field's own
    // problem, whatever is wrong in the others, and a field without a number check gives none.
    Draft typing = complete();
    typing.parent.age = "2x";
    typing.parent.userName.clear();
    typing.parent.mobile = "138-0013";
    EXPECT_EQ(typing.numberProblem(Field::Age), Problem::Age) << "a Return runs the number checks of its field only";
    EXPECT_EQ(typing.numberProblem(Field::Mobile), Problem::MobileNumber);
    EXPECT_FALSE(typing.numberProblem(Field::Nickname));
    typing.parent.age = "28";
    EXPECT_FALSE(typing.numberProblem(Field::Age));
}

TEST_F(RegistrationDraftTest, TheRegistrationMapCarriesEveryAnswerUnderTheAccountServicesKeys)
{
    Draft d = complete();
    // The flag is sent inverted: reminders off becomes isiphoneuser "Y", and reminders on becomes
    // "N".
    d.partner.smsReminders = false;
    const Quovis::RegistrationMap map = d.registrationMap();
    const std::map<std::string, std::string> expected {
        { "sex", "F" }, { "username", "小红" }, { "nickname", "小红妈" }, { "age", "28" }, { "mobile", "13800138000" },
        { "email", "mama@example.cn" }, { "password", "secret1" }, { "recode", "secret1" }, { "bbnickname", "豆豆" },
        { "bbbirthday", "2026-06-01" }, { "bbsex", "女" }, { "bbbabypic", "" }, { "parentnickname", "大明" }, { "parentsex", "男" },
        { "parentmobile", "13900139000" }, { "isiphoneuser", "Y" },
    };
    // Comparing the sizes catches an additional key, which the loop over the expected keys would
    // not notice.
    EXPECT_EQ(map.size(), expected.size());
    for (const auto& [key, value] : expected)
        EXPECT_EQ(text(map, key), value) << key;

    d.partner.smsReminders = true;
    // The picture is deliberately not square: 300 by 600 has to come out as 150 by 150, so both
    // the shape and the size are seen to change.
    d.baby.photo = platform::Image::create(300, 600);
    const Quovis::RegistrationMap withPhoto = d.registrationMap();
    EXPECT_EQ(text(withPhoto, "isiphoneuser"), "N");
    const auto square = withPhoto.at("bbbabypic").image();
    ASSERT_TRUE(square);
    EXPECT_EQ(square->pixelWidth(), 150);
    EXPECT_EQ(square->pixelHeight(), 150);
}

TEST_F(RegistrationDraftTest, ADraftStartsFromTheStoredProfileAndCheckUpProfile)
{
    // The database exists but holds no user yet, so the first draft shows the defaults: sex "M",
    // an empty e-mail and reminders switched on.
    createDatabase();
    Draft empty = Draft::fromStored();
    EXPECT_EQ(empty.parent.sex, "M");
    EXPECT_EQ(empty.parent.email, "");
    EXPECT_TRUE(empty.partner.smsReminders) << "a new partner gets the reminders";

    // The check-up row is updated and not inserted, so the test relies on a new database already
    // having one. The stored 'Y' in pIsiphoneuser must read back as reminders off, the reverse of
    // the mapping used for sending.
    sql("INSERT INTO User (uId, uName, uEmail, uSex, uAge, pNickname, pIsiphoneuser, bNickname, bBirthday, bSex) "
        "VALUES ('7', '小红', 'mama@example.cn', 'F', '28', '大明', 'Y', '豆豆', '2026-06-01', '女');"
        "UPDATE BodyCheck SET Hospital = '协和医院', Doctor = '王医生', InitialCheckup = '2026-12-20', RCheckup_7th = '2027-06-01';");
    // The password is stored separately from the User row, and fromStored() puts it in both
    // password fields, so an unchanged draft does not fail with PasswordsDiffer.
    ASSERT_TRUE(UserPassword::store("secret1"));
    Draft stored = Draft::fromStored();
    EXPECT_EQ(stored.parent.sex, "F");
    EXPECT_EQ(stored.parent.userName, "小红");
    EXPECT_EQ(stored.parent.email, "mama@example.cn");
    EXPECT_EQ(stored.parent.password, "secret1");
    EXPECT_EQ(stored.parent.passwordAgain, "secret1");
    EXPECT_EQ(stored.baby.birthday, "2026-06-01");
    EXPECT_EQ(stored.partner.name, "大明");
    EXPECT_FALSE(stored.partner.smsReminders) << "the partner's stored choice";
    EXPECT_EQ(stored.checkup.hospital, "协和医院");
    EXPECT_EQ(stored.checkup.doctor, "王医生");
    // InitialCheckup is the first date and RCheckup_7th the last, which shows that the columns are
    // read in order.
    EXPECT_EQ(stored.checkup.dates.front(), "2026-12-20");
    EXPECT_EQ(stored.checkup.dates.back(), "2027-06-01");
}

TEST_F(RegistrationDraftTest, TheCheckUpProfileListsTheEntriesThenTheAccountAndBothParents)
{
    const Draft d = complete();
    // The list has no keys, so position alone gives an entry its meaning. Answers left blank stay
    // as empty strings; dropping one would shift every later entry, such as the e-mail in eleventh
    // place.
    const std::vector<std::string> list = d.checkupProfile("mama@example.cn", "device-1", "ab12");
    const std::vector<std::string> expected { "协和医院", "", "2026-12-20", "", "", "", "", "", "", "", "mama@example.cn", "device-1", "F",
        "ab12", "小红妈", "13800138000", "男", "大明", "13900139000", "2026-06-01" };
    EXPECT_EQ(list, expected);
}

// Ages are judged by range as well as by digits: 12 and 28 pass, while 0, 11, 100 and 999 are
// refused. The e-mail cases cover an inner blank, a missing or doubled @, nothing before the @, a
// domain without a dot, and a dot at the end.
TEST_F(RegistrationDraftTest, TheParentsPageTakesOnlyAnEmailALoginPasswordAndAnAgeThatCanBeSent)
{
    struct Case {
        const char* email;
        const char* password;
        const char* age;
        std::optional<Problem> problem;
    } cases[] = {
        { "mama@example.cn", "secret1", "28", std::nullopt },
        { "  mama@example.cn ", "secret1", "28", std::nullopt }, // the blanks at the ends go
        { "Mama.Li@mail.example.cn", "secret1", "12", std::nullopt },
        { "ma ma@example.cn", "secret1", "28", Problem::Email },
        { "notanemail", "secret1", "28", Problem::Email },
        { "mama@example", "secret1", "28", Problem::Email },
        { "mama@@example.cn", "secret1", "28", Problem::Email },
        { "@example.cn", "secret1", "28", Problem::Email },
        { "mama@example.cn.", "secret1", "28", Problem::Email },
        { "mama@example.cn", "sec ret", "28", Problem::PasswordSpaces },
        { "mama@example.cn", "secret1", "0", Problem::Age },
        { "mama@example.cn", "secret1", "999", Problem::Age },
        { "mama@example.cn", "secret1", "11", Problem::Age },
        { "mama@example.cn", "secret1", "100", Problem::Age },
    };
    for (const Case& c : cases) {
        Draft d = complete();
        d.parent.email = c.email;
        // Both password fields get the same text, so PasswordsDiffer cannot hide the problem a
        // case is about.
        d.parent.password = d.parent.passwordAgain = c.password;
        d.parent.age = c.age;
        EXPECT_EQ(d.firstProblem(Draft::Page::Parent), c.problem) << "'" << c.email << "' '" << c.password << "' " << c.age;
    }
}

TEST_F(RegistrationDraftTest, TheEmailIsSentWithoutTheBlanksAroundIt)
{
    Draft d = complete();
    // The last character is the ideographic space that Chinese keyboards type. It takes three
    // bytes in UTF-8, so trimming ASCII blanks alone would leave it in the address.
    d.parent.email = " \tmama@example.cn\u3000";
    EXPECT_EQ(text(d.registrationMap(), "email"), "mama@example.cn");
}
