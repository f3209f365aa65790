#include "backend/store/ActivityStore.h"

#include <algorithm>

namespace velnor::backend {

namespace {

constexpr const char* kColumns =
    "kind, record_id, date, time, start_time, end_time, volume, food_type, color, height, weight, "
    "title, content, action, received, changed, sync_key";

ActivityRecord readRecord(const SqlRow& s)
{
    ActivityRecord r;
    std::string kind = s.text(0);
    r.kind = kind.empty() ? 'O' : kind[0];
    r.recordId = s.integer(1);
    r.date = s.text(2);
    r.time = s.text(3);
    r.startTime = s.text(4);
    r.endTime = s.text(5);
    r.volume = s.text(6);
    r.foodType = s.text(7);
    r.color = s.text(8);
    r.height = s.text(9);
    r.weight = s.text(10);
    r.title = s.text(11);
    r.content = s.text(12);
    r.action = s.text(13);
    r.received = s.integer(14);
    r.changed = s.integer(15);
    r.syncKey = s.text(16);
    return r;
}

// Keeps the record with the account's current number, unless the row holds a later change (by
// `changed`): then only its number is new, so that readers get the row again.
const std::string kUpsert = [] {
    const char* fields[] = {"date", "time", "start_time", "end_time", "volume", "food_type", "color", "height", "weight", "title",
        "content", "action", "received", "changed"};
    std::string sql = "INSERT INTO activity (email, kind, record_id, date, time, start_time, end_time, volume, food_type, color, "
                      "height, weight, title, content, action, received, changed, sync_key, seq) "
                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, "
                      "(SELECT seq FROM activity_seq WHERE email = ?1)) "
                      "ON CONFLICT (email, kind, record_id) DO UPDATE SET ";
    const std::string later = "activity.changed <= excluded.changed";
    for (const char* field : fields)
        sql += std::string(field) + " = CASE WHEN " + later + " THEN excluded." + field + " ELSE activity." + field + " END, ";
    return sql + "sync_key = CASE WHEN " + later + " AND excluded.sync_key <> '' THEN excluded.sync_key ELSE activity.sync_key END, "
        "seq = excluded.seq";
}();

// The id a record is kept under (see ActivityStore::store).
std::int64_t placeRecord(SqlSession& session, const std::string& email, std::string_view kind, const ActivityRecord& r,
    const ActivityPlacement& placement)
{
    if (!placement.isNew || r.syncKey.empty())
        return r.recordId;
    const std::int64_t known = session.integer(
        "SELECT record_id FROM activity WHERE email = ?1 AND kind = ?2 AND sync_key = ?3 ORDER BY record_id LIMIT 1",
        {email, kind, r.syncKey}, -1);
    if (known >= 0)
        return known;
    if (!session.exists("SELECT 1 FROM activity WHERE email = ?1 AND kind = ?2 AND record_id = ?3", {email, kind, r.recordId}))
        return r.recordId;
    const std::int64_t highest = session.integer("SELECT MAX(record_id) FROM activity WHERE email = ?1 AND kind = ?2", {email, kind}, 0);
    return std::max(highest, placement.above) + 1;
}

}

std::int64_t ActivityStore::store(const std::string& email, const ActivityRecord& r, const ActivityPlacement& placement)
{
    const char kind[] = {r.kind, '\0'};
    const std::string_view kindText(kind, 1);
    std::int64_t id = r.recordId;
    // Uploads come one row per request from many clients at once: their writes share commits.
    // The record's key decides between two uploads of it, whichever processes carry them.
    m_db.writeGrouped(email, [&](SqlSession& session) {
        id = placeRecord(session, email, kindText, r, placement);
        // The account's counter goes one up for all its records of the transaction, and its
        // row is held until the commit: the account's records take their numbers in the order
        // their writes commit.
        session.once("INSERT INTO activity_seq (email, seq) VALUES (?1, 1) ON CONFLICT (email) DO UPDATE SET seq = activity_seq.seq + 1",
            {email});
        session.run(kUpsert, {email, kindText, id, r.date, r.time, r.startTime, r.endTime, r.volume, r.foodType, r.color, r.height,
                                 r.weight, r.title, r.content, r.action, r.received, r.changed, r.syncKey});
    });
    return id;
}

std::int64_t ActivityStore::marker(const std::string& email)
{
    std::int64_t marker = 0;
    m_db.read([&](SqlSession& session) { marker = session.integer("SELECT seq FROM activity_seq WHERE email = ?1", {email}, 0); });
    return marker;
}

void ActivityStore::eachChanged(const std::string& email, const std::string& fromDate, std::int64_t since,
    const std::function<void(const ActivityRecord&)>& visit)
{
    m_db.read([&](SqlSession& session) {
        session.each(std::string("SELECT ") + kColumns + " FROM activity WHERE email = ?1 AND seq > ?2 AND date >= ?3 ORDER BY kind, record_id",
            {email, since, fromDate}, [&](const SqlRow& row) { visit(readRecord(row)); });
    });
}

std::vector<ActivityRecord> ActivityStore::live(const std::string& email, const std::string& fromDate)
{
    std::vector<ActivityRecord> out;
    eachLive(email, fromDate, [&](const ActivityRecord& record) { out.push_back(record); });
    return out;
}

void ActivityStore::eachLive(const std::string& email, const std::string& fromDate, const std::function<void(const ActivityRecord&)>& visit)
{
    // A download reads on a connection of its own, beside the uploads and the other downloads.
    m_db.read([&](SqlSession& session) {
        session.each(std::string("SELECT ") + kColumns +
                " FROM activity WHERE email = ?1 AND action <> 'D' AND date >= ?2 ORDER BY kind, record_id",
            {email, fromDate}, [&](const SqlRow& row) { visit(readRecord(row)); });
    });
}

std::map<char, int> ActivityStore::countsByKind(bool includeDeleted)
{
    std::map<char, int> out;
    m_db.read([&](SqlSession& session) {
        session.each("SELECT kind, count(*) FROM activity WHERE ?1 = 1 OR action <> 'D' GROUP BY kind",
            {includeDeleted ? 1 : 0}, [&](const SqlRow& row) {
                std::string kind = row.text(0);
                if (!kind.empty())
                    out[kind[0]] = static_cast<int>(row.integer(1));
            });
    });
    return out;
}

std::vector<ActivityRecord> ActivityStore::recent(int limit)
{
    std::vector<ActivityRecord> out;
    m_db.read([&](SqlSession& session) {
        session.each(std::string("SELECT ") + kColumns +
                ", email FROM activity ORDER BY received DESC, email, kind, record_id DESC LIMIT ?1",
            {limit}, [&](const SqlRow& row) {
                out.push_back(readRecord(row));
                out.back().email = row.text(17);
            });
    });
    return out;
}

}
