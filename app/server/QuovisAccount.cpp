// The account service: registration, the profile update, the baby calls and the baby photo.
// Every call blocks the calling (main) thread until the answer is in, then mirrors what the
// account server accepted into the User table.

#include "app/server/Quovis.h"

#include "app/Support/HttpUploadFileManager.h"
#include "app/core/AppStatus.h"
#include "app/core/Database.h"
#include "app/core/Settings.h"
#include "app/core/UserPassword.h"
#include "app/server/AnswerDocument.h"
#include "app/server/BabyPhotoFile.h"

#include "platform/base/Log.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Image.h"

#include <utility>

namespace {

using RegistrationMap = Quovis::RegistrationMap;

constexpr double photoSide = 150;

// A text of the map; a missing key (or one holding a picture) is empty text.
std::string textOf(const RegistrationMap& map, const std::string& key)
{
    auto it = map.find(key);
    return it != map.end() && it->second.kind() == HttpParameter::Kind::Text ? it->second.text() : std::string();
}

std::shared_ptr<platform::Image> imageOf(const RegistrationMap& map, const std::string& key)
{
    auto it = map.find(key);
    return it != map.end() && it->second.kind() == HttpParameter::Kind::Image ? it->second.image() : nullptr;
}

std::string textOf(const std::optional<platform::HttpBody>& answer)
{
    return answer ? std::string(answer->begin(), answer->end()) : std::string();
}

// The account server's code, read only from an answer rooted at result: any other page
// (an error page that happens to be XML) is no acceptance.
int accountOutcome(const AnswerDocument& answer)
{
    if (answer.values("/result").empty())
        return 0;
    return answer.accountServerCode();
}

// The partner's role: the registering parent's sex "M" makes the partner the mother.
std::string partnerRole(const RegistrationMap& map)
{
    return textOf(map, "sex") == "M" ? "Mum" : "Dad";
}

// The query of the full registration and of the profile update, in the servers' order.
std::vector<std::pair<std::string, std::string>> profileQuery(const RegistrationMap& map)
{
    return {
        { "email", textOf(map, "email") },
        { "password", textOf(map, "password") },
        { "username", textOf(map, "username") },
        { "mobile", textOf(map, "mobile") },
        { "nickname", textOf(map, "nickname") },
        { "sex", textOf(map, "sex") },
        { "age", textOf(map, "age") },
        { "parent", partnerRole(map) },
        { "parentnickname", textOf(map, "parentnickname") },
        { "parentsex", textOf(map, "parentsex") },
        { "parentmobile", textOf(map, "parentmobile") },
        { "isiphoneuser", textOf(map, "isiphoneuser") },
    };
}

// Answers and statements may be logged; none may show the password of the map.
void watchPassword(const RegistrationMap& map)
{
    platform::Log::addSecret(textOf(map, "password"));
}

// A GET to the account server. The address carries the password in its query, so it is
// never logged; only the path is.
std::optional<platform::HttpBody> accountGet(const std::string& path, const std::vector<std::pair<std::string, std::string>>& query)
{
    platform::Log::debug("account server: GET " + path);
    return HttpUploadFileManager::HttpGet(Settings::shared().accountServerBase() + path + "?" + HttpUploadFileManager::buildQuery(query));
}

DatabaseProblem& lastProblem()
{
    static DatabaseProblem problem = DatabaseProblem::None;
    return problem;
}

// Notes why a local write failed; gives whether it ran.
bool noteWrite(const SqliteDatabase& db, bool ran, const char* what)
{
    lastProblem() = ran ? DatabaseProblem::None : Database::problemAfterFailedWrite(db);
    if (!ran)
        platform::Log::error(std::string(what) + " could not be stored: " + Database::describe(lastProblem()));
    return ran;
}

// A database that cannot take the profile: registering an account this device cannot keep
// would only leave the user with an account and no profile.
bool databaseRefusesWrites()
{
    Database::createEditableCopyOfDatabaseIfNeeded();
    const DatabaseProblem problem = Database::problem();
    if (problem == DatabaseProblem::None)
        return false;
    lastProblem() = problem;
    platform::Log::error("registration: not sent, " + Database::describe(problem));
    return true;
}

bool createProfileRow(const std::string& userId, const RegistrationMap& map)
{
    // The password lives in the credential store; the column stays empty.
    if (!UserPassword::store(textOf(map, "password")))
        platform::Log::error("registration: the password could not be kept in the credential store");
    SqliteDatabase db = Database::open();
    bool stored = db.isOpen()
        && db.execute("INSERT INTO User (uId, uName, uPass, uEmail, uMobile, uNickName, uSex, uAge, pNickname, pSex, pMobile, "
                             "pIsiphoneuser, bBabypic, bBirthday, bSex, bAllergic, bNickname) "
                             "VALUES (?1, ?2, '', ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, '', '', '', '', '')",
        { userId, textOf(map, "username"), textOf(map, "email"), textOf(map, "mobile"), textOf(map, "nickname"), textOf(map, "sex"),
            textOf(map, "age"), textOf(map, "parentnickname"), textOf(map, "parentsex"), textOf(map, "parentmobile"),
            textOf(map, "isiphoneuser") });
    return noteWrite(db, stored, "registration: the profile row");
}

bool updateProfileRow(const RegistrationMap& map)
{
    if (!UserPassword::store(textOf(map, "password")))
        platform::Log::error("profile update: the password could not be kept in the credential store");
    SqliteDatabase db = Database::open();
    bool stored = db.isOpen()
        && db.execute("UPDATE User SET uEmail = ?1, uPass = '', uName = ?2, uMobile = ?3, uNickName = ?4, uSex = ?5, uAge = ?6, "
                             "pNickname = ?7, pSex = ?8, pMobile = ?9, pIsiphoneuser = ?10 WHERE id = 1",
        { textOf(map, "email"), textOf(map, "username"), textOf(map, "mobile"), textOf(map, "nickname"), textOf(map, "sex"),
            textOf(map, "age"), textOf(map, "parentnickname"), textOf(map, "parentsex"), textOf(map, "parentmobile"),
            textOf(map, "isiphoneuser") });
    return noteWrite(db, stored, "profile update: the profile row");
}

enum class BabyCall {
    Add,
    Update,
};

int babyCall(const RegistrationMap& map, BabyCall call)
{
    watchPassword(map);
    HttpParameterMap params {
        { "email", textOf(map, "email") },
        { "password", textOf(map, "password") },
        { "birthday", textOf(map, "bbbirthday") },
        { "sex", textOf(map, "bbsex") },
        { "nickname", textOf(map, "bbnickname") },
    };
    if (call == BabyCall::Update)
        params.emplace("babyid", AppStatus::singtonAppStatus()->BabyId());
    const std::shared_ptr<platform::Image> photo = imageOf(map, "bbbabypic");
    if (photo)
        params.emplace("babypic", photo);
    else
        params.emplace("babypic", "");

    const char* path = call == BabyCall::Add ? "addbaby.action" : "updatebaby.action";
    platform::Log::debug(std::string("account server: POST ") + path);
    const auto answer = HttpUploadFileManager::HttpPost(Settings::shared().accountServerBase() + path, params);
    const int code = accountOutcome(AnswerDocument::parse(answer));
    if (code != 1)
        return code;

    if (photo)
        Quovis::saveImage(Quovis::rotateImage(photo));
    bool stored = false;
    {
        SqliteDatabase db = Database::open();
        stored = noteWrite(db,
            db.isOpen()
                && db.execute("UPDATE User SET bNickname = ?1, bSex = ?2, bBirthday = ?3 WHERE id = 1",
                    { textOf(map, "bbnickname"), textOf(map, "bbsex"), textOf(map, "bbbirthday") }),
            "baby: the baby columns");
    }
    if (stored && call == BabyCall::Add) {
        platform::Log::debug("addbaby.action answered: " + textOf(answer));
        stored = Quovis::UploadBabyId(answer);
    }
    // The server took the baby, but this device could not keep it: not a success here.
    if (!stored)
        return Quovis::LocalStoreFailed;
    AppStatus::singtonAppStatus()->setInt_BodyStatus(4);
    return code;
}

}

