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

std::vector<SqlValue> HeldStatement::values() const
{
    std::vector<SqlValue> out;
    out.reserve(kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) {
        SqlValue value(texts[i]);
        value.kind = kinds[i];
        value.integer = integers[i];
        out.push_back(value);
    }
    return out;
}

void SqlSession::once(std::string_view sql, std::initializer_list<SqlValue> values)
{
    const SqlValues given(values.begin(), values.size());
    if (!m_shareOnce) {
        run(sql, given);
        return;
    }
    HeldStatement statement(sql, given);
    if (std::find(m_ranOnce.begin(), m_ranOnce.end(), statement) != m_ranOnce.end())
        return;
    run(sql, given);
    m_ranOnce.push_back(std::move(statement));
}

void SqlSession::forgetOnce(std::size_t from)
{
    if (from < m_ranOnce.size())
        m_ranOnce.erase(m_ranOnce.begin() + static_cast<std::ptrdiff_t>(from), m_ranOnce.end());
}

}
