// The activity download after a login: every record the data server holds for the account,
// stored locally as already sent.

#include "app/server/Quovis.h"

#include "app/Support/HttpUploadFileManager.h"
#include "app/core/Database.h"
#include "app/core/Settings.h"
#include "app/core/RestorePending.h"
#include "app/core/SqliteTransaction.h"
#include "app/records/RecordKind.h"
#include "app/server/AnswerDocument.h"
#include "app/server/QuovisDelegate.h"

#include "platform/base/Calendar.h"
#include "platform/base/Log.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace {

using Element = std::pair<std::string, std::string>;

struct DownloadedRecord {
    std::string recordId;
    // The downloaded fields in the order of downloadedFields(); empty where the answer lacks one.
    std::vector<std::string> values;
};

// The downloaded fields of a kind, in the table's order: Date, the kind's columns, Content.
std::vector<std::string> downloadedFields(const RecordKindInfo& info)
{
    std::vector<std::string> fields { "Date" };
    fields.insert(fields.end(), info.columns.begin(), info.columns.end());
    fields.push_back("Content");
    return fields;
}

int fieldIndex(const std::vector<std::string>& fields, const std::string& name)
{
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i] == name)
            return static_cast<int>(i);
    return -1;
}

// A RecordID the app can take as its key: decimal digits only (white space around them
// allowed), within range. Anything else would land on a wrong row or on no row at all.
bool readRecordId(const std::string& text, std::int64_t& id)
{
    std::size_t first = text.find_first_not_of(" \t\r\n");
    std::size_t last = text.find_last_not_of(" \t\r\n");
    if (first == std::string::npos)
        return false;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    if (*begin < '0' || *begin > '9')
        return false;
    auto [stop, ec] = std::from_chars(begin, end, id);
    return ec == std::errc() && stop == end;
}

// Whether the children of one kind element form records that each start at their RecordID
// (no field before the first RecordID, no field twice in one record).
bool isGroupedByRecord(const std::vector<Element>& children, const std::vector<std::string>& fields)
{
    std::vector<bool> seen;
    for (const auto& child : children) {
        if (child.first == "RecordID") {
            seen.assign(fields.size(), false);
            continue;
        }
        const int index = fieldIndex(fields, child.first);
        if (index < 0)
            continue; // an element this kind does not store
        if (seen.empty() || seen[static_cast<std::size_t>(index)])
            return false;
        seen[static_cast<std::size_t>(index)] = true;
    }
    return true;
}

void readGrouped(std::vector<Element>& children, const std::vector<std::string>& fields, std::vector<DownloadedRecord>& out)
{
    for (auto& [name, value] : children) {
        if (name == "RecordID")
            out.push_back({ std::move(value), std::vector<std::string>(fields.size()) });
        else if (int index = fieldIndex(fields, name); index >= 0)
            out.back().values[static_cast<std::size_t>(index)] = std::move(value);
    }
}

// The same element's children read as parallel lists: record i takes the i-th element of
// each name, and empty text where a list is shorter.
void readParallel(const std::vector<Element>& children, const std::vector<std::string>& fields, std::vector<DownloadedRecord>& out)
{
    std::vector<std::string> ids;
    std::vector<std::vector<std::string>> lists(fields.size());
    for (const auto& [name, value] : children) {
        if (name == "RecordID")
            ids.push_back(value);
        else if (int index = fieldIndex(fields, name); index >= 0)
            lists[static_cast<std::size_t>(index)].push_back(value);
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        DownloadedRecord record { ids[i], std::vector<std::string>(fields.size()) };
        for (std::size_t f = 0; f < fields.size(); ++f)
            if (i < lists[f].size())
                record.values[f] = lists[f][i];
        out.push_back(std::move(record));
    }
}

