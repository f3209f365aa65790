#include "backend/store/OutboxStore.h"

#include "backend/store/StoreStatement.h"

namespace velnor::backend {

using SqliteStatement = StoreStatement;

std::int64_t OutboxStore::add(std::int64_t accountId, const OutboxMessage& m)
{
    auto guard = m_db.lock();
    SqliteStatement s(m_db.connection(),
        "INSERT INTO mms_outbox (account_id, content, text, phone_numbers, picture, sent) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    s.bind(1, accountId).bind(2, m.content).bind(3, m.text).bind(4, m.phoneNumbers).bindBlob(5, m.picture)
        .bind(6, m.sent);
    s.run();
    return m_db.connection().lastInsertRowid();
}

std::vector<OutboxMessage> OutboxStore::recent(int limit)
{
    auto guard = m_db.lock();
    SqliteStatement s(m_db.connection(),
        "SELECT o.id, a.email, o.content, o.text, o.phone_numbers, o.sent FROM mms_outbox o "
        "JOIN account a ON a.id = o.account_id ORDER BY o.id DESC LIMIT ?1");
    s.bind(1, static_cast<std::int64_t>(limit));
    std::vector<OutboxMessage> out;
    while (s.step()) {
        OutboxMessage m;
        m.id = s.integer(0);
        m.email = s.text(1);
        m.content = s.text(2);
        m.text = s.text(3);
        m.phoneNumbers = s.text(4);
        m.sent = s.integer(5);
        out.push_back(std::move(m));
    }
    return out;
}

std::optional<std::string> OutboxStore::picture(std::int64_t id)
{
    auto guard = m_db.lock();
    SqliteStatement s(m_db.connection(), "SELECT picture FROM mms_outbox WHERE id = ?1");
    s.bind(1, id);
    if (!s.step())
        return std::nullopt;
    return s.text(0);
}

}
