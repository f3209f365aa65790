#include "backend/store/PostgresSession.h"

#include <libpq-fe.h>

#include <array>
#include <charconv>
#include <exception>
#include <memory>
#include <string_view>
#include <vector>

namespace velnor::backend {

namespace {

constexpr Oid kByteaType = 17;

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

SqlError errorOf(const PGresult* result, const std::string& fallback)
{
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* message = result ? PQresultErrorMessage(result) : nullptr;
    return SqlError("postgresql: " + std::string(message && *message ? message : fallback.c_str()), state ? state : "");
}

class PostgresRow final : public SqlRow {
public:
    explicit PostgresRow(const PGresult* result) : m_result(result) {}

    std::string text(int column) const override
    {
        const char* value = PQgetvalue(m_result, 0, column);
        if (PQgetisnull(m_result, 0, column))
            return {};
        if (PQftype(m_result, column) != kByteaType)
            return std::string(value, static_cast<size_t>(PQgetlength(m_result, 0, column)));
        size_t size = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(value), &size);
        if (!bytes)
            throw SqlError("postgresql: cannot read a bytea value");
        std::string out(reinterpret_cast<const char*>(bytes), size);
        PQfreemem(bytes);
        return out;
    }

    std::int64_t integer(int column) const override
    {
        if (PQgetisnull(m_result, 0, column))
            return 0;
        const char* value = PQgetvalue(m_result, 0, column);
        const char* end = value + PQgetlength(m_result, 0, column);
        std::int64_t out = 0;
        auto [at, ec] = std::from_chars(value, end, out);
        if (ec != std::errc() || at != end)
            throw SqlError("postgresql: a column read as a number holds none");
        return out;
    }

private:
    const PGresult* m_result;
};

}

PostgresSession::PostgresSession(const std::string& url)
{
    // The address may be a URI or key=value pairs; the answers' text is always UTF-8.
    const char* keywords[] = {"dbname", "client_encoding", nullptr};
    const char* values[] = {url.c_str(), "UTF8", nullptr};
    m_conn = PQconnectdbParams(keywords, values, 1);
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
        std::string reason = m_conn ? PQerrorMessage(m_conn) : "out of memory";
        PQfinish(m_conn);
        m_conn = nullptr;
        throw SqlError("cannot connect to PostgreSQL: " + reason);
    }
    // Notices (a table that exists already, say) are not the log's business.
    PQsetNoticeProcessor(m_conn, [](void*, const char*) {}, nullptr);
}

PostgresSession::~PostgresSession()
{
    PQfinish(m_conn);
}

bool PostgresSession::broken() const
{
    return PQstatus(m_conn) != CONNECTION_OK;
}

bool PostgresSession::idle() const
{
    return PQtransactionStatus(m_conn) == PQTRANS_IDLE;
}

void PostgresSession::commit()
{
    Result result(PQexec(m_conn, "COMMIT"));
    if (!result || PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        throw errorOf(result.get(), PQerrorMessage(m_conn));
    // A transaction that had failed ends with a ROLLBACK, reported as a success.
    if (std::string_view(PQcmdStatus(result.get())) != "COMMIT")
        throw SqlError("postgresql: the transaction was rolled back");
}

void PostgresSession::fail(const std::string& what) const
{
    throw SqlError("postgresql: " + what + ": " + PQerrorMessage(m_conn));
}

void PostgresSession::exec(const std::string& sql)
{
    Result result(PQexec(m_conn, sql.c_str()));
    auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw errorOf(result.get(), PQerrorMessage(m_conn));
}

std::string PostgresSession::numberedParameters(std::string_view sql)
{
    std::string out(sql);
    char quote = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        char c = out[i];
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?' && i + 1 < out.size() && out[i + 1] >= '0' && out[i + 1] <= '9') {
            out[i] = '$';
        }
    }
    return out;
}

const std::string& PostgresSession::prepared(std::string_view sql)
{
    auto [slot, made] = m_prepared.try_emplace(std::string(sql));
    if (!made)
        return slot->second;
    std::string name = "s" + std::to_string(m_prepared.size());
    Result result(PQprepare(m_conn, name.c_str(), numberedParameters(sql).c_str(), 0, nullptr));
    if (!result || PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
        m_prepared.erase(slot);
        throw errorOf(result.get(), PQerrorMessage(m_conn));
    }
    slot->second = std::move(name);
    return slot->second;
}

std::int64_t PostgresSession::execute(std::string_view sql, SqlValues values, const RowVisitor* visit)
{
    const std::string& name = prepared(sql);
    // Numbers go as text (the server reads them as whatever type the column has); text and
    // bytes in the binary form, which for both is the bytes themselves.
    std::vector<std::array<char, 24>> numbers(values.size());
    std::vector<const char*> pointers(values.size());
    std::vector<int> lengths(values.size());
    std::vector<int> formats(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const auto& value = values[i];
        switch (value.kind) {
        case SqlValue::Kind::Null:
            pointers[i] = nullptr;
            break;
        case SqlValue::Kind::Integer: {
            auto end = std::to_chars(numbers[i].data(), numbers[i].data() + numbers[i].size() - 1, value.integer).ptr;
            *end = '\0';
            pointers[i] = numbers[i].data();
            break;
        }
        case SqlValue::Kind::Text:
        case SqlValue::Kind::Blob:
            pointers[i] = value.text.data();
            lengths[i] = static_cast<int>(value.text.size());
            formats[i] = 1;
            break;
        }
    }
    if (!PQsendQueryPrepared(m_conn, name.c_str(), static_cast<int>(values.size()), pointers.data(), lengths.data(),
            formats.data(), 0))
        fail("cannot send a statement");
    if (!PQsetSingleRowMode(m_conn))
        fail("cannot read rows one by one");

    // Every result is read to the end, also after a failure or a visitor that throws: the
    // connection is ready for the next statement either way.
    std::int64_t changed = 0;
    std::exception_ptr failure;
    while (PGresult* raw = PQgetResult(m_conn)) {
        Result result(raw);
        switch (PQresultStatus(raw)) {
        case PGRES_SINGLE_TUPLE:
            if (visit && !failure) {
                try {
                    (*visit)(PostgresRow(raw));
                } catch (...) {
                    failure = std::current_exception();
                }
            }
            break;
        case PGRES_TUPLES_OK:
        case PGRES_COMMAND_OK: {
            std::string count = PQcmdTuples(raw);
            if (!count.empty())
                std::from_chars(count.data(), count.data() + count.size(), changed);
            break;
        }
        default:
            if (!failure)
                failure = std::make_exception_ptr(errorOf(raw, PQerrorMessage(m_conn)));
        }
    }
    if (failure)
        std::rethrow_exception(failure);
    return changed;
}

}