std::vector<DownloadedRecord> recordsOf(const AnswerDocument& answer, const RecordKindInfo& info, const std::vector<std::string>& fields)
{
    std::vector<DownloadedRecord> records;
    // Each record in an element of its own is read as such, so a missing element leaves only
    // its own field empty; any other layout is read as parallel lists.
    for (auto& element : answer.childElements("/Response/" + info.element)) {
        if (isGroupedByRecord(element, fields))
            readGrouped(element, fields, records);
        else
            readParallel(element, fields, records);
    }
    return records;
}

// While an account's restore is pending, every row of its tables was made on this device:
// nothing has been downloaded for it yet, and none of its rows went to the server. A local row
// that holds a record id the server uses for another record moves to a free id above every id
// of both sides, so the server's record is stored too and the local one goes to the server
// later as the new record it is, instead of replacing the server's.
class LocalIdMover {
public:
    LocalIdMover(const SqliteDatabase& db, const RecordKindInfo& info, std::int64_t highestServerId)
        : m_exists(db.prepare("SELECT 1 FROM " + info.table + " WHERE RecordID = ?1"))
        , m_move(db.prepare("UPDATE " + info.table + " SET RecordID = ?1, flag = 0 WHERE RecordID = ?2"))
        , m_table(info.table)
    {
        SqliteStatement highest = db.prepare("SELECT IFNULL(MAX(RecordID), 0) FROM " + info.table);
        m_nextFree = std::max(highest.step() ? highest.integer(0) : 0, highestServerId) + 1;
    }

    void makeRoomFor(std::int64_t serverId)
    {
        m_exists.reset();
        m_exists.bind(1, serverId);
        const bool taken = m_exists.step();
        m_exists.reset();
        if (!taken)
            return;
        m_move.reset();
        m_move.bind(1, m_nextFree).bind(2, serverId);
        if (m_move.execute()) {
            platform::Log::info("restore: local " + m_table + " row " + std::to_string(serverId) + " moved to " + std::to_string(m_nextFree));
            ++m_nextFree;
        }
    }

private:
    SqliteStatement m_exists;
    SqliteStatement m_move;
    std::string m_table;
    std::int64_t m_nextFree = 1;
};

// Inserts the records of one kind; returns how many were stored.
int storeKind(const SqliteDatabase& db, const RecordKindInfo& info, const AnswerDocument& answer, const std::string& userId,
    const std::string& now, bool restoring)
{
    const auto fields = downloadedFields(info);
    std::string names = "RecordID, UserID";
    std::string places = "?1, ?2";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        names += ", " + fields[i];
        places += ", ?" + std::to_string(i + 3);
    }
    const int updtIndex = static_cast<int>(fields.size()) + 3;
    // OR IGNORE: a row whose key exists locally is skipped and the local row wins.
    const std::string sql = "INSERT OR IGNORE INTO " + info.table + " (" + names + ", flag, Action, updt) VALUES (" + places
        + ", 1, 'A', ?" + std::to_string(updtIndex) + ")";
    platform::Log::debug("download: " + sql);

    SqliteStatement insert = db.prepare(sql);
    insert.bind(2, userId);
    insert.bind(updtIndex, now);
    int stored = 0;
    const std::vector<DownloadedRecord> records = recordsOf(answer, info, fields);
    std::int64_t highestServerId = 0;
    for (const auto& record : records)
        if (std::int64_t id = 0; readRecordId(record.recordId, id))
            highestServerId = std::max(highestServerId, id);
    std::optional<LocalIdMover> mover;
    if (restoring)
        mover.emplace(db, info, highestServerId);
    for (const auto& record : records) {
        std::int64_t id = 0;
        if (!readRecordId(record.recordId, id)) {
            platform::Log::info("download: a " + info.element + " record without a usable RecordID was skipped");
            continue;
        }
        if (mover)
            mover->makeRoomFor(id);
        insert.reset();
        insert.bind(1, id);
        for (std::size_t i = 0; i < fields.size(); ++i)
            insert.bind(static_cast<int>(i) + 3, record.values[i]);
        if (insert.execute() && db.changes() > 0)
            ++stored;
    }
    return stored;
}

}

