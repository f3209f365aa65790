// The two small records kept both locally and on the data server: the check-up reminder
// profile (BodyCheck) and the gift wish list (WishList). Uploads store first, so a failed
// send still keeps what the user entered; downloads replace the local row with the server's.

#include "app/model/server/Quovis.h"

#include "app/model/Support/HttpUploadFileManager.h"
#include "app/model/core/Database.h"
#include "app/model/core/Settings.h"
#include "app/model/core/SqliteTransaction.h"
#include "app/model/core/SyncSchema.h"
#include "app/model/server/AnswerDocument.h"

#include "platform/base/Calendar.h"
#include "platform/base/Log.h"

#include <array>
#include <optional>

namespace {

// The upload names of the reminder profile list, in its order; the first ten are also the
// BodyCheck columns.
constexpr std::array<const char*, 20> reminderNames { "Hospital", "Doctor", "InitialCheckup", "RCheckup_1st", "RCheckup_2nd",
    "RCheckup_3rd", "RCheckup_4th", "RCheckup_5th", "RCheckup_6th", "RCheckup_7th", "UserID", "HUDID", "HSex", "HToken", "HName",
    "HNumber", "PSex", "PName", "PNumber", "ExpectBDay" };
constexpr std::size_t reminderColumns = 10;

constexpr const char* bodyCheckStamp = "BodyCheck";
constexpr const char* wishListStamp = "WishList";

// The wish-list values in the order of WishListArray; the upload sends them under the same names.
constexpr std::array<const char*, 7> wishListNames { "ItemsIndex", "ItemsName", "ItemsQty", "ItemsSelection", "ItemsDescription",
    "MsgText", "PhoneNumbers" };
// The entries of the list's last six fields, which the wish-list screen does not show.
constexpr const char* fixedIndexEntries = ",16,17,18,19,20,21";

std::string itemOf(const std::vector<std::string>& list, std::size_t index)
{
    return index < list.size() ? list[index] : std::string();
}

std::string joined(const std::vector<std::string>& list)
{
    std::string text;
    for (const auto& item : list)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

bool storeReminderColumns(const SqliteDatabase& db, const std::vector<std::string>& values)
{
    SqliteStatement update = db.prepare("UPDATE BodyCheck SET Hospital = ?1, Doctor = ?2, InitialCheckup = ?3, RCheckup_1st = ?4, "
                                        "RCheckup_2nd = ?5, RCheckup_3rd = ?6, RCheckup_4th = ?7, RCheckup_5th = ?8, "
                                        "RCheckup_6th = ?9, RCheckup_7th = ?10, updt = ?11");
    for (std::size_t i = 0; i < reminderColumns; ++i)
        update.bind(static_cast<int>(i) + 1, itemOf(values, i));
    update.bind(11, platform::calendar::localDateTimeNow());
    return update.execute();
}

// Stores the wish-list values with the owner and the baby's nickname in the one row, making
// the table or the row first when either is missing. None when the row holds them; a failed
// write or an update that reached no row names its problem.
// A change made here (`changed`) is stamped as not yet sent; a downloaded copy (none) is not.
DatabaseProblem storeWishList(const SqliteDatabase& db, const std::string& userId, const std::string& nickname, const std::vector<std::string>& values,
    std::optional<std::int64_t> changed = std::nullopt)
{
    if (!db.isOpen())
        return Database::problemAfterFailedWrite(db);
    SqliteTransaction transaction(db);
    if (!transaction.isActive())
        return Database::problemAfterFailedWrite(db);
    const char* makeRow = "INSERT OR IGNORE INTO WishList (Id) VALUES (1)";
    if (!db.execute(makeRow) && !(db.executeScript(Database::wishListCreationStatement()) && db.execute(makeRow)))
        return Database::problemAfterFailedWrite(db);
    SqliteStatement update = db.prepare("UPDATE WishList SET UserID = ?1, NickName = ?2, ItemsIndex = ?3, ItemsName = ?4, ItemsQty = ?5, "
                                        "ItemsSelection = ?6, ItemsDescription = ?7, MsgText = ?8, PhoneNumbers = ?9");
    update.bind(1, userId).bind(2, nickname);
    for (std::size_t i = 0; i < wishListNames.size(); ++i)
        update.bind(static_cast<int>(i) + 3, itemOf(values, i));
    if (!update.execute())
        return Database::problemAfterFailedWrite(db);
    if (db.changes() < 1)
        return DatabaseProblem::WriteFailed;
    if (changed && !SyncSchema::setStamp(db, wishListStamp, { *changed, false }))
        return Database::problemAfterFailedWrite(db);
    return transaction.commit() ? DatabaseProblem::None : Database::problemAfterFailedWrite(db);
}

std::optional<platform::HttpBody> postUserId(const std::string& path, const std::string& userId)
{
    HttpParameterMap params { { "UserID", userId } };
    return Quovis::dataServerPost(path, params);
}

std::string textOf(const std::optional<platform::HttpBody>& answer)
{
    return answer ? std::string(answer->begin(), answer->end()) : std::string("(none)");
}

}

bool Quovis::UploadAlertUserProfile(const std::vector<std::string>& profile)
{
    return BeginUploadloadAlertUserProfile(profile);
}

bool Quovis::BeginUploadloadAlertUserProfile(const std::vector<std::string>& profile)
{
    Database::createEditableCopyOfDatabaseIfNeeded();
    platform::Log::debug("reminder profile: " + joined(profile));
    const std::int64_t changed = SyncSchema::changedNow();
    {
        SqliteDatabase db = Database::open();
        if (db.isOpen() && !(storeReminderColumns(db, profile) && SyncSchema::setStamp(db, bodyCheckStamp, { changed, false })))
            platform::Log::error("reminder profile: the local row could not be stored");
    }
    HttpParameterMap params;
    for (std::size_t i = 0; i < reminderNames.size(); ++i)
        params.emplace(reminderNames[i], itemOf(profile, i));
    // When it changed, for a server that keeps the later of two devices' changes.
    params.emplace("Changed", std::to_string(changed));
    const auto answer = dataServerPost("UploadAlertUserProfile.php", params);
    platform::Log::debug("UploadAlertUserProfile.php answered: " + textOf(answer));
    const int code = dataServerOutcome(AnswerDocument::parse(answer));
    platform::Log::info("UploadAlertUserProfile.php answered code " + std::to_string(code));
    if (code == 1)
        SyncSchema::markStampSent(Database::open(), bodyCheckStamp, changed);
    return code == 1;
}

bool Quovis::DownloadBabyCheck(const std::string& userId)
{
    return BabyCheckDownload(userId) == SyncOutcome::Stored;
}

Quovis::SyncOutcome Quovis::BabyCheckDownload(const std::string& userId)
{
    Database::createEditableCopyOfDatabaseIfNeeded();
    const AnswerDocument answer = AnswerDocument::parse(postUserId("DownloadAlertUserProfile.php", userId));
    if (const auto outcome = downloadAnswerOutcome(answer))
        return *outcome;
    std::vector<std::string> values;
    for (std::size_t i = 0; i < reminderColumns; ++i)
        values.push_back(answer.value(std::string("/Response/AlertUserProfile/") + reminderNames[i]));
    SqliteDatabase db = Database::open();
    return db.isOpen() && storeReminderColumns(db, values) ? SyncOutcome::Stored : SyncOutcome::Failed;
}

std::optional<Quovis::SyncOutcome> Quovis::downloadAnswerOutcome(const AnswerDocument& answer)
{
    // The data server answers an account that never sent the record with a readable refusal:
    // nothing to fetch. No answer, or a page that is no data-server answer, fetched nothing.
    if (answer.values("/Response/Result").empty())
        return SyncOutcome::Failed;
    if (dataServerOutcome(answer) != 1)
        return SyncOutcome::NoneOnServer;
    return std::nullopt;
}

Quovis::WishListUploadOutcome Quovis::UploadWishList(const std::vector<std::string>& values, const std::string& userMail, const std::string& babyNickname)
{
    return BeginUploadWishList(values, userMail, babyNickname);
}

Quovis::WishListUploadOutcome Quovis::BeginUploadWishList(const std::vector<std::string>& values, const std::string& userMail, const std::string& babyNickname)
{
    Database::createEditableCopyOfDatabaseIfNeeded();
    std::vector<std::string> sent;
    for (std::size_t i = 0; i < wishListNames.size(); ++i)
        sent.push_back(itemOf(values, i));
    sent[0] += fixedIndexEntries;
    platform::Log::debug("wish list descriptions: " + sent[4]);
    const std::int64_t changed = SyncSchema::changedNow();
    const DatabaseProblem notStored = storeWishList(Database::open(), userMail, babyNickname, sent, changed);
    if (notStored != DatabaseProblem::None)
        platform::Log::error("wish list: the local row could not be stored: " + Database::describe(notStored));
    HttpParameterMap params { { "UserID", userMail }, { "Nickname", babyNickname } };
    for (std::size_t i = 0; i < wishListNames.size(); ++i)
        params.emplace(wishListNames[i], sent[i]);
    params.emplace("Changed", std::to_string(changed));
    const auto answer = dataServerPost("UploadWishList.php", params);
    platform::Log::debug("UploadWishList.php answered: " + textOf(answer));
    const bool accepted = dataServerOutcome(AnswerDocument::parse(answer)) == 1;
    if (accepted)
        SyncSchema::markStampSent(Database::open(), wishListStamp, changed);
    return { accepted, notStored };
}

bool Quovis::DownloadWishList(const std::string& userId)
{
    return WishListDownload(userId) == SyncOutcome::Stored;
}

Quovis::SyncOutcome Quovis::WishListDownload(const std::string& userId)
{
    Database::createEditableCopyOfDatabaseIfNeeded();
    const auto body = postUserId("DownloadWishList.php", userId);
    platform::Log::debug("DownloadWishList.php answered: " + textOf(body));
    const AnswerDocument answer = AnswerDocument::parse(body);
    if (const auto outcome = downloadAnswerOutcome(answer))
        return *outcome;
    auto read = [&answer](const char* name) { return answer.value(std::string("/Response/WishList/") + name); };
    // The answer spells the descriptions' element ItemsDscription.
    const std::vector<std::string> values { read("ItemsIndex"), read("ItemsName"), read("ItemsQty"), read("ItemsSelection"),
        read("ItemsDscription"), read("MsgText"), read("PhoneNumbers") };
    const bool stored = storeWishList(Database::open(), read("UserID"), read("Nickname"), values) == DatabaseProblem::None;
    return stored ? SyncOutcome::Stored : SyncOutcome::Failed;
}

DatabaseProblem Quovis::StoreWishList(const std::vector<std::string>& values, const std::string& userMail, const std::string& babyNickname)
{
    Database::createEditableCopyOfDatabaseIfNeeded();
    const DatabaseProblem problem = storeWishList(Database::open(), userMail, babyNickname, values, SyncSchema::changedNow());
    if (problem != DatabaseProblem::None)
        platform::Log::error("wish list: the save could not be stored: " + Database::describe(problem));
    return problem;
}

std::vector<std::string> Quovis::WishListArray()
{
    SqliteDatabase db = Database::open();
    if (!db.isOpen())
        return {};
    SqliteStatement row = db.prepare("SELECT ItemsIndex, ItemsName, ItemsQty, ItemsSelection, ItemsDescription, MsgText, PhoneNumbers FROM WishList");
    std::vector<std::string> values;
    // The table holds one row; with more, the last one counts.
    while (row.step()) {
        values.clear();
        for (int column = 0; column < static_cast<int>(wishListNames.size()); ++column)
            values.push_back(row.text(column));
    }
    if (Database::readFailed(row, "the wish list"))
        values.clear();
    if (!values.empty())
        return values;
    const std::string bars(20, '|');
    const std::string zeros = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
    return { "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20", bars, zeros, zeros, bars, "", "" };
}