DatabaseProblem Quovis::lastLocalProblem()
{
    return lastProblem();
}

int Quovis::regist(const RegistrationMap& map)
{
    watchPassword(map);
    if (databaseRefusesWrites())
        return LocalStoreFailed;
    const auto answer = accountGet("reg.action",
        {
            { "nickname", textOf(map, "username") },
            { "email", textOf(map, "email") },
            { "password", textOf(map, "password") },
            { "username", textOf(map, "username") },
            { "mobile", textOf(map, "mobile") },
        });
    const int code = FastRegResult(answer, map, RegistrationKind::Quick);
    if (code == 1)
        AppStatus::singtonAppStatus()->checkUerInfo();
    return code;
}

int Quovis::registall(const RegistrationMap& map)
{
    watchPassword(map);
    if (databaseRefusesWrites())
        return LocalStoreFailed;
    const int result = FastRegResult(accountGet("reg.action", profileQuery(map)), map, RegistrationKind::Full);
    if (result == 1)
        AppStatus::singtonAppStatus()->checkUerInfo();
    return result;
}

int Quovis::FastRegResult(const std::optional<std::vector<std::uint8_t>>& answer, const RegistrationMap& map, RegistrationKind kind)
{
    const AnswerDocument document = AnswerDocument::parse(answer);
    const int code = accountOutcome(document);
    platform::Log::info("reg.action answered code " + std::to_string(code));
    if (code != 1)
        return code;
    const bool stored = createProfileRow(document.value("/result/userinfo/userid"), map);
    AppStatus::singtonAppStatus()->checkUerInfo();
    if (!stored)
        return LocalStoreFailed;
    if (kind == RegistrationKind::Quick)
        return 1;
    return AddBaby(map);
}

