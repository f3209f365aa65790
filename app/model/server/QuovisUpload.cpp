// The activity upload: every unsent row of the five record tables goes to the data server,
// one request per row, on a worker thread of its own.

#include "app/model/server/Quovis.h"

#include "app/model/Support/HttpUploadFileManager.h"
#include "app/model/core/Database.h"
#include "app/model/core/RestorePending.h"
#include "app/model/core/Settings.h"
#include "app/model/core/SyncSchema.h"
#include "app/model/records/RecordKind.h"
#include "app/model/server/AnswerDocument.h"
#include "app/model/server/FlatAnswer.h"
#include "app/model/server/RecordPlacement.h"
#include "app/model/server/RecordSync.h"
#include "app/model/server/UploadForm.h"

#include "platform/base/Log.h"
#include "platform/base/Workers.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <string_view>

namespace {

enum class Backlog {
    Everything, // every unsent row of the kind, newest first
    NewestOnly, // the one unsent row with the newest updt
};

// Requests of all upload runs go out one at a time. A run reads the state of the rows it sends
// next while it holds the lock and sends them before it lets go, so the server never receives
// an older state of a row after a newer one (two runs racing over the same row would otherwise
// let a stale request land last).
std::mutex& sendMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Rows whose states are read in one read transaction, then sent in turn: a read transaction
// for every row costs about as much as all the rest of the row's reading. A change that lands
// meanwhile is not lost: the row is not marked (it no longer holds what was sent), and the
// change's own upload, which waits for the lock, sends it after.
constexpr std::size_t rowsPerRead = 16;

// "?1, ?2, ..., ?rowsPerRead": the ids of a group of rows (NULL for none).
std::string idPlaces()
{
    std::string places;
    for (std::size_t i = 0; i < rowsPerRead; ++i)
        places += (i ? ", ?" : "?") + std::to_string(i + 1);
    return places;
}

// The sent columns (RecordID first), then what the reading again needs: Changed, SyncKey,
// Known; of those rows still unsent among the ids ?1 to ?rowsPerRead (NULL for none).
std::string selectStatesSql(const RecordKindInfo& info, const std::vector<std::string>& columns)
{
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < columns.size(); ++i)
        sql += (i ? ", " : "") + columns[i];
    return sql + ", Changed, SyncKey, Known FROM " + info.table + " WHERE RecordID IN (" + idPlaces() + ") AND flag = 0 AND "
        + RestorePending::notPendingCondition(info.table);
}

// A deletion row in place of a row that went from the table while its request was under way
// (the quick log takes back a record not yet sent by removing it): the server has the record
// now, so its deletion must follow. Parameters in column order, Action last, set to 'D'.
std::string tombstoneSql(const RecordKindInfo& info, const std::vector<std::string>& columns)
{
    std::string names, values;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        names += (i ? ", " : "") + columns[i];
        values += (i ? ", " : "") + (i + 1 == columns.size() ? std::string("'D'") : "?" + std::to_string(i + 1));
    }
    // The deletion is a change of its own, made now, of the record the server holds (its key).
    names += ", Changed, SyncKey, Known";
    values += ", ?" + std::to_string(columns.size()) + ", ?" + std::to_string(columns.size() + 1) + ", 1";
    // Not for an account whose restore is pending: its rows may have moved to other ids, and
    // the old id may name another record on the server.
    return "INSERT INTO " + info.table + " (" + names + ", flag) SELECT " + values + ", 0 WHERE NOT EXISTS (SELECT 1 FROM " + info.table
        + " WHERE RecordID = ?1) AND ?2 NOT IN (SELECT UserID FROM RestorePending)";
}

// What the server answered to one row: its outcome code and, for a new record, the id it
// keeps the record under. The usual answer is read directly; any other is parsed whole.
struct RowAnswer {
    int outcome = 0;
    std::optional<std::int64_t> placedAt;

