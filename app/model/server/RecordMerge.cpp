/*
 * Stores one server answer in the device's tables. apply opens a transaction and feeds each record
 * to the KindMerge of its table, made on first use. take finds the device's row by key, then by
 * id, moves rows whose ids clash, and inserts, updates or leaves the row. deleteAbsent judges rows
 * by the ids take has collected, so it must run after the last record. The marker, the two
 * single-row tables and the commit follow; a failure after the merging has begun returns an empty
 * Outcome, dropping the changes collected so far.
 */
#include "app/model/server/RecordMerge.h"

#include "app/model/core/Database.h"
#include "app/model/core/RestorePending.h"
#include "app/model/core/SqliteTransaction.h"
#include "app/model/core/SyncSchema.h"
#include "app/model/records/RecordKind.h"
#include "app/model/server/RecordPlacement.h"
#include "app/model/server/RecordRows.h"

#include "platform/base/Calendar.h"
#include "platform/base/Log.h"

#include <array>
#include <charconv>
#include <memory>
#include <set>

namespace {

// Reads a whole non-negative decimal number with blanks around it allowed: " 42\n" gives 42, while
// "42a", "-3", blank text and a value too large for 64 bits give none.
std::optional<std::int64_t> readNumber(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::nullopt;
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data() + first, text.data() + last + 1, value);
    if (ec != std::errc() || end != text.data() + last + 1 || value < 0)
        return std::nullopt;
    return value;
}

// One kind's part of a merge.
class KindMerge {
public:
    KindMerge(const SqliteDatabase& db, const RecordKindInfo& kind, RecordChanges& changes, const std::string& userId, bool full,
        bool marksMoved, const std::string& now)
        : m_rows(db, kind, changes)
        , m_userId(userId)
        , m_full(full)
        , m_marksMoved(marksMoved)
        , m_now(now)
    {
    }

    // False when a statement failed: the read stores nothing.
    bool take(const RecordsAnswerReader::Record& record)
    {
        const std::optional<std::int64_t> id = readNumber(record.recordId);
        if (!id || *id == 0) {
            platform::Log::info("sync: a " + record.kind->element + " record without a usable RecordID was skipped");
            return true;
        }
        // Noted before the record's fate is known, so that one skipped further down still counts
        // as named by the answer.
        m_seen.insert(*id);
        const Server server { *id, record.values, record.action().empty() ? "A" : record.action(), readNumber(record.changed()).value_or(0),
            record.key() };
        // This flag belongs to one record and is cleared for the next; m_failed is not cleared,
        // since a failure ends the whole read.
        m_skipped = false;
        std::optional<RecordRows::Row> row = localRowOf(server);
        if (m_failed)
            return false;
        if (m_skipped)
            return true;
        if (!row)
            return server.action == "D" || insert(server);
        return merge(*row, server);
    }

    // A full answer names every live record: a row it lacks whose latest change the server
    // took was deleted there.
    bool deleteAbsent()
    {
        // When rows were marked sent during the read, a row missing from the answer may simply be
        // newer than the answer, so its absence proves nothing.
        if (!m_full || m_marksMoved)
            return true;
        const auto& kind = m_rows.kind();
        // An unsent change must still reach the server and another account's rows are not covered
        // by this answer, so neither may be deleted here.
        SqliteStatement rows = m_rows.db().prepare(
            "SELECT RecordID, Date FROM " + kind.table + " WHERE UserID = ?1 AND flag = 1 AND Known = 1 AND Action <> 'D'");
        rows.bind(1, m_userId);
        // The ids are collected first and the query is closed before the updates, so that the
        // table does not change under a running SELECT. With rows 3, 4 and 5 sent and an answer
        // naming 3 and 5, only 4 ends up here.
        std::vector<std::pair<std::int64_t, std::string>> gone;
        while (rows.step())
            if (!m_seen.count(rows.integer(0)))
                gone.emplace_back(rows.integer(0), rows.text(1));
        if (Database::readFailed(rows, "the sent " + kind.table + " rows"))
            return false;
        rows = SqliteStatement();
        for (const auto& [id, day] : gone) {
            if (!m_rows.db().execute("UPDATE " + kind.table + " SET Action = 'D' WHERE RecordID = ?1", { id }))
                return false;
            m_rows.touch(day);
        }
        return true;
    }

private:
    // values refers into the answer's record, so a Server must not outlive the call of take that
    // made it.
    struct Server {
        std::int64_t id;
        const std::vector<std::string>& values;
        std::string action;
        std::int64_t changed;
        std::string key;
    };