int Quovis::updateRegist(const RegistrationMap& map)
{
    watchPassword(map);
    const auto answer = accountGet("updateinfo.action", profileQuery(map));
    platform::Log::debug("updateinfo.action answered: " + textOf(answer));
    auto status = AppStatus::singtonAppStatus();
    // A refused update stops here: neither the baby nor the local profile may claim a change
    // the account server did not take.
    const int updated = accountOutcome(AnswerDocument::parse(answer));
    if (updated != 1) {
        status->checkUerInfo();
        return updated;
    }
    const int result = status->BabyId().empty() ? AddBaby(map) : UPDateBady(map);
    platform::Log::info("profile update: the baby step returned " + std::to_string(result));
    const bool stored = result != 1 || updateProfileRow(map);
    status->checkUerInfo();
    return stored ? result : LocalStoreFailed;
}

int Quovis::AddBaby(const RegistrationMap& map)
{
    return babyCall(map, BabyCall::Add);
}

int Quovis::UPDateBady(const RegistrationMap& map)
{
    return babyCall(map, BabyCall::Update);
}

bool Quovis::UploadBabyId(const std::optional<std::vector<std::uint8_t>>& answer)
{
    const std::string babyId = AnswerDocument::parse(answer).value("/result/babyinfo/babyid");
    Database::createEditableCopyOfDatabaseIfNeeded();
    SqliteDatabase db = Database::open();
    platform::Log::debug("UPDATE User SET babyid = '" + babyId + "'");
    return noteWrite(db, db.isOpen() && db.execute("UPDATE User SET babyid = ?1", { babyId }), "baby: the baby id");
}

void Quovis::DownloadBadyPic(const std::string& address)
{
    const auto body = HttpUploadFileManager::HttpGet(address);
    if (!body || body->empty())
        return;
    // An error page in place of the photo must not cost the user the photo they have.
    if (!platform::Image::decode(*body)) {
        platform::Log::info("baby photo: the answer is no picture; the old photo is kept");
        return;
    }
    BabyPhotoFile::replace(*body);
}

bool Quovis::saveImage(const std::shared_ptr<platform::Image>& image)
{
    if (!image)
        return false;
    const auto bytes = image->encodeJPEG(1.0);
    return !bytes.empty() && BabyPhotoFile::replace(bytes);
}

std::shared_ptr<platform::Image> Quovis::scaleImage(const std::shared_ptr<platform::Image>& image)
{
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0)
        return nullptr;
    // The size as the picture is seen, so a photo taken on its side is squared upright.
    const double w = image->displayWidth();
    const double h = image->displayHeight();
    const double drawWidth = w < h ? photoSide : photoSide * w / h;
    const double drawHeight = w < h ? photoSide * h / w : photoSide;
    // The offset along the longer side, as single precision.
    const float offsetX = static_cast<float>((drawWidth - photoSide) / 2);
    const float offsetY = static_cast<float>((drawHeight - photoSide) / 2);
    auto square = platform::Image::create(static_cast<int>(photoSide), static_cast<int>(photoSide));
    if (!square)
        return nullptr;
    platform::Canvas canvas(*square);
    canvas.drawImageUpright(*image, { -offsetX, -offsetY, drawWidth, drawHeight });
    return square;
}

std::shared_ptr<platform::Image> Quovis::rotateImage(const std::shared_ptr<platform::Image>& image)
{
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0)
        return nullptr;
    return image->upright();
}
