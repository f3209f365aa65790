#include "backend/store/ActivityStore.h"

#include "backend/store/StoreStatement.h"

namespace velnor::backend {

using SqliteStatement = StoreStatement;

namespace {

constexpr const char* kColumns =
    "kind, record_id, date, time, start_time, end_time, volume, food_type, color, height, weight, "
    "title, content, action, received";

ActivityRecord readRecord(const SqliteStatement& s)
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
    return r;
}

}

void ActivityStore::store(std::int64_t accountId, const ActivityRecord& r)
{
    // Uploads come one row per request from many clients at once: their writes share commits.
    m_db.writeGrouped([&](common::SqliteDatabase&) {
        CachedStatement statement(m_db,
            "INSERT INTO activity (account_id, kind, record_id, date, time, start_time, end_time, volume, "
            "food_type, color, height, weight, title, content, action, received) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16) "
            "ON CONFLICT (account_id, kind, record_id) DO UPDATE SET date = excluded.date, time = excluded.time, "
            "start_time = excluded.start_time, end_time = excluded.end_time, volume = excluded.volume, "
            "food_type = excluded.food_type, color = excluded.color, height = excluded.height, "
            "weight = excluded.weight, title = excluded.title, content = excluded.content, "
            "action = excluded.action, received = excluded.received");
        auto& s = *statement;
        s.bind(1, accountId).bind(2, std::string(1, r.kind)).bind(3, r.recordId).bind(4, r.date).bind(5, r.time)
            .bind(6, r.startTime).bind(7, r.endTime).bind(8, r.volume).bind(9, r.foodType).bind(10, r.color)
            .bind(11, r.height).bind(12, r.weight).bind(13, r.title).bind(14, r.content).bind(15, r.action)
            .bind(16, r.received);
        s.run();
    });
}

std::vector<ActivityRecord> ActivityStore::live(std::int64_t accountId, const std::string& fromDate)
{
    std::vector<ActivityRecord> out;
    eachLive(accountId, fromDate, [&](const ActivityRecord& record) { out.push_back(record); });
    return out;
}

void ActivityStore::eachLive(std::int64_t accountId, const std::string& fromDate, const std::function<void(const ActivityRecord&)>& visit)
{
    // A download reads on a connection of its own, beside the uploads and the other downloads.
    auto reader = m_db.read();
    CachedStatement statement(reader,
        std::string("SELECT ") + kColumns +
            " FROM activity WHERE account_id = ?1 AND action <> 'D' AND date >= ?2 ORDER BY kind, record_id");
    auto& s = *statement;
    s.bind(1, accountId).bind(2, fromDate);
    while (s.step())
        visit(readRecord(s));
}

std::map<char, int> ActivityStore::countsByKind(bool includeDeleted)
{
    auto guard = m_db.lock();
    SqliteStatement s(m_db.connection(),
        "SELECT kind, count(*) FROM activity WHERE ?1 OR action <> 'D' GROUP BY kind");
    s.bind(1, static_cast<std::int64_t>(includeDeleted));
    std::map<char, int> out;
    while (s.step()) {
        std::string kind = s.text(0);
        if (!kind.empty())
            out[kind[0]] = static_cast<int>(s.integer(1));
    }
    return out;
}

std::vector<ActivityRecord> ActivityStore::recent(int limit)
{
    auto guard = m_db.lock();
    SqliteStatement s(m_db.connection(),
        std::string("SELECT ") + kColumns +
            ", (SELECT email FROM account WHERE account.id = activity.account_id)"
            " FROM activity ORDER BY received DESC, rowid DESC LIMIT ?1");
    s.bind(1, static_cast<std::int64_t>(limit));
    std::vector<ActivityRecord> out;
    while (s.step()) {
        out.push_back(readRecord(s));
        out.back().email = s.text(15);
    }
    return out;
}

}
