#include "app/model/account/LoginExchange.h"

#include "app/model/account/AccountRules.h"
#include "app/model/Support/HttpUploadFileManager.h"
#include "app/model/core/AppStatus.h"
#include "app/model/core/Database.h"
#include "app/model/core/ProfileStore.h"
#include "app/model/core/RestorePending.h"
#include "app/model/core/SqliteTransaction.h"
#include "app/model/core/Settings.h"
#include "app/model/core/UserPassword.h"
#include "app/model/server/AnswerDocument.h"
#include "app/model/server/LoginAnswer.h"
#include "app/model/server/Quovis.h"

#include "platform/base/Log.h"

#include <functional>
#include <vector>

namespace {

// The string value of the last node the path matches; empty when none does.
std::string lastValue(const AnswerDocument& answer, const std::string& path)
{
    const std::vector<std::string> values = answer.values(path);
    return values.empty() ? std::string() : values.back();
}

// The profile values of a successful answer, set on AppStatus in the answer's order.
StoredProfile readProfile(const AnswerDocument& answer)
{
    auto status = AppStatus::singtonAppStatus();
    StoredProfile v;
    struct Row {
        const char* path;
        std::string StoredProfile::*field;
        void (AppStatus::*set)(const std::string&);
    };
    const Row before[] = {
        { "/result/userinfo/userid", &StoredProfile::uId, &AppStatus::setUId },
        { "/result/userinfo/username", &StoredProfile::uName, &AppStatus::setUName },
        { "/result/userinfo/nickname", &StoredProfile::uNickName, &AppStatus::setUNick },
        { "/result/userinfo/email", &StoredProfile::uEmail, &AppStatus::setUMail },
        { "/result/userinfo/mobile", &StoredProfile::uMobile, &AppStatus::setUMobile },
        { "/result/userinfo/age", &StoredProfile::uAge, &AppStatus::setUAge },
        { "/result/userinfo/sex", &StoredProfile::uSex, &AppStatus::setUserSex },
        { "/result/parent/nickname", &StoredProfile::pNickname, &AppStatus::setCNick },
        { "/result/parent/sex", &StoredProfile::pSex, &AppStatus::setCSex },
        { "/result/parent/mobile", &StoredProfile::pMobile, &AppStatus::setCMobile },
    };
    for (const Row& row : before) {
        v.*row.field = lastValue(answer, row.path);
        (status.get()->*row.set)(v.*row.field);
    }
    // Whether the partner gets the reminders by SMS, so that a wizard on this device keeps it.
    v.pIsiphoneuser = lastValue(answer, "/result/parent/isiphoneuser");
    // The baby picture comes between the partner and the baby's details.
    v.bBabypic = lastValue(answer, "/result/babylist/babyinfo/babypic");
    if (!v.bBabypic.empty()) {
        Quovis::DownloadBadyPic(v.bBabypic);
        status->setBPhoto("babyPic.jpg");
    }
    const Row after[] = {
        { "/result/babylist/babyinfo/nickname", &StoredProfile::bNickname, &AppStatus::setBNick },
        { "/result/babylist/babyinfo/babyid", &StoredProfile::babyid, &AppStatus::setBabyId },
        { "/result/babylist/babyinfo/sex", &StoredProfile::bSex, &AppStatus::setBSex },
        { "/result/babylist/babyinfo/allergic", &StoredProfile::bAllergic, &AppStatus::setBAllergic },
        { "/result/babylist/babyinfo/birthday", &StoredProfile::bBirthday, &AppStatus::setBBirthDay },
    };
    for (const Row& row : after) {
        v.*row.field = lastValue(answer, row.path);
        (status.get()->*row.set)(v.*row.field);
    }
    return v;
}

}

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

std::string LoginExchange::storeFailedMessage(DatabaseProblem problem)
{
    return "登录失败：" + Database::describe(problem) + "，资料未能保存到本机。";
}

std::optional<std::vector<std::uint8_t>> LoginExchange::request(const std::string& email, const std::string& password)
{
    // The address carries the password, so neither it nor the password may reach the log.
    platform::Log::addSecret(password);
    platform::Log::debug("account server: GET userinfo.action");
    return HttpUploadFileManager::HttpGet(Settings::shared().accountServerBase() + "userinfo.action?"
        + HttpUploadFileManager::buildQuery({ { "email", email }, { "password", password } }));
}

LoginExchange::Outcome LoginExchange::run(const std::string& typedEmail, const std::string& password)
{
    Outcome outcome;
    // Blanks around the e-mail are no part of it.
    const auto body = request(AccountRules::trimmedEmail(typedEmail), password);
    if (!body || body->empty()) {
        outcome.noAnswer = true;
        platform::Log::info("userinfo.action: no answer");
        return outcome;
    }
    const LoginAnswer answer = LoginAnswer::read(body);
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
    if (!document->isValid() || !Quovis::isUsableUserId(lastValue(*document, "/result/userinfo/email"))) {
        platform::Log::error("userinfo.action: code 1 without a readable user; the login failed");
        outcome.code = 0;
        return outcome;
    }
    auto status = AppStatus::singtonAppStatus();
    if (auto type = answer.accountType())
        status->setCType(*type);
    outcome.document = document;
    const Stored stored = storeUser(*outcome.document, password);
    outcome.insertedUser = stored.inserted;
    outcome.storeFailed = stored.problem != DatabaseProblem::None;
    outcome.storeProblem = stored.problem;
    status->checkUerInfo();
    return outcome;
}

LoginExchange::Stored LoginExchange::storeUser(const AnswerDocument& answer, const std::string& password)
{
    const StoredProfile p = readProfile(answer);
    const std::optional<std::int64_t> users = ProfileStore::userCount();
    if (!users) {
        platform::Log::error("login: the database does not open; the user is not stored");
        return { false, Database::problemAfterFailedWrite(SqliteDatabase()) };
    }
    const bool empty = *users == 0;
    // The password lives in the credential store; the column stays empty.
    if (!UserPassword::store(password))
        platform::Log::error("login: the password could not be kept in the credential store");
    using P = StoredProfile;
    bool stored = false;
    DatabaseProblem problem = DatabaseProblem::None;
    if (empty) {
        // The user and the pending restore of their data are stored together: an app ended
        // before the download finds the restore still to do at its next launch.
        Database::createEditableCopyOfDatabaseIfNeeded();
        SqliteDatabase db = Database::open();
        SqliteTransaction transaction(db);
        stored = transaction.isActive() && ProfileStore::insert(db, p) && RestorePending::mark(db, p.uEmail) && transaction.commit();
        if (!stored)
            problem = Database::problemAfterFailedWrite(db);
    } else {
        stored = ProfileStore::update(p, { &P::uName, &P::uPass, &P::uNickName, &P::uEmail, &P::uMobile, &P::uAge, &P::uSex, &P::pNickname,
            &P::pSex, &P::pMobile, &P::pIsiphoneuser, &P::babyid });
        problem = ProfileStore::lastWriteProblem();
    }
    if (!stored) {
        platform::Log::error("login: the user could not be stored: " + Database::describe(problem));
        return { false, problem };
    }
    return { empty, DatabaseProblem::None };
}
