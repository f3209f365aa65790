// The account service: registration, the profile update, the baby calls and the baby photo.
// Every call blocks the calling (main) thread until the answer is in, then mirrors what the
// account server accepted into the User table.

#include "app/model/server/Quovis.h"

#include "app/model/Support/HttpUploadFileManager.h"
#include "app/model/core/AppStatus.h"
#include "app/model/core/Database.h"
#include "app/model/core/ProfileStore.h"
#include "app/model/core/Settings.h"
#include "app/model/core/UserPassword.h"
#include "app/model/server/AnswerDocument.h"
#include "app/model/server/BabyPhotoFile.h"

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

// Notes why a write of the profile failed; gives whether it was stored.
bool noteProfileWrite(bool stored, const char* what)
{
    lastProblem() = stored ? DatabaseProblem::None : ProfileStore::lastWriteProblem();
    if (!stored)
        platform::Log::error(std::string(what) + " could not be stored: " + Database::describe(lastProblem()));
    return stored;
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

// The parent's and partner's columns as the registration map gives them.
StoredProfile profileOf(const std::string& userId, const RegistrationMap& map)
{
    StoredProfile p;
    p.uId = userId;
    p.uName = textOf(map, "username");
    p.uEmail = textOf(map, "email");
    p.uMobile = textOf(map, "mobile");
    p.uNickName = textOf(map, "nickname");
    p.uSex = textOf(map, "sex");
    p.uAge = textOf(map, "age");
    p.pNickname = textOf(map, "parentnickname");
    p.pSex = textOf(map, "parentsex");
    p.pMobile = textOf(map, "parentmobile");
    p.pIsiphoneuser = textOf(map, "isiphoneuser");
    return p;
}

bool createProfileRow(const std::string& userId, const RegistrationMap& map)
{
    // The password lives in the credential store; the column stays empty.
    if (!UserPassword::store(textOf(map, "password")))
        platform::Log::error("registration: the password could not be kept in the credential store");
    return noteProfileWrite(ProfileStore::insert(profileOf(userId, map)), "registration: the profile row");
}

bool updateProfileRow(const RegistrationMap& map)
{
    if (!UserPassword::store(textOf(map, "password")))
        platform::Log::error("profile update: the password could not be kept in the credential store");
    using P = StoredProfile;
    return noteProfileWrite(ProfileStore::update(profileOf({}, map), { &P::uEmail, &P::uPass, &P::uName, &P::uMobile, &P::uNickName,
                                &P::uSex, &P::uAge, &P::pNickname, &P::pSex, &P::pMobile, &P::pIsiphoneuser }),
        "profile update: the profile row");
}

enum class BabyCall {
    Add,
    Update,
};

// The baby's parameters as addbaby.action and updatebaby.action take them.
HttpParameterMap babyParameters(const RegistrationMap& map, BabyCall call)
{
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
    return params;
}

std::optional<platform::HttpBody> postBaby(const RegistrationMap& map, BabyCall call)
{
    watchPassword(map);
    const char* path = call == BabyCall::Add ? "addbaby.action" : "updatebaby.action";
    platform::Log::debug(std::string("account server: POST ") + path);
    return HttpUploadFileManager::HttpPost(Settings::shared().accountServerBase() + path, babyParameters(map, call));
}

int babyCall(const RegistrationMap& map, BabyCall call)
{
    const auto answer = postBaby(map, call);
    const int code = accountOutcome(AnswerDocument::parse(answer));
    if (code != 1)
        return code;

    Quovis::storeBabyPhoto(map);
    bool stored = false;
    {
        SqliteDatabase db = Database::open();
        stored = noteProfileWrite(Quovis::storeBabyColumns(db, map, {}), "baby: the baby columns");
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

// The code and ids of an account-server answer; unreadable without a result root.
Quovis::AccountAnswer accountAnswerOf(const std::optional<platform::HttpBody>& body)
{
    const AnswerDocument document = AnswerDocument::parse(body);
    Quovis::AccountAnswer answer;
    answer.readable = !document.values("/result").empty();
    answer.code = accountOutcome(document);
    answer.userId = document.value("/result/userinfo/userid");
    const std::vector<std::string> babies = document.values("/result/babylist/babyinfo/babyid");
    answer.babyId = !babies.empty() ? babies.back() : document.value("/result/babyinfo/babyid");
    return answer;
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

Quovis::AccountAnswer Quovis::readAccountAnswer(const std::optional<std::vector<std::uint8_t>>& body)
{
    return accountAnswerOf(body);
}

Quovis::AccountAnswer Quovis::registerAccount(const RegistrationMap& map)
{
    watchPassword(map);
    const AccountAnswer answer = accountAnswerOf(accountGet("reg.action", profileQuery(map)));
    platform::Log::info("reg.action answered code " + std::to_string(answer.code));
    return answer;
}

Quovis::AccountAnswer Quovis::addBabyOnly(const RegistrationMap& map)
{
    const AccountAnswer answer = accountAnswerOf(postBaby(map, BabyCall::Add));
    platform::Log::info("addbaby.action answered code " + std::to_string(answer.code));
    return answer;
}

bool Quovis::storeRegisteredProfile(const SqliteDatabase& db, const std::string& userId, const RegistrationMap& map)
{
    if (!UserPassword::store(textOf(map, "password")))
        platform::Log::error("registration: the password could not be kept in the credential store");
    return ProfileStore::insert(db, profileOf(userId, map));
}

void Quovis::storeBabyPhoto(const RegistrationMap& map)
{
    if (const std::shared_ptr<platform::Image> photo = imageOf(map, "bbbabypic"))
        saveImage(rotateImage(photo));
}

bool Quovis::storeBabyColumns(const SqliteDatabase& db, const RegistrationMap& map, const std::string& babyId)
{
    StoredProfile baby;
    baby.bNickname = textOf(map, "bbnickname");
    baby.bSex = textOf(map, "bbsex");
    baby.bBirthday = textOf(map, "bbbirthday");
    baby.babyid = babyId;
    using P = StoredProfile;
    return babyId.empty() ? ProfileStore::update(db, baby, { &P::bNickname, &P::bSex, &P::bBirthday })
                          : ProfileStore::update(db, baby, { &P::bNickname, &P::bSex, &P::bBirthday, &P::babyid });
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
    StoredProfile baby;
    baby.babyid = AnswerDocument::parse(answer).value("/result/babyinfo/babyid");
    platform::Log::debug("baby: storing the baby id '" + baby.babyid + "'");
    return noteProfileWrite(ProfileStore::update(baby, { &StoredProfile::babyid }), "baby: the baby id");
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
