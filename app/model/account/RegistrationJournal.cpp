/*
 * Keeps the one unfinished registration across launches, split over three places: the row with
 * draft and step in the database, the password in the credential store and the photo's square in a
 * file. begin() writes all three, pending() joins them into an Entry again, and advance() moves
 * the step on inside the caller's transaction. Because the secrets lie outside the database no
 * transaction covers them, so the order matters: they are written before the row is committed and
 * removed after its deletion is.
 */
#include "app/model/account/RegistrationJournal.h"

#include "app/model/core/Database.h"
#include "app/model/core/SqliteTransaction.h"

#include "platform/base/Keychain.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/graphics/Image.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace {

using Json = nlohmann::json;

// The CHECK on id allows a single row, so a second INSERT fails unless the first row is deleted
// before it.
constexpr const char* creationStatement = "CREATE TABLE IF NOT EXISTS RegistrationPending ("
                                          "id INTEGER PRIMARY KEY CHECK (id = 1), Email TEXT NOT NULL, Draft TEXT NOT NULL, "
                                          "Step INTEGER NOT NULL)";

// Set by begin() alone, directly or through fail(); the other methods report failure only by their
// result.
DatabaseProblem& lastProblem()
{
    static DatabaseProblem problem = DatabaseProblem::None;
    return problem;
}

std::filesystem::path photoPath()
{
    // A picture of the app's own, not of the bundle: PNG bytes, named without an extension.
    return platform::Paths::documents() / "RegistrationPhoto";
}

// The draft without its password (kept in the credential store) and its photo (kept as a file).
std::string draftText(const RegistrationDraft& d)
{
    // The dates are written by position, empty ones too, so that draftOf() puts each back in its
    // own slot. The key names here must match those draftOf() reads.
    Json dates = Json::array();
    for (const std::string& date : d.checkup.dates)
        dates.push_back(date);
    const Json json {
        { "parent", { { "sex", d.parent.sex }, { "userName", d.parent.userName }, { "nickname", d.parent.nickname }, { "age", d.parent.age },
                        { "mobile", d.parent.mobile }, { "email", d.parent.email } } },
        { "baby", { { "name", d.baby.name }, { "birthday", d.baby.birthday }, { "sex", d.baby.sex } } },
        { "partner", { { "name", d.partner.name }, { "sex", d.partner.sex }, { "mobile", d.partner.mobile }, { "sms", d.partner.smsReminders } } },
        { "checkup", { { "hospital", d.checkup.hospital }, { "doctor", d.checkup.doctor }, { "dates", dates } } },
    };
    return json.dump();
}

// A missing object, a missing key or a value that is no string reads as empty, so one lacking
// entry does not cost the whole draft.
std::string textAt(const Json& json, const char* object, const char* key)
{
    const auto o = json.find(object);
    if (o == json.end() || !o->is_object())
        return {};
    const auto v = o->find(key);
    return v != o->end() && v->is_string() ? v->get<std::string>() : std::string();
}

std::optional<RegistrationDraft> draftOf(const std::string& text, const std::string& password)
{
    // With exceptions turned off, unreadable text gives a discarded value, which is no object and
    // so ends in the nullopt below.
    const Json json = Json::parse(text, nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    RegistrationDraft d;
    // Filled in the order Parent declares its members, so reordering them there would mix up the
    // values. The password goes into both entries, as only one is kept.
    d.parent = { textAt(json, "parent", "sex"), textAt(json, "parent", "userName"), textAt(json, "parent", "nickname"), textAt(json, "parent", "age"),
        textAt(json, "parent", "mobile"), textAt(json, "parent", "email"), password, password };
    d.baby.name = textAt(json, "baby", "name");
    d.baby.birthday = textAt(json, "baby", "birthday");
    d.baby.sex = textAt(json, "baby", "sex");
    d.partner.name = textAt(json, "partner", "name");
    d.partner.sex = textAt(json, "partner", "sex");
    d.partner.mobile = textAt(json, "partner", "mobile");
    // A missing or non-boolean choice counts as on, the same default a new Partner has.
    const Json sms = json.value("partner", Json::object()).value("sms", Json(true));
    d.partner.smsReminders = !sms.is_boolean() || sms.get<bool>();
    d.checkup.hospital = textAt(json, "checkup", "hospital");
    d.checkup.doctor = textAt(json, "checkup", "doctor");
    const Json dates = json.value("checkup", Json::object()).value("dates", Json::array());
    // Stops at the shorter of the two lists; an entry that is no string leaves its date empty
    // without moving the later ones.
    for (std::size_t k = 0; k < d.checkup.dates.size() && dates.is_array() && k < dates.size(); ++k)
        if (dates[k].is_string())
            d.checkup.dates[k] = dates[k].get<std::string>();
    return d;
}

// The photo's square written whole before the row that names it commits.
bool keepPhoto(const std::shared_ptr<platform::Image>& square)
{
    // Without a photo the file of an earlier registration has to go, because pending() takes
    // whatever file it finds as this registration's photo.
    std::error_code ec;
    if (!square) {
        std::filesystem::remove(photoPath(), ec);
        return true;
    }
    // Written under another name and then renamed, so a write cut short never leaves half a
    // picture under the name pending() loads.
    const std::filesystem::path partial = photoPath().string() + ".partial";
    if (!square->writePNG(partial))
        return false;
    std::filesystem::rename(partial, photoPath(), ec);
    return !ec;
}

// Needs the connection the write failed on, as the problem is worked out from it. Returns false so
// that begin() can return the call itself.
bool fail(const SqliteDatabase& db, const char* what)
{
    lastProblem() = Database::problemAfterFailedWrite(db);
    platform::Log::error(std::string("registration journal: ") + what + ": " + Database::describe(lastProblem()));
    return false;
}

}

