/*
 * Logs an account in and keeps its user on the device. The answer of the account server is read
 * twice, first as pieces for the result code and then as a parsed document for the profile. Only a
 * document that names a user reaches storeUser, where readProfile fills AppStatus and returns the
 * same values for the User row, while the password goes to the credential store. Finally AppStatus
 * reads the row back, so the order of fetch, store and reload matters.
 */
#include "app/account/LoginExchange.h"

#include "app/Support/HttpUploadFileManager.h"
#include "app/core/AppStatus.h"
#include "app/core/Database.h"
#include "app/core/Settings.h"
#include "app/core/UserPassword.h"
#include "app/server/AnswerDocument.h"
#include "app/server/LoginAnswer.h"
#include "app/server/Quovis.h"

#include "platform/base/Log.h"

#include <functional>
#include <vector>

namespace {

// The profile values of a successful answer, in the order they are set on AppStatus.
struct ProfileValues {
    std::string uId, UName, UNick, UMail, UMobile, UAge, UserSex, CNick, CSex, CMobile;
    std::string babyPic, BNick, BabyId, BSex, BAllergic, BBirthDay;
};

// The string value of the last node the path matches; empty when none does.
std::string lastValue(const AnswerDocument& answer, const std::string& path)
{
    // A path can match several nodes; with two babyinfo nodes the value listed last is taken.
    const std::vector<std::string> values = answer.values(path);
    return values.empty() ? std::string() : values.back();
}

// Sets AppStatus as it reads, before anything is stored. A node missing from the answer gives an
// empty text, which replaces the earlier value in AppStatus too.
ProfileValues readProfile(const AnswerDocument& answer)
{
    auto status = AppStatus::singtonAppStatus();
    ProfileValues v;
    // Ties one path to the field that storeUser binds and to the AppStatus setter, so both receive
    // the same text.
    struct Row {
        const char* path;
        std::string ProfileValues::*field;
        void (AppStatus::*set)(const std::string&);
    };
    const Row before[] = {
        { "/result/userinfo/userid", &ProfileValues::uId, &AppStatus::setUId },
        { "/result/userinfo/username", &ProfileValues::UName, &AppStatus::setUName },
        { "/result/userinfo/nickname", &ProfileValues::UNick, &AppStatus::setUNick },
        { "/result/userinfo/email", &ProfileValues::UMail, &AppStatus::setUMail },
        { "/result/userinfo/mobile", &ProfileValues::UMobile, &AppStatus::setUMobile },
        { "/result/userinfo/age", &ProfileValues::UAge, &AppStatus::setUAge },
        { "/result/userinfo/sex", &ProfileValues::UserSex, &AppStatus::setUserSex },
        { "/result/parent/nickname", &ProfileValues::CNick, &AppStatus::setCNick },
        { "/result/parent/sex", &ProfileValues::CSex, &AppStatus::setCSex },
        { "/result/parent/mobile", &ProfileValues::CMobile, &AppStatus::setCMobile },
    };
    for (const Row& row : before) {
        v.*row.field = lastValue(answer, row.path);
        (status.get()->*row.set)(v.*row.field);
    }
    // The baby picture comes between the partner and the baby's details.
    v.babyPic = lastValue(answer, "/result/babylist/babyinfo/babypic");
    // Without a picture in the answer nothing is downloaded and the photo name in AppStatus stays
    // as it was.
    if (!v.babyPic.empty()) {
        Quovis::DownloadBadyPic(v.babyPic);
        status->setBPhoto("babyPic.jpg");
    }
    const Row after[] = {
        { "/result/babylist/babyinfo/nickname", &ProfileValues::BNick, &AppStatus::setBNick },
        { "/result/babylist/babyinfo/babyid", &ProfileValues::BabyId, &AppStatus::setBabyId },
        { "/result/babylist/babyinfo/sex", &ProfileValues::BSex, &AppStatus::setBSex },
        { "/result/babylist/babyinfo/allergic", &ProfileValues::BAllergic, &AppStatus::setBAllergic },
        { "/result/babylist/babyinfo/birthday", &ProfileValues::BBirthDay, &AppStatus::setBBirthDay },
    };
    for (const Row& row : after) {
        v.*row.field = lastValue(answer, row.path);
        (status.get()->*row.set)(v.*row.field);
    }
    return v;
}

}

// A code outside 0 to 2 gives an empty text.
std::string LoginExchange::resultMessage(int code)
{
    switch (code) {
    case 0:
        return "登录失败";
    case 1:
        return "登录成功";
    case 2:
        return "用户名或密码错误";
    default:
        return {};
    }
}