    static RowAnswer of(const std::optional<platform::HttpBody>& body)
    {
        RowAnswer answer;
        if (!body)
            return answer;
        const std::string_view bytes(reinterpret_cast<const char*>(body->data()), body->size());
        if (auto flat = FlatAnswer::read(bytes)) {
            // A flat answer without a Result is no data-server answer, as for the parse.
            if (auto result = flat->child("Result"))
                answer.outcome = AnswerDocument::readInteger(*result);
            if (auto id = flat->child("RecordID"))
                answer.placedAt = RecordPlacement::placedAt(*id);
            return answer;
        }
        const AnswerDocument document = AnswerDocument::parse(bytes);
        answer.outcome = Quovis::dataServerOutcome(document);
        answer.placedAt = RecordPlacement::placedAt(document);
        return answer;
    }
};

// What one upload run did, for its one summary line.
struct RunTally {
    int sent = 0;
    int refused = 0;
    int withoutAccount = 0;
    int markFailures = 0;
};

// Rows the server confirmed, marked sent together: a commit per row would cost a disk
// round of the log each. A crash before a batch is marked only means its rows go again, which
// the server takes as the same records.
constexpr std::size_t marksPerBatch = 500;

class KindUpload {
public:
    KindUpload(const SqliteDatabase& db, const RecordKindInfo& info, HttpFormPoster& poster, const std::string& boundary, RunTally& tally)
        : m_db(db)
        , m_poster(poster)
        , m_boundary(boundary)
        , m_info(info)
        , m_tally(tally)
    {
    }

    ~KindUpload() { markConfirmed(); }

    void run(Backlog backlog)
    {
        // The list of unsent rows is read and its statement finished before the first request:
        // no read transaction stays open while the network is waited for.
        const std::vector<std::int64_t> rows = unsentRows(backlog);
        if (rows.empty())
            return;
        prepare();
        sendRows(rows);
        markConfirmed();
        // The deletions of rows that went while they were sent, once each.
        std::vector<std::int64_t> deletions;
        deletions.swap(m_tombstones);
        sendRows(deletions);
        markConfirmed();
        m_tombstones.clear();
    }

private:
    using Confirmed = RecordPlacement::SentState;

    // What sending rows of the kind needs, made once the kind has rows to send.
    void prepare()
    {
        m_columns = RecordPlacement::uploadColumns(m_info);
        m_form.emplace(m_info, m_columns, m_boundary);
        m_selectStates = m_db.prepare(selectStatesSql(m_info, m_columns));
        m_markSent = m_db.prepare(RecordPlacement::markSentSql(m_info));
        m_tombstone = m_db.prepare(tombstoneSql(m_info, m_columns));
        m_highest = m_db.prepare("SELECT IFNULL(MAX(RecordID), 0) FROM " + m_info.table);
        m_dataVersion = m_db.prepare("PRAGMA data_version");
        m_markUnchanged = m_db.prepare("UPDATE " + m_info.table + " SET flag = 1, Known = 1 WHERE RecordID IN (" + idPlaces() + ") AND flag = 0");
    }

    void sendRows(const std::vector<std::int64_t>& rows)
    {
        std::size_t next = 0;
        while (next < rows.size()) {
            std::lock_guard lock(sendMutex());
            const std::size_t from = next;
            std::vector<std::optional<Confirmed>> states = currentStates(rows, from, std::min(rows.size(), from + rowsPerRead));
            next = from + states.size();
            for (std::size_t i = 0; i < states.size(); ++i) {
                if (states[i] && !sendRow(std::move(*states[i]))) {
                    // The rows after a refused one are read again once the lock has been let
                    // go, so another run need not wait for them too.
                    next = from + i + 1;
                    break;
                }
            }
        }
    }