Quovis::RegistrationMap RegistrationJournal::Entry::map() const
{
    // A draft read back from the journal has no photo, so its map holds an empty text under
    // "bbbabypic". insert_or_assign replaces that text; a plain insert would leave it.
    Quovis::RegistrationMap answers = draft.registrationMap();
    if (photoSquare)
        answers.insert_or_assign("bbbabypic", HttpParameter(photoSquare));
    return answers;
}

bool RegistrationJournal::begin(const RegistrationDraft& draft, std::shared_ptr<platform::Image> photoSquare)
{
    Database::createEditableCopyOfDatabaseIfNeeded();
    SqliteDatabase db = Database::open();
    // Checked before the secrets, so a database that does not open leaves the stored password and
    // photo untouched.
    if (Database::problem() != DatabaseProblem::None) {
        lastProblem() = Database::problem();
        return false;
    }
    // The secrets go first: a row never names a password or photo that is not there.
    if (!platform::Keychain::set(keychainName, draft.parent.password)) {
        // The credential store failed here, not the database, so there is no connection to ask for
        // the problem.
        lastProblem() = DatabaseProblem::WriteFailed;
        platform::Log::error("registration journal: the password could not be kept in the credential store");
        return false;
    }
    if (!keepPhoto(photoSquare))
        return fail(db, "the photo could not be kept");
    SqliteTransaction transaction(db);
    if (!transaction.isActive() || !db.executeScript(creationStatement) || !db.execute("DELETE FROM RegistrationPending"))
        return fail(db, "not recorded");
    // Step 0 is Step::Account. The Email column takes the trimmed address from the map, while the
    // draft's text keeps the e-mail as typed.
    if (!db.execute("INSERT INTO RegistrationPending (id, Email, Draft, Step) VALUES (1, ?1, ?2, 0)",
            { draft.registrationMap().at("email").text(), draftText(draft) })
        || !transaction.commit())
        return fail(db, "not recorded");
    lastProblem() = DatabaseProblem::None;
    return true;
}

std::optional<RegistrationJournal::Entry> RegistrationJournal::pending()
{
    SqliteDatabase db = Database::open();
    SqliteStatement row = db.prepare("SELECT Draft, Step FROM RegistrationPending WHERE id = 1");
    if (!row.step())
        return std::nullopt;
    // A password missing from the credential store becomes an empty one; the entry is still
    // returned.
    const std::string password = platform::Keychain::get(keychainName).value_or(std::string());
    platform::Log::addSecret(password);
    auto draft = draftOf(row.text(0), password);
    const std::int64_t step = row.integer(1);
    // The range is checked before the cast, so an Entry only ever holds one of the three steps. A
    // row that fails is left in place and reported as nothing pending.
    if (!draft || step < 0 || step > 2) {
        platform::Log::error("registration journal: the pending registration cannot be read");
        return std::nullopt;
    }
    Entry entry;
    entry.step = static_cast<Step>(step);
    entry.draft = std::move(*draft);
    std::error_code ec;
    if (std::filesystem::exists(photoPath(), ec))
        entry.photoSquare = platform::Image::load(photoPath());
    return entry;
}

// An UPDATE that matches no row still succeeds in SQL, hence the count: without a journal row this
// returns false, and the caller does not commit its profile or baby data.
bool RegistrationJournal::advance(const SqliteDatabase& db, Step next)
{
    return db.execute("UPDATE RegistrationPending SET Step = ?1", { static_cast<std::int64_t>(next) }) && db.changes() == 1;
}

// Only the Draft column changes. The step, the Email column, the password and the photo file stay
// as they were, and pending() goes on taking the password and photo from there.
bool RegistrationJournal::replaceDraft(const RegistrationDraft& draft)
{
    SqliteDatabase db = Database::open();
    return db.execute("UPDATE RegistrationPending SET Draft = ?1", { draftText(draft) });
}

bool RegistrationJournal::clear(const SqliteDatabase& db)
{
    // A database that never had the table has nothing pending.
    SqliteStatement table = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'RegistrationPending'");
    // The secrets stay for now, as the caller's transaction may still fail and the row would then
    // need them.
    return !table.step() || db.execute("DELETE FROM RegistrationPending");
}

bool RegistrationJournal::clear()
{
    SqliteDatabase db = Database::open();
    SqliteTransaction transaction(db);
    const bool cleared = transaction.isActive() && clear(db) && transaction.commit();
    // Only after the commit: a row that survives a failed clear still finds its password and
    // photo.
    if (cleared)
        forgetSecrets();
    return cleared;
}

// Failed removals are not reported; the next begin() overwrites the password and replaces or
// removes the photo.
void RegistrationJournal::forgetSecrets()
{
    platform::Keychain::remove(keychainName);
    std::error_code ec;
    std::filesystem::remove(photoPath(), ec);
}

DatabaseProblem RegistrationJournal::problem()
{
    return lastProblem();
}
