/*
 * Holds statements with copies of their values, so that once can compare a later call with what
 * the transaction already ran and leave a repeat out.
 */
#include "backend/store/SqlSession.h"

#include <algorithm>

namespace velnor::backend {

HeldStatement::HeldStatement(std::string_view text, SqlValues values)
    : sql(text)
{
    kinds.reserve(values.size());
    integers.reserve(values.size());
    texts.reserve(values.size());
    for (const auto& value : values) {
        kinds.push_back(value.kind);
        integers.push_back(value.integer);
        texts.emplace_back(value.text);
    }
}

bool HeldStatement::is(std::string_view text, SqlValues values) const
{
    // The kind is compared too: NULL and the number 0 both hold integer 0 and empty text.
    if (text != sql || values.size() != kinds.size())
        return false;
    for (size_t i = 0; i < kinds.size(); ++i)
        if (values[i].kind != kinds[i] || values[i].integer != integers[i] || values[i].text != texts[i])
            return false;
    return true;
}

void SqlSession::once(std::string_view sql, std::initializer_list<SqlValue> values)
{
    const SqlValues given(values.begin(), values.size());
    if (!m_shareOnce) {
        run(sql, given);
        return;
    }
    if (std::any_of(m_ranOnce.begin(), m_ranOnce.end(), [&](const HeldStatement& ran) { return ran.is(sql, given); }))
        return;
    run(sql, given);
    // Remembered only after run returned, so a statement that threw does not count.
    m_ranOnce.emplace_back(sql, given);
}

// Takes an earlier result of ranOnce(): with 5 held, 2 keeps the first two.
void SqlSession::forgetOnce(std::size_t from)
{
    if (from < m_ranOnce.size())
        m_ranOnce.erase(m_ranOnce.begin() + static_cast<std::ptrdiff_t>(from), m_ranOnce.end());
}

}
