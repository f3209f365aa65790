/*
 * Appends messages to one table and reads them back. The INSERT text is built once, in the
 * constructor, because the expression for the next id comes from the engine. The list is read
 * without pictures, which are fetched one at a time by id.
 */
#include "backend/store/OutboxStore.h"

namespace velnor::backend {

OutboxStore::OutboxStore(StoreEngine& db)
    : m_db(db)
    , m_insert("INSERT INTO mms_outbox (email, id, content, text, phone_numbers, picture, sent) "
               "VALUES (?1, " + db.nextId("mms_outbox") + ", ?2, ?3, ?4, ?5, ?6) RETURNING id")
{
}

std::int64_t OutboxStore::add(const std::string& email, const OutboxMessage& m)
{
    std::int64_t id = 0;
    // The engine may run this work again after a deadlock, so it just assigns id: the value of the
    // last run stays.
    m_db.write([&](SqlSession& session) {
        // The account is the email argument; m.email and m.id are not read.
        id = session.integer(m_insert, {email, m.content, m.text, m.phoneNumbers, SqlValue::blob(m.picture), m.sent});
    });
    return id;
}

std::vector<OutboxMessage> OutboxStore::recent(int limit)
{
    std::vector<OutboxMessage> out;
    m_db.read([&](SqlSession& session) {
        session.each("SELECT id, email, content, text, phone_numbers, sent FROM mms_outbox ORDER BY id DESC LIMIT ?1",
            {limit}, [&](const SqlRow& s) {
                OutboxMessage m;
                m.id = s.integer(0);
                m.email = s.text(1);
                m.content = s.text(2);
                m.text = s.text(3);
                m.phoneNumbers = s.text(4);
                m.sent = s.integer(5);
                out.push_back(std::move(m));
            });
    });
    return out;
}

std::optional<std::string> OutboxStore::picture(std::int64_t id)
{
    // Stays empty when no row has this id.
    std::optional<std::string> out;
    m_db.read([&](SqlSession& session) {
        session.each("SELECT picture FROM mms_outbox WHERE id = ?1", {id}, [&](const SqlRow& row) { out = row.text(0); });
    });
    return out;
}

}