int Quovis::dataServerOutcome(const AnswerDocument& answer)
{
    // A page that happens to be XML but is no data-server answer must not read as success.
    if (answer.values("/Response/Result").empty())
        return 0;
    return answer.dataServerCode();
}

int Quovis::DownloadBabyActivity(const std::optional<std::vector<std::uint8_t>>& answer, const std::string& userId)
{
    const AnswerDocument document = AnswerDocument::parse(answer);
    const int code = dataServerOutcome(document);
    if (code != 1)
        return code;

    Database::createEditableCopyOfDatabaseIfNeeded();
    SqliteDatabase db = Database::open();
    if (!db.isOpen())
        return 0;
    // One transaction for the whole answer: thousands of rows in one commit, and either all
    // of them or none.
    SqliteTransaction transaction(db);
    if (!transaction.isActive())
        return 0;
    const std::string now = platform::calendar::localDateTimeNow();
    // The records of a pending restore and the end of that restore are stored together.
    const bool restoring = RestorePending::isPending(db, userId);
    int stored = 0;
    for (const RecordKindInfo* info : RecordKinds::downloadOrder())
        stored += storeKind(db, *info, document, userId, now, restoring);
    if (restoring && !RestorePending::clear(db, userId))
        return 0;
    if (!transaction.commit())
        return 0;
    if (restoring)
        platform::Log::info("restore: the records of the account are stored; the restore is complete");
    platform::Log::info("download: " + std::to_string(stored) + " activity records stored");
    return 1;
}

std::shared_ptr<Quovis> Quovis::StartDownload(const std::string& userId)
{
    if (!isUsableUserId(userId)) {
        platform::Log::error("download: not started: no account to fetch for");
        return nullptr;
    }
    std::shared_ptr<Quovis> download(new Quovis());
    download->m_self = download;
    download->m_MyUserId = userId;
    HttpParameterMap params;
    params.emplace("UserID", userId);
    params.emplace("Date", "0000-00-00");
    download->m_request = HttpUploadFileManager::initWithURL(Settings::shared().dataServerBase() + "DownloadBabyActivities.php", params);
    download->m_request->setDelegate(download);
    return download;
}

void Quovis::setDelegate(std::weak_ptr<QuovisDelegate> delegate)
{
    m_delegate = std::move(delegate);
}

std::shared_ptr<QuovisDelegate> Quovis::delegate() const
{
    return m_delegate.lock();
}

void Quovis::HttpUploadFileManagerDidFinish(const platform::HttpBody& body)
{
    // Held until the end of this call, which releases the download.
    const std::shared_ptr<Quovis> self = m_self;
    const SyncOutcome checkup = Quovis::BabyCheckDownload(m_MyUserId);
    const SyncOutcome wishList = Quovis::WishListDownload(m_MyUserId);
    // The records go in only when the check-up profile and the wish list were fetched too:
    // storing them ends a pending restore, which must not end with part of the data missing.
    int code = 0;
    if (checkup == SyncOutcome::Failed || wishList == SyncOutcome::Failed)
        platform::Log::info("download: the check-up profile or the wish list could not be fetched; the records wait for the next try");
    else
        code = Quovis::DownloadBabyActivity(std::optional<platform::HttpBody>(body), m_MyUserId);
    // The main thread is the one place that folds the log back into the database file.
    Database::checkpoint();
    notifyAndRelease(code != 0);
}

void Quovis::HttpUploadFileManagerError(const platform::HttpError& error)
{
    const std::shared_ptr<Quovis> self = m_self;
    platform::Log::info("download: the request failed: " + error.message);
    notifyAndRelease(false);
}

void Quovis::notifyAndRelease(bool finished)
{
    m_MyUserId.clear();
    m_request.reset();
    auto delegate = m_delegate.lock();
    // Released before the delegate hears of it, so a delegate that starts another download
    // finds this one gone; the caller's copy of `self` keeps the object until it returns.
    m_self.reset();
    if (delegate)
        delegate->DownloadActivitiesFinish(finished);
}
