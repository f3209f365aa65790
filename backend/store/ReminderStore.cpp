/*
 * Keeps an account's reminders as rows keyed by e-mail and slot: a replacement rewrites the
 * account's whole set inside one write, and a read gives it back ordered by datestr, then slot.
 */
#include "backend/store/ReminderStore.h"

namespace velnor::backend {

void ReminderStore::replace(const std::string& email, const std::vector<Reminder>& reminders)
{
    m_db.write([&](SqlSession& session) {
        std::vector<Reminder> kept = reminders;
        for (auto& reminder : kept) {
            // Must run before the DELETE below, which removes the rows it reads. With no matching
            // row the visitor is not called and the new datestr stays.
            session.each("SELECT datestr FROM reminder WHERE email = ?1 AND slot = ?2 AND checkup_date = ?3",
                {email, reminder.slot, reminder.checkupDate},
                [&](const SqlRow& row) { reminder.datestr = row.text(0); });
        }
        session.run("DELETE FROM reminder WHERE email = ?1", {email});
        for (const auto& reminder : kept) {
            // Two reminders with one slot break the table's primary key and throw.
            session.run("INSERT INTO reminder (email, slot, checkup_date, datestr, message) VALUES (?1, ?2, ?3, ?4, ?5)",
                {email, reminder.slot, reminder.checkupDate, reminder.datestr, reminder.message});
        }
    });
}

std::vector<Reminder> ReminderStore::forAccount(const std::string& email)
{
    std::vector<Reminder> out;
    m_db.read([&](SqlSession& session) {
        session.each("SELECT slot, checkup_date, datestr, message FROM reminder WHERE email = ?1 ORDER BY datestr, slot",
            {email}, [&](const SqlRow& row) {
                out.push_back({static_cast<int>(row.integer(0)), row.text(1), row.text(2), row.text(3)});
            });
    });
    return out;
}

}