    std::vector<std::int64_t> unsentRows(Backlog backlog) const
    {
        // Rows of an account whose restore is pending wait: their ids may still be moved. The
        // read of each row's state leaves them out, so the whole list need not (it is then read
        // from the index of unsent rows alone); the newest row must be one that goes.
        std::string sql = "SELECT RecordID FROM " + m_info.table + " WHERE flag = 0";
        if (backlog == Backlog::NewestOnly)
            sql += " AND " + RestorePending::notPendingCondition(m_info.table);
        sql += " ORDER BY updt DESC, RecordID DESC";
        if (backlog == Backlog::NewestOnly)
            sql += " LIMIT 1";
        std::vector<std::int64_t> ids;
        SqliteStatement statement = m_db.prepare(sql);
        while (statement.step())
            ids.push_back(statement.integer(0));
        // The rows go with a later run; the list read so far is as good as any.
        Database::readFailed(statement, "the unsent " + m_info.table + " rows");
        return ids;
    }

    // The current states of rows[from, to) (at most rowsPerRead), none for a row that is no
    // longer unsent, in one read transaction that ends before the first request goes out, and
    // the table's highest id with them when a row needs it.
    std::vector<std::optional<Confirmed>> currentStates(const std::vector<std::int64_t>& rows, std::size_t from, std::size_t to)
    {
        // Without the transaction the two reads are each one of its own.
        const bool together = m_db.executeScript("BEGIN");
        std::vector<std::optional<Confirmed>> states(to - from);
        m_selectStates.reset();
        for (std::size_t i = 0; i < rowsPerRead; ++i) {
            if (from + i < to)
                m_selectStates.bind(static_cast<int>(i) + 1, rows[from + i]);
            else
                m_selectStates.bindNull(static_cast<int>(i) + 1);
        }
        bool newRecords = false;
        while (m_selectStates.step()) {
            const auto first = rows.begin() + static_cast<std::ptrdiff_t>(from);
            const auto at = std::find(first, rows.begin() + static_cast<std::ptrdiff_t>(to), m_selectStates.integer(0));
            if (at == rows.begin() + static_cast<std::ptrdiff_t>(to))
                continue;
            std::optional<Confirmed>& state = states[static_cast<std::size_t>(at - first)];
            state = stateRead();
            newRecords = newRecords || !state->known;
        }
        Database::readFailed(m_selectStates, "the unsent " + m_info.table + " rows");
        m_selectStates.reset();
        if (newRecords)
            m_highestId = highestLocalId();
        // Without the transaction the reads were not of one moment.
        m_readVersion = together ? dataVersion() : -1;
        if (together && !m_db.commit())
            m_db.rollback();
        return states;
    }

    // The state of the row m_selectStates stands on.
    Confirmed stateRead() const
    {
        Confirmed state;
        state.recordId = m_selectStates.integer(0);
        const int n = static_cast<int>(m_columns.size());
        state.values.reserve(m_columns.size());
        for (int i = 0; i < n; ++i)
            state.values.push_back(m_selectStates.text(i));
        state.changed = m_selectStates.integer(n);
        state.key = m_selectStates.text(n + 1);
        state.known = m_selectStates.integer(n + 2) != 0;
        return state;
    }

    // What tells this connection that another one has written to the database since it last
    // asked; -1 when it cannot be read.
    std::int64_t dataVersion()
    {
        m_dataVersion.reset();
        const std::int64_t version = m_dataVersion.step() ? m_dataVersion.integer(0) : -1;
        m_dataVersion.reset();
        return version;
    }

    // The highest id of the table, which a server that places new records itself stays above.
    std::int64_t highestLocalId()
    {
        m_highest.reset();
        const std::int64_t highest = m_highest.step() ? m_highest.integer(0) : 0;
        m_highest.reset();
        return highest;
    }

    // Sends the row in `state`; false when the server refused it or did not answer.
    bool sendRow(Confirmed state)
    {
        // A row written while no one was signed in names no account: it waits, unsent, since
        // the data server would file it under nobody.
        if (!Quovis::isUsableUserId(state.values[1])) {
            ++m_tally.withoutAccount;
            return true;
        }

        const RowAnswer answer = RowAnswer::of(m_poster.post(m_form->of(state, m_highestId)));
        if (answer.outcome != 1) {
            // Refused or unreadable: the row stays unsent and goes with the next run. What was
            // confirmed so far is marked now, before the next request may wait for a time-out.
            ++m_tally.refused;
            markConfirmed();
            return false;
        }
        ++m_tally.sent;
        const std::optional<std::int64_t> placedAt = state.known ? std::nullopt : answer.placedAt;
        if (placedAt && *placedAt != state.recordId) {
            // The server keeps the record under another id: the row moves there on the main
            // thread, where the screens holding its id are told, and is marked sent there.
            RecordPlacement::placeOnMainThread(m_info, state, *placedAt);
            return true;
        }
        m_confirmed.push_back({ std::move(state), m_readVersion });
        if (m_confirmed.size() >= marksPerBatch)
            markConfirmed();
        return true;
    }