    // The device's row of the server's record, at the server's id; none when the device does
    // not have the record (a record of its own that held the id has moved away).
    std::optional<RecordRows::Row> localRowOf(const Server& server)
    {
        // The key is tried first because it stays with a record when its id changes, whereas two
        // devices may give one id to different records.
        if (std::optional<RecordRows::Row> byKey = m_rows.byKey(server.key)) {
            // The server keeps the record under another id than this device gave it.
            if (byKey->id != server.id && !m_rows.move(byKey->id, server.id)) {
                m_failed = true;
                return std::nullopt;
            }
            byKey->id = server.id;
            return byKey;
        }
        std::optional<RecordRows::Row> row = m_rows.byId(server.id);
        if (!row || isSameRecord(*row, server))
            return row;
        if (row->known || row->sent) {
            // A row the server holds under this id, for another account (the table is the
            // device's, not the account's): it stays, and the server's record is not stored.
            platform::Log::info("sync: the server's " + m_rows.kind().element + " record " + std::to_string(server.id)
                + " is not stored: a row of another account holds its id");
            m_skipped = true;
            return std::nullopt;
        }
        // A record added here that picked the same id: it moves away, and both are kept.
        if (!m_rows.move(server.id, m_rows.freeId(server.id)))
            m_failed = true;
        // Returning no row makes take insert the server's record at the id just freed: if the
        // local row 7 moves to 31, the server's 7 is then inserted as a new row.
        return std::nullopt;
    }

    bool isSameRecord(const RecordRows::Row& row, const Server& server) const
    {
        if (row.userId != m_userId)
            return false;
        // Keys decide only when both sides have one; two different keys at one id mean two
        // records, even if all values agree.
        if (!server.key.empty() && !row.key.empty())
            return server.key == row.key;
        // Without keys, a record added here that the server holds with exactly its values is
        // this record (its upload was taken but the answer lost); any other is another's.
        return row.known || row.values == server.values;
    }

    bool insert(const Server& server)
    {
        const auto& kind = m_rows.kind();
        const auto& fields = RecordsAnswerReader::fieldsOf(kind);
        // Placeholders run on from the fields: four fields take ?3 to ?6, next is 7, and Action,
        // updt, Changed and SyncKey take ?7 to ?10. flag and Known are written as 1 because the
        // row came from the server.
        std::string names = "RecordID, UserID";
        std::string places = "?1, ?2";
        for (std::size_t i = 0; i < fields.size(); ++i) {
            names += ", " + fields[i];
            places += ", ?" + std::to_string(i + 3);
        }
        const int next = static_cast<int>(fields.size()) + 3;
        SqliteStatement insert = m_rows.db().prepare("INSERT INTO " + kind.table + " (" + names
            + ", flag, Action, updt, Changed, SyncKey, Known) VALUES (" + places + ", 1, ?" + std::to_string(next) + ", ?"
            + std::to_string(next + 1) + ", ?" + std::to_string(next + 2) + ", ?" + std::to_string(next + 3) + ", 1)");
        insert.bind(1, server.id).bind(2, m_userId);
        for (std::size_t i = 0; i < fields.size(); ++i)
            insert.bind(static_cast<int>(i) + 3, i < server.values.size() ? server.values[i] : std::string());
        insert.bind(next, server.action).bind(next + 1, m_now).bind(next + 2, server.changed).bind(next + 3, server.key);
        if (!insert.execute())
            return false;
        m_rows.touch(server.values.empty() ? std::string() : server.values.front());
        return true;
    }

    // With a marker the times decide and a tie goes to the server: 100 against 100 takes its copy,
    // 100 against 101 keeps the row. A full answer has no times, so only a row already sent gives
    // way, and only if no marks were made during the read.
    bool serverWins(const RecordRows::Row& row, const Server& server) const
    {
        if (!m_full)
            return server.changed >= row.changed;
        return row.sent && !m_marksMoved;
    }