// A caller has to look at three things in turn: whether the server answered, which code it gave,
// and whether the user could be stored. Code 1 stays in place when only the storing fails.
LoginExchange::Outcome LoginExchange::run(const std::string& email, const std::string& password)
{
    Outcome outcome;
    // The address carries the password, so neither it nor the password may reach the log.
    platform::Log::addSecret(password);
    platform::Log::debug("account server: GET userinfo.action");
    const auto body = HttpUploadFileManager::HttpGet(Settings::shared().accountServerBase() + "userinfo.action?"
        + HttpUploadFileManager::buildQuery({ { "email", email }, { "password", password } }));
    const LoginAnswer answer = LoginAnswer::read(body);
    // Fewer than six pieces do not count as an answer: five return here with the outcome
    // untouched, six go on to the code.
    if (answer.pieces().size() < 6)
        return outcome;
    outcome.answered = true;
    outcome.code = answer.code();
    platform::Log::info("userinfo.action answered code " + std::to_string(outcome.code));
    if (outcome.code != 1)
        return outcome;

    // The pieces may read code 1 from a cut answer, a page with a document type or one that
    // names no account: without a user to store such an answer is a failed login, since every
    // later data-server call would go out with an empty identity.
    auto document = std::make_shared<AnswerDocument>(AnswerDocument::parse(body));
    // The user is recognised by the email node, not by userid. Setting the code back to 0 makes
    // resultMessage report a failed login.
    if (!document->isValid() || !Quovis::isUsableUserId(lastValue(*document, "/result/userinfo/email"))) {
        platform::Log::error("userinfo.action: code 1 without a readable user; the login failed");
        outcome.code = 0;
        return outcome;
    }
    auto status = AppStatus::singtonAppStatus();
    // The type is optional in the answer; without one AppStatus keeps the type it had. The reload
    // below does not touch it, since it is not read from the User row.
    if (auto type = answer.accountType())
        status->setCType(*type);
    outcome.document = document;
    const Stored stored = storeUser(*outcome.document, password);
    outcome.insertedUser = stored.inserted;
    outcome.storeFailed = stored.problem != DatabaseProblem::None;
    outcome.storeProblem = stored.problem;
    // Has to follow storeUser: it reads the row just written, takes the password from the
    // credential store into AppStatus and sets the registered flag.
    status->checkUerInfo();
    return outcome;
}

// Returns whether a row was inserted and what problem stopped the write, if one did. A credential
// store that refuses the password is only logged, and the row is still written.
LoginExchange::Stored LoginExchange::storeUser(const AnswerDocument& answer, const std::string& password)
{
    const ProfileValues v = readProfile(answer);
    Database::createEditableCopyOfDatabaseIfNeeded();
    SqliteDatabase db = Database::open();
    if (!db.isOpen()) {
        platform::Log::error("login: the database does not open; the user is not stored");
        return { false, Database::problemAfterFailedWrite(db) };
    }
    bool empty = false;
    {
        SqliteStatement count = db.prepare("select count(id) from [User]");
        // If the count cannot be read, empty stays false and the update is tried instead of an
        // insert. The inner block ends the reading statement before the write starts.
        empty = count.step() && count.integer(0) == 0;
    }
    // The password lives in the credential store; the column stays empty.
    if (!UserPassword::store(password))
        platform::Log::error("login: the password could not be kept in the credential store");
    bool stored = false;
    if (empty) {
        // uPass is a literal empty text without a parameter, so from there on the numbers run one
        // behind the columns: uNickName is the fourth column and takes ?3, bBirthday is the
        // seventeenth and takes ?16. The bound list must keep this order.
        stored = db.execute("INSERT INTO User (uId, uName, uPass, uNickName, uEmail, uMobile, uAge, uSex, pNickname, pSex, pMobile, "
                            "bBabypic, bNickname, babyid, bSex, bAllergic, bBirthday) "
                            "VALUES (?1, ?2, '', ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16)",
            { v.uId, v.UName, v.UNick, v.UMail, v.UMobile, v.UAge, v.UserSex, v.CNick, v.CSex, v.CMobile, v.babyPic, v.BNick, v.BabyId,
                v.BSex, v.BAllergic, v.BBirthDay });
    } else {
        // Columns left out keep their stored values, among them the baby's nickname and birthday,
        // and the reload in run then puts those over what readProfile had set.
        stored = db.execute("UPDATE User SET uName = ?1, uPass = '', uNickName = ?2, uEmail = ?3, uMobile = ?4, uAge = ?5, uSex = ?6, "
                            "pNickname = ?7, pSex = ?8, pMobile = ?9, babyid = ?10",
            { v.UName, v.UNick, v.UMail, v.UMobile, v.UAge, v.UserSex, v.CNick, v.CSex, v.CMobile, v.BabyId });
    }
    if (!stored) {
        // Asked on the connection whose write failed, while it is still open.
        const DatabaseProblem problem = Database::problemAfterFailedWrite(db);
        platform::Log::error("login: the user could not be stored: " + Database::describe(problem));
        return { false, problem };
    }
    // An empty table is the case that led to the insert, so the flag doubles as the answer to
    // whether a row was inserted.
    return { empty, DatabaseProblem::None };
}