    // Each confirmed row is marked sent only while it still holds exactly the state that was
    // sent: an edit or a deletion that landed after its request keeps it unsent for the next run.
    void markConfirmed()
    {
        if (m_confirmed.empty())
            return;
        if (!m_db.beginImmediate()) {
            m_tally.markFailures += static_cast<int>(m_confirmed.size());
            m_confirmed.clear();
            return;
        }
        // No other connection has written since the rows were read: they hold what was sent,
        // and need not be compared value by value.
        const std::int64_t version = dataVersion();
        std::vector<const Confirmed*> unchanged;
        for (const auto& [row, readVersion] : m_confirmed) {
            if (version < 0 || readVersion != version) {
                markChecked(row);
                continue;
            }
            unchanged.push_back(&row);
            if (unchanged.size() == rowsPerRead)
                markUnchanged(unchanged);
        }
        markUnchanged(unchanged);
        m_markSent.reset();
        m_markUnchanged.reset();
        // The marks borrowed the confirmed rows' values, which go now.
        m_markSent.clearBindings();
        m_tombstone.reset();
        if (!m_db.commit()) {
            m_db.rollback();
            m_tally.markFailures += static_cast<int>(m_confirmed.size());
        } else {
            RecordPlacement::noteMarks();
        }
        m_confirmed.clear();
    }

    // Marks a row by its values, and keeps the deletion of one that went meanwhile.
    void markChecked(const Confirmed& row)
    {
        if (!RecordPlacement::markSent(m_markSent, row, row.recordId))
            ++m_tally.markFailures;
        else if (m_db.changes() == 0)
            keepDeletionOfVanished(row);
    }

    // Marks up to rowsPerRead rows that no other connection has written since they were read,
    // by their ids, and empties the list.
    void markUnchanged(std::vector<const Confirmed*>& rows)
    {
        if (rows.empty())
            return;
        m_markUnchanged.reset();
        for (std::size_t i = 0; i < rowsPerRead; ++i) {
            if (i < rows.size())
                m_markUnchanged.bind(static_cast<int>(i) + 1, rows[i]->recordId);
            else
                m_markUnchanged.bindNull(static_cast<int>(i) + 1);
        }
        if (!m_markUnchanged.execute()) {
            m_tally.markFailures += static_cast<int>(rows.size());
        } else if (m_db.changes() != static_cast<int>(rows.size())) {
            // Not every one of them was still there unsent: each goes by its values, which
            // leaves the marked ones as they are and keeps the deletion of a vanished one.
            for (const Confirmed* row : rows)
                markChecked(*row);
        }
        rows.clear();
    }

    void keepDeletionOfVanished(const Confirmed& row)
    {
        m_tombstone.reset();
        m_tombstone.bind(1, row.recordId);
        for (std::size_t i = 1; i + 1 < m_columns.size(); ++i)
            m_tombstone.bind(static_cast<int>(i) + 1, row.values[i]);
        m_tombstone.bind(static_cast<int>(m_columns.size()), SyncSchema::changedNow());
        m_tombstone.bind(static_cast<int>(m_columns.size()) + 1, row.key);
        if (m_tombstone.execute() && m_db.changes() > 0)
            m_tombstones.push_back(row.recordId);
    }