    bool merge(const RecordRows::Row& row, const Server& server)
    {
        const auto& kind = m_rows.kind();
        if (!serverWins(row, server)) {
            // The server holds this record under this id: the row's change goes as an edit.
            if (!row.known)
                return m_rows.db().execute("UPDATE " + kind.table + " SET Known = 1 WHERE RecordID = ?1", { server.id });
            return true;
        }
        // A full answer holds live records only and tells no Action: the row keeps its own,
        // and a deleted one comes back as edited.
        const std::string action = m_full ? (row.action == "D" ? "E" : row.action) : server.action;
        // A difference in flag, Known, Changed or key alone is still written below, but it touches
        // no day, so no screen reloads for it.
        const bool valuesChange = row.values != server.values || row.action != action;
        if (!valuesChange && row.sent && row.known && row.changed == server.changed && (server.key.empty() || row.key == server.key))
            return true;
        const auto& fields = RecordsAnswerReader::fieldsOf(kind);
        // Here the fields start at ?2: with four of them Action is ?6, Changed ?7 and SyncKey ?8,
        // which is bound once and used twice. An empty key from the server leaves the row's own in
        // place.
        std::string sets;
        for (std::size_t i = 0; i < fields.size(); ++i)
            sets += fields[i] + " = ?" + std::to_string(i + 2) + ", ";
        const int next = static_cast<int>(fields.size()) + 2;
        SqliteStatement update = m_rows.db().prepare("UPDATE " + kind.table + " SET " + sets + "Action = ?" + std::to_string(next)
            + ", flag = 1, Known = 1, Changed = ?" + std::to_string(next + 1) + ", SyncKey = CASE WHEN ?" + std::to_string(next + 2)
            + " = '' THEN SyncKey ELSE ?" + std::to_string(next + 2) + " END WHERE RecordID = ?1");
        update.bind(1, server.id);
        for (std::size_t i = 0; i < fields.size(); ++i)
            update.bind(static_cast<int>(i) + 2, i < server.values.size() ? server.values[i] : std::string());
        // A full answer tells no time of change: the row keeps its own.
        update.bind(next, action).bind(next + 1, m_full ? row.changed : server.changed).bind(next + 2, server.key);
        if (!update.execute())
            return false;
        // Both days are touched because the record may have changed its date: the old day loses it
        // and the new one gains it.
        if (valuesChange) {
            m_rows.touch(row.values.empty() ? std::string() : row.values.front());
            m_rows.touch(server.values.empty() ? std::string() : server.values.front());
        }
        return true;
    }

    RecordRows m_rows;
    const std::string& m_userId;
    bool m_full;
    bool m_marksMoved;
    const std::string& m_now;
    std::set<std::int64_t> m_seen;
    bool m_failed = false;
    bool m_skipped = false;
};

// Where a one-row record lives on the device.
struct SingleRowTable {
    const char* stamp;
    std::string select;
    std::string update;
};

const SingleRowTable& checkupRow()
{
    // Both statements list the columns in the order of SingleRow's values, because mergeSingleRow
    // compares and binds by position; a change of order must be made in all of them together.
    static const SingleRowTable table { "BodyCheck",
        "SELECT Hospital, Doctor, InitialCheckup, RCheckup_1st, RCheckup_2nd, RCheckup_3rd, RCheckup_4th, RCheckup_5th, RCheckup_6th, "
        "RCheckup_7th FROM BodyCheck",
        "UPDATE BodyCheck SET Hospital = ?1, Doctor = ?2, InitialCheckup = ?3, RCheckup_1st = ?4, RCheckup_2nd = ?5, RCheckup_3rd = ?6, "
        "RCheckup_4th = ?7, RCheckup_5th = ?8, RCheckup_6th = ?9, RCheckup_7th = ?10, updt = ?11" };
    return table;
}

const SingleRowTable& wishListRow()
{
    static const SingleRowTable table { "WishList",
        "SELECT UserID, NickName, ItemsIndex, ItemsName, ItemsQty, ItemsSelection, ItemsDescription, MsgText, PhoneNumbers FROM WishList",
        "UPDATE WishList SET UserID = ?1, NickName = ?2, ItemsIndex = ?3, ItemsName = ?4, ItemsQty = ?5, ItemsSelection = ?6, "
        "ItemsDescription = ?7, MsgText = ?8, PhoneNumbers = ?9" };
    return table;
}

