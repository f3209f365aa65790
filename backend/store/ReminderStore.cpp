#include "backend/store/ReminderStore.h"

#include "backend/store/StoreStatement.h"

namespace velnor::backend {

using SqliteStatement = StoreStatement;

void ReminderStore::replace(std::int64_t accountId, const std::vector<Reminder>& reminders)
{
    auto guard = m_db.lock();
    auto& db = m_db.connection();
    Transaction transaction(db);
    SqliteStatement find(db, "SELECT datestr FROM reminder WHERE account_id = ?1 AND slot = ?2 AND checkup_date = ?3");
    std::vector<Reminder> kept = reminders;
    for (auto& reminder : kept) {
        find.reset();
        find.bind(1, accountId).bind(2, static_cast<std::int64_t>(reminder.slot)).bind(3, reminder.checkupDate);
        if (find.step())
            reminder.datestr = find.text(0);
    }
    SqliteStatement wipe(db, "DELETE FROM reminder WHERE account_id = ?1");
    wipe.bind(1, accountId);
    wipe.run();
    SqliteStatement insert(db,
        "INSERT INTO reminder (account_id, slot, checkup_date, datestr, message) VALUES (?1, ?2, ?3, ?4, ?5)");
    for (const auto& reminder : kept) {
        insert.reset();
        insert.bind(1, accountId).bind(2, static_cast<std::int64_t>(reminder.slot)).bind(3, reminder.checkupDate)
            .bind(4, reminder.datestr).bind(5, reminder.message);
        insert.run();
    }
    transaction.commit();
}

std::vector<Reminder> ReminderStore::forAccount(std::int64_t accountId)
{
    auto guard = m_db.lock();
    SqliteStatement s(m_db.connection(),
        "SELECT slot, checkup_date, datestr, message FROM reminder WHERE account_id = ?1 ORDER BY datestr, slot");
    s.bind(1, accountId);
    std::vector<Reminder> out;
    while (s.step())
        out.push_back({static_cast<int>(s.integer(0)), s.text(1), s.text(2), s.text(3)});
    return out;
}

}