    const SqliteDatabase& m_db;
    HttpFormPoster& m_poster;
    const std::string& m_boundary;
    const RecordKindInfo& m_info;
    RunTally& m_tally;
    std::vector<std::string> m_columns;
    std::optional<UploadForm> m_form;
    SqliteStatement m_selectStates;
    SqliteStatement m_markSent;
    SqliteStatement m_tombstone;
    SqliteStatement m_highest;
    // The table's highest id when the last states were read.
    std::int64_t m_highestId = 0;
    SqliteStatement m_dataVersion;
    SqliteStatement m_markUnchanged;
    // The database's data version when the last states were read; -1 when unknown.
    std::int64_t m_readVersion = -1;
    // Each confirmed row with the data version it was read at.
    std::vector<std::pair<Confirmed, std::int64_t>> m_confirmed;
    std::vector<std::int64_t> m_tombstones;
};

void uploadKinds(const std::vector<const RecordKindInfo*>& kinds, Backlog backlog)
{
    Database::createEditableCopyOfDatabaseIfNeeded();
    // One connection for the whole run.
    SqliteDatabase db = Database::open();
    if (!db.isOpen())
        return;
    // A flag lost to a power cut only means the row is sent once more, so the marks need not
    // wait for the disk; the log still keeps the file sound.
    db.executeScript("PRAGMA synchronous=NORMAL");
    HttpFormPoster poster(Settings::shared().dataServerBase() + "UploadBabyActivity.php");
    const std::string boundary = HttpUploadFileManager::generateBoundaryString();
    RunTally tally;
    {
        // The requests' own lines only in verbose mode: a backlog of a thousand rows gives one line.
        platform::Log::Summarised summarised;
        for (const RecordKindInfo* info : kinds)
            KindUpload(db, *info, poster, boundary, tally).run(backlog);
    }
    // What the server took may have met other devices' changes: the records are read again.
    if (tally.sent > 0)
        RecordSync::requestFromAnyThread();
    if (tally.sent + tally.refused + tally.withoutAccount + tally.markFailures == 0)
        return;
    std::string line = "upload: " + std::to_string(tally.sent) + " rows sent, " + std::to_string(tally.refused) + " refused or unanswered";
    if (tally.withoutAccount)
        line += ", " + std::to_string(tally.withoutAccount) + " without an account kept back";
    if (tally.markFailures) {
        platform::Log::error(line + ", " + std::to_string(tally.markFailures) + " confirmed but not marked (they go again)");
        return;
    }
    platform::Log::info(line);
    platform::Log::flush();
}

void uploadNewest(RecordKind kind)
{
    uploadKinds({ &RecordKinds::of(kind) }, Backlog::NewestOnly);
}

}

void Quovis::UploadData()
{
    platform::Workers::spawn("UploadData", [] { BeginUpload(); });
}

void Quovis::UploadRecord(int uploadNumber, int rows)
{
    void (*body)() = nullptr;
    switch (RecordKinds::forUploadNumber(uploadNumber).kind) {
    case RecordKind::Sleeping:
        body = &BeginUploadSleeping;
        break;
    case RecordKind::Feeding:
        body = &BeginUploadFeeding;
        break;
    case RecordKind::Diapers:
        body = &BeginUploadDiapers;
        break;
    case RecordKind::Growth:
        body = &BeginUploadGrowth;
        break;
    case RecordKind::Others:
        body = &BeginUploadOthers;
        break;
    }
    platform::Workers::spawn("UploadRecord", [body, rows] {
        for (int i = 0; i < rows; ++i)
            body();
    });
}

void Quovis::BeginUpload()
{
    const auto order = RecordKinds::uploadOrder();
    uploadKinds(std::vector<const RecordKindInfo*>(order.begin(), order.end()), Backlog::Everything);
}

void Quovis::BeginUploadSleeping()
{
    uploadNewest(RecordKind::Sleeping);
}

void Quovis::BeginUploadFeeding()
{
    uploadNewest(RecordKind::Feeding);
}

void Quovis::BeginUploadDiapers()
{
    uploadNewest(RecordKind::Diapers);
}

void Quovis::BeginUploadGrowth()
{
    uploadNewest(RecordKind::Growth);
}

void Quovis::BeginUploadOthers()
{
    uploadNewest(RecordKind::Others);
}