bool mergeSingleRow(const SqliteDatabase& db, const SingleRowTable& table, const std::optional<RecordMerge::SingleRow>& server)
{
    if (!server)
        return true;
    bool blank = true;
    for (const std::string& value : server->values)
        blank = blank && value.empty();
    if (blank)
        return true;
    const SyncSchema::Stamp local = SyncSchema::stamp(db, table.stamp);
    // A server time of 200 wins over 150 here, and a tie goes to the server too; without a server
    // time its copy wins only over a row already sent.
    const bool serverWins = server->changed ? *server->changed >= local.changed : local.sent;
    if (!serverWins)
        return true;
    std::vector<std::string> values;
    SqliteStatement row = db.prepare(table.select);
    if (row.step())
        for (int i = 0; i < row.columnCount(); ++i)
            values.push_back(row.text(i));
    row = SqliteStatement();
    if (values == server->values)
        return true;
    SqliteStatement update = db.prepare(table.update);
    for (std::size_t i = 0; i < server->values.size(); ++i)
        update.bind(static_cast<int>(i) + 1, server->values[i]);
    // Only this table's update has a placeholder for updt: the ten values fill ?1 to ?10 and the
    // local time goes to ?11.
    if (std::string(table.stamp) == "BodyCheck")
        update.bind(static_cast<int>(server->values.size()) + 1, platform::calendar::localDateTimeNow());
    if (!update.execute())
        return false;
    platform::Log::info(std::string("sync: the ") + table.stamp + " row takes the server's copy");
    // The row now holds the server's copy, so it is stamped as sent; without a server time it
    // keeps its old one.
    return SyncSchema::setStamp(db, table.stamp, { server->changed.value_or(local.changed), true });
}

}

RecordMerge::Outcome RecordMerge::apply(const std::string& userId, const Read& read, std::uint64_t marksWhenAsked)
{
    Outcome outcome;
    SqliteDatabase db = Database::open();
    // Nothing new and the marker kept already: nothing to write.
    if (read.records.empty() && !read.checkup && !read.wishList && read.marker && SyncSchema::marker(db, userId) == *read.marker) {
        // A full answer never ends here, as it has no marker: even an empty one can mean that rows
        // were deleted.
        outcome.stored = true;
        return outcome;
    }
    SqliteTransaction transaction(db);
    if (!transaction.isActive())
        return outcome;
    // The restore fetches the account's records itself, and the ids of its rows may still move.
    if (RestorePending::isPending(db, userId))
        return outcome;
    const bool full = !read.marker;
    const bool marksMoved = RecordPlacement::marks() != marksWhenAsked;
    const std::string now = platform::calendar::localDateTimeNow();
    // Indexed by storeCode, which must therefore stay between 0 and 4; a kind with a higher code
    // needs a larger array.
    std::array<std::unique_ptr<KindMerge>, 5> kinds;
    auto mergeOf = [&](const RecordKindInfo& kind) -> KindMerge& {
        auto& merge = kinds[static_cast<std::size_t>(kind.storeCode)];
        if (!merge)
            merge = std::make_unique<KindMerge>(db, kind, outcome.changes, userId, full, marksMoved, now);
        return *merge;
    };
    for (const RecordsAnswerReader::Record& record : read.records)
        if (!mergeOf(*record.kind).take(record)) {
            platform::Log::error("sync: the records read could not be stored; the next read tries again");
            return Outcome {};
        }
    // This also visits kinds without a single record in the answer: in a full answer that means
    // their sent rows were deleted.
    for (const RecordKindInfo* kind : RecordKinds::downloadOrder())
        if (!mergeOf(*kind).deleteAbsent())
            return Outcome {};
    // Written in the same transaction as the rows, so that the marker cannot advance past records
    // that were not stored.
    if (read.marker && !SyncSchema::setMarker(db, userId, *read.marker))
        return Outcome {};
    if (!mergeSingleRow(db, checkupRow(), read.checkup) || !mergeSingleRow(db, wishListRow(), read.wishList))
        return Outcome {};
    kinds = {};
    if (!transaction.commit())
        return Outcome {};
    outcome.stored = true;
    if (!outcome.changes.empty())
        platform::Log::info("sync: " + std::to_string(read.records.size()) + " records read, " + std::to_string(outcome.changes.days.size())
            + " days changed");
    return outcome;
}
