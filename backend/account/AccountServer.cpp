/*
 * Answers the account calls over HTTP: registration, login, profile and baby changes, the video
 * list, and the picture and video files. install binds each path to a handler, which reads its
 * fields, works on the account store and writes either a success document begun by openResult or a
 * bare code through fail. No session is kept, so login and the profile and baby changes each pass
 * through authenticate with email and password. A baby photo reaches the disk before its baby is
 * stored, and a PendingPicture deletes the file again unless the handler gets as far as keep().
 */
#include "backend/account/AccountServer.h"

#include "backend/account/VideoCatalogue.h"
#include "backend/server/AccountPassword.h"
#include "backend/server/ApiRoutes.h"
#include "backend/server/Log.h"
#include "backend/server/LoginThrottle.h"
#include "backend/server/PasswordHasher.h"
#include "backend/server/RandomText.h"
#include "backend/server/RequestFields.h"
#include "backend/server/TimeText.h"
#include "backend/server/XmlAnswers.h"
#include "common/XmlWriter.h"

#include <httplib.h>

#include <fstream>
#include <sstream>

namespace velnor::backend {

using common::XmlWriter;

namespace {

constexpr const char* kCodeOk = "1";

// Starts a success answer and leaves the result element open, so that the caller chains its own
// elements onto the returned writer.
XmlWriter& openResult(XmlWriter& xml, const std::string& code, const std::string& type)
{
    // The code and the type are the first two attributes and the first double quotes after
    // the declaration, so that a reader splitting the answer at double quotes finds them as
    // pieces 5 and 7.
    return xml.declaration().open("result", {{"code", code}, {"type", type}});
}

void answer(httplib::Response& response, XmlWriter& xml)
{
    response.set_content(xml.str(), XmlAnswers::kContentType);
}

// Only writes the failure answer and does not end the handler, which is why callers return it at
// once.
void fail(httplib::Response& response, int code)
{
    response.set_content(XmlAnswers::accountFailure(code), XmlAnswers::kContentType);
}

// Looks at the leading bytes FF D8 FF and not at a file name or declared type. The casts matter
// because plain char may be signed, and a byte of 0xFF would then compare as -1.
bool isJpeg(const std::string& bytes)
{
    return bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF
        && static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

// Reads the whole file into memory, in binary mode so that no byte is translated. A file that
// cannot be opened gives nullopt, which both file handlers turn into a 404.
std::optional<std::string> readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The media route admits only jpg, png and mp4 names, so the final return is the jpg case.
std::string contentTypeOf(const std::string& fileName)
{
    if (fileName.ends_with(".mp4"))
        return "video/mp4";
    if (fileName.ends_with(".png"))
        return "image/png";
    return "image/jpeg";
}

}

// A baby photo written to the picture folder for a call still under way: removed again when
// it goes unless the call stored the baby that names it.
class AccountServer::PendingPicture {
public:
    PendingPicture() = default;
    explicit PendingPicture(std::filesystem::path path) : m_path(std::move(path)) {}
    ~PendingPicture()
    {
        // The error code overload keeps remove from throwing out of a destructor. An empty path
        // means there is no file to clean up, as when the call brought no photo.
        std::error_code ec;
        if (!m_path.empty() && !m_kept)
            std::filesystem::remove(m_path, ec);
    }
    // The source is cleared explicitly because a moved-from path has no guaranteed value; if it
    // still named the file, its destructor would delete the picture the new owner holds.
    PendingPicture(PendingPicture&& other) noexcept : m_path(std::move(other.m_path)) { other.m_path.clear(); }
    PendingPicture& operator=(PendingPicture&& other) noexcept
    {
        // After the swap the temporary on the right carries the old path away. In readBaby that
        // path is empty, so its destructor removes nothing.
        std::swap(m_path, other.m_path);
        return *this;
    }
    void keep() { m_kept = true; }

private:
    std::filesystem::path m_path;
    bool m_kept = false;
};

AccountServer::AccountServer(Stores& stores, LoginThrottle& throttle, std::filesystem::path dataDir,
    std::filesystem::path mediaDir, std::string publicUrl)
    : m_stores(stores)
    , m_throttle(throttle)
    , m_pictureDir(dataDir / "babypic")
    , m_mediaDir(std::move(mediaDir))
    , m_publicUrl(std::move(publicUrl))
{
    // A folder that already exists is no error here, and a failure does not stop construction;
    // without the folder, savePicture throws when it cannot write.
    std::error_code ec;
    std::filesystem::create_directories(m_pictureDir, ec);
}

void AccountServer::install(ApiRoutes& routes)
{
    using Family = ApiRoutes::Family;
    // Wraps a member function as a route handler. The lambdas hold a plain pointer to this object,
    // so it must outlive the routes and must not move after install.
    auto bindTo = [this](void (AccountServer::*method)(const httplib::Request&, httplib::Response&)) {
        return [this, method](const httplib::Request& q, httplib::Response& r) { (this->*method)(q, r); };
    };
    routes.get(R"(/mobile/reg\.action)", Family::Account, bindTo(&AccountServer::registration));
    routes.get(R"(/mobile/userinfo\.action)", Family::Account, bindTo(&AccountServer::login));
    routes.get(R"(/mobile/updateinfo\.action)", Family::Account, bindTo(&AccountServer::updateInfo));
    routes.post(R"(/mobile/addbaby\.action)", Family::Account, bindTo(&AccountServer::addBaby));
    routes.post(R"(/mobile/updatebaby\.action)", Family::Account, bindTo(&AccountServer::updateBaby));
    routes.get(R"(/mobile/video\.action)", Family::Account, bindTo(&AccountServer::videoList));
    // Files are named by a fixed pattern and looked up, never joined from a raw path.
    routes.server().Get(R"(/mobile/babypic/([0-9a-f]{32}\.jpg))", bindTo(&AccountServer::babyPicture));
    routes.server().Get(R"(/mobile/video/([A-Za-z0-9_-]+\.(?:jpg|png|mp4)))", bindTo(&AccountServer::mediaFile));
}

// Shared by registration and updateInfo. It leaves id, email and password hash alone, so an
// account loaded from the store keeps its identity while its profile is replaced.
void AccountServer::readProfile(const RequestFields& fields, Account& account)
{
    account.username = fields.text("username");
    account.mobile = fields.text("mobile");
    account.nickname = fields.text("nickname");
    account.sex = fields.optionalText("sex");
    account.age = fields.optionalText("age");
    account.parent = fields.optionalText("parent");
    account.parentNickname = fields.optionalText("parentnickname");
    account.parentSex = fields.optionalText("parentsex");
    account.parentMobile = fields.optionalText("parentmobile");
    account.isiphoneuser = fields.optionalText("isiphoneuser");
}

void AccountServer::registration(const httplib::Request& request, httplib::Response& response)
{
    auto fields = RequestFields::of(request);
    Account account;
    account.email = fields.email("email");
    std::string password = fields.text("password");
    readProfile(fields, account);
    if (account.email.empty() || password.empty() || account.username.empty())
        return fail(response, 0);
    // Refusing a known email here saves hashing the password for nothing. It does not replace the
    // EmailTaken case below, since another request may take the address between this lookup and
    // create.
    if (m_stores.accounts.findByEmail(account.email))
        return fail(response, 2);
    account.passwordHash = PasswordHasher::hash(password);
    account.created = TimeText::now();
    // Codes tell the app what to change: 2 for an email in use, 3 for a username in use, while 0
    // above means a required field was empty.
    switch (m_stores.accounts.create(account)) {
    case AccountStore::Outcome::EmailTaken:
        return fail(response, 2);
    case AccountStore::Outcome::UsernameTaken:
        return fail(response, 3);
    default:
        break;
    }
    Log::info("registered account " + std::to_string(account.id));
    XmlWriter xml;
    openResult(xml, kCodeOk, account.type)
        .open("userinfo")
        .element("userid", std::to_string(account.id))
        .element("username", account.username)
        .element("email", account.email)
        .close();
    answer(response, xml);
}

// Returns the account only when the password matches. An unknown email and a wrong password both
// give nullopt and both count as a failed try, so the caller cannot tell them apart. The optional
// throttled flag is only ever set to true, so the caller must start it at false.
std::optional<Account> AccountServer::authenticate(const httplib::Request& request, const RequestFields& fields, bool* throttled)
{
    std::string email = fields.email("email");
    std::string password = fields.text("password");
    // Asked before the store is touched: a refused try neither checks the password nor adds to the
    // failure count.
    if (!m_throttle.mayTry(email, request.remote_addr)) {
        Log::info(request.path + ": refused, too many wrong passwords in a row");
        if (throttled)
            *throttled = true;
        return std::nullopt;
    }
    auto account = m_stores.accounts.findByEmail(email);
    if (!account || !AccountPassword::matches(m_stores.accounts, *account, password)) {
        m_throttle.failed(email, request.remote_addr);
        return std::nullopt;
    }
    m_throttle.succeeded(email);
    return account;
}

void AccountServer::login(const httplib::Request& request, httplib::Response& response)
{
    auto fields = RequestFields::of(request);
    bool throttled = false;
    auto account = authenticate(request, fields, &throttled);
    // A locked account gets the "anything else" code: its password was not even looked at.
    if (!account)
        return fail(response, throttled ? 0 : 2);
    XmlWriter xml;
    openResult(xml, kCodeOk, account->type)
        .open("userinfo")
        .element("userid", std::to_string(account->id))
        .element("username", account->username)
        .element("nickname", account->nickname)
        .element("email", account->email)
        .element("mobile", account->mobile)
        .element("age", account->age)
        .element("sex", account->sex)
        .close()
        .open("parent")
        .element("role", account->parent)
        .element("nickname", account->parentNickname)
        .element("sex", account->parentSex)
        .element("mobile", account->parentMobile)
        .element("isiphoneuser", account->isiphoneuser)
        .close()
        .open("babylist");
    // Oldest first, so that the newest baby is the last record: the app keeps the values
    // of the last babyinfo it reads.
    auto babies = m_stores.accounts.babies(account->email);
    for (auto it = babies.begin(); it != babies.end(); ++it) {
        xml.open("babyinfo")
            .element("babyid", std::to_string(it->id))
            .element("nickname", it->nickname)
            .element("sex", it->sex)
            .element("birthday", it->birthday)
            .element("allergic", it->allergic)
            .element("babypic", it->picture.empty() ? "" : pictureUrl(it->picture))
            .close();
    }
    xml.close();
    answer(response, xml);
}

void AccountServer::updateInfo(const httplib::Request& request, httplib::Response& response)
{
    auto fields = RequestFields::of(request);
    auto account = authenticate(request, fields);
    if (!account)
        return fail(response, 0);
    // Overwrites the profile fields of the stored account with those of the request, so the empty
    // username test below applies to the new name, before anything is saved.
    readProfile(fields, *account);
    if (account->username.empty())
        return fail(response, 0);
    auto outcome = m_stores.accounts.updateProfile(*account);
    if (outcome == AccountStore::Outcome::UsernameTaken)
        return fail(response, 3);
    if (outcome != AccountStore::Outcome::Done)
        return fail(response, 0);
    XmlWriter xml;
    openResult(xml, kCodeOk, account->type).open("userinfo").element("userid", std::to_string(account->id)).close();
    answer(response, xml);
}

// The baby's fields of an add or update. The photo comes as a file part; a text part (empty
// when none was chosen) means no photo. False when the photo is not a picture we keep.
bool AccountServer::readBaby(const RequestFields& fields, Baby& baby, PendingPicture& pending)
{
    baby.birthday = fields.text("birthday");
    baby.sex = fields.text("sex");
    baby.nickname = fields.text("nickname");
    if (fields.isFile("babypic")) {
        auto picture = savePicture(*fields.bytes("babypic"));
        if (!picture)
            return false;
        baby.picture = *picture;
        // The guard takes over as soon as the file exists, so every later return or exception in
        // the handler removes it.
        pending = PendingPicture(m_pictureDir / *picture);
    } else if (!fields.has("babypic")) {
        // A babypic part that is absent altogether is a malformed request and throws, unlike an
        // empty text part, which leaves baby.picture empty.
        throw FieldError("field babypic is missing");
    }
    return true;
}

// Stores the photo under a random name and returns that name, or nullopt when the bytes are no
// JPEG. The name must fit the babypic pattern in install, or the picture could not be fetched.
std::optional<std::string> AccountServer::savePicture(const std::string& bytes)
{
    if (!isJpeg(bytes))
        return std::nullopt;
    std::string name = RandomText::hex(16) + ".jpg";
    auto target = m_pictureDir / name;
    auto temporary = m_pictureDir / (name + ".part");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write a baby picture");
    }
    // The rename comes after the complete write, so the final name never shows a half-written
    // picture.
    std::filesystem::rename(temporary, target);
    return name;
}

// The path is appended directly, so m_publicUrl has to end in a slash.
std::string AccountServer::pictureUrl(const std::string& fileName) const
{
    return m_publicUrl + "mobile/babypic/" + fileName;
}

void AccountServer::addBaby(const httplib::Request& request, httplib::Response& response)
{
    auto fields = RequestFields::of(request);
    auto account = authenticate(request, fields);
    if (!account)
        return fail(response, 0);
    Baby baby;
    PendingPicture picture;
    if (!readBaby(fields, baby, picture))
        return fail(response, 0);
    baby.id = m_stores.accounts.addBaby(account->email, baby);
    // Only now does a stored baby name the file. Had addBaby thrown, the guard would have deleted
    // the picture on the way out.
    picture.keep();
    Log::info("account " + std::to_string(account->id) + " added baby " + std::to_string(baby.id));
    XmlWriter xml;
    openResult(xml, kCodeOk, account->type)
        .open("babyinfo")
        .element("babyid", std::to_string(baby.id))
        .element("babypic", baby.picture.empty() ? "" : pictureUrl(baby.picture))
        .close();
    answer(response, xml);
}

void AccountServer::updateBaby(const httplib::Request& request, httplib::Response& response)
{
    auto fields = RequestFields::of(request);
    auto account = authenticate(request, fields);
    if (!account)
        return fail(response, 0);
    Baby baby;
    std::string id = fields.text("babyid");
    // The id is parsed before readBaby, so a bad one writes no file. For "12x" stoll stops after 2
    // of 3 characters and the length test refuses it; empty or out-of-range text throws and ends
    // in the same code 0.
    try {
        size_t used = 0;
        baby.id = std::stoll(id, &used);
        if (used != id.size())
            return fail(response, 0);
    } catch (...) {
        return fail(response, 0);
    }
    PendingPicture picture;
    if (!readBaby(fields, baby, picture))
        return fail(response, 0);
    // A baby the store does not update ends the call here, and the guard takes the new photo with
    // it.
    if (m_stores.accounts.updateBaby(account->email, baby) != AccountStore::Outcome::Done)
        return fail(response, 0);
    picture.keep();
    XmlWriter xml;
    openResult(xml, kCodeOk, account->type).open("babyinfo").element("babyid", std::to_string(baby.id)).close();
    answer(response, xml);
}

void AccountServer::videoList(const httplib::Request& request, httplib::Response& response)
{
    auto fields = RequestFields::of(request);
    // An empty field takes the fallback, while text that stoi rejects becomes 0, which the range
    // check below refuses.
    auto number = [&](const char* name, int fallback) {
        std::string text = fields.optionalText(name);
        try {
            return text.empty() ? fallback : std::stoi(text);
        } catch (...) {
            return 0;
        }
    };
    int page = number("pagenum", 1);
    int size = number("pagesize", 20);
    if (page < 1 || size < 1 || size > 200)
        return fail(response, 0);
    const auto& entries = VideoCatalogue::entries();
    XmlWriter xml;
    openResult(xml, kCodeOk, "normal").open("videolist");
    // Pages count from 1: page 2 of size 20 starts at index 20 and lists ids 21 to 40. Both
    // factors are widened first so that a large page number does not overflow int. A page past the
    // end yields an empty list with the success code.
    size_t first = static_cast<size_t>(page - 1) * static_cast<size_t>(size);
    for (size_t i = first; i < entries.size() && i < first + static_cast<size_t>(size); ++i) {
        xml.open("videoinfo")
            .element("id", std::to_string(i + 1))
            .element("title", entries[i].title)
            .element("graphic", m_publicUrl + "mobile/video/" + entries[i].thumbnail)
            .element("mp4", m_publicUrl + "mobile/video/" + entries[i].video)
            .close();
    }
    answer(response, xml);
}

void AccountServer::babyPicture(const httplib::Request& request, httplib::Response& response)
{
    std::string name = request.matches[1];
    // The store is asked first, so a file in the folder is served only if the store knows its
    // name. An unknown name and an unreadable file both give 404.
    auto bytes = m_stores.accounts.pictureExists(name) ? readFile(m_pictureDir / name) : std::nullopt;
    if (!bytes) {
        response.status = 404;
        return;
    }
    response.set_content(*bytes, "image/jpeg");
}

void AccountServer::mediaFile(const httplib::Request& request, httplib::Response& response)
{
    std::string name = request.matches[1];
    // Only names listed in the catalogue are read from the media folder; other files lying there
    // get a 404 even when their names fit the route.
    auto bytes = VideoCatalogue::isCatalogueFile(name) ? readFile(m_mediaDir / name) : std::nullopt;
    if (!bytes) {
        response.status = 404;
        return;
    }
    response.set_content(*bytes, contentTypeOf(name).c_str());
}

}
