/*
 * Runs SQL on one libpq connection, either a statement at a time or as a whole transaction in one
 * pipeline. Both ways send a statement by its prepared name, kept in m_prepared under the SQL text
 * as the caller wrote it, and both turn values into libpq's arrays through Parameters. Results
 * have to be read to their end before the connection can take the next command, so errors are held
 * back while reading and thrown afterwards. Plain commands such as BEGIN and ROLLBACK go through
 * exec, with no preparation.
 */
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

// The server's type number for bytea, whose values text() has to unescape.
constexpr Oid kByteaType = 17;

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Without a result, or with an empty message in it, the fallback is used. The SQLSTATE is passed
// on when the result has one, and is empty otherwise.
SqlError errorOf(const PGresult* result, const std::string& fallback)
{
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char* message = result ? PQresultErrorMessage(result) : nullptr;
    return SqlError("postgresql: " + std::string(message && *message ? message : fallback.c_str()), state ? state : "");
}

// Values as libpq takes them. Numbers go as text (the server reads them as whatever type the
// column has); text and bytes in the binary form, which for both is the bytes themselves.
struct Parameters {
    explicit Parameters(SqlValues values)
        : Parameters(values.size())
    {
        for (size_t i = 0; i < values.size(); ++i)
            set(i, values[i].kind, values[i].integer, values[i].text);
    }
    explicit Parameters(const HeldStatement& held)
        : Parameters(held.kinds.size())
    {
        for (size_t i = 0; i < held.kinds.size(); ++i)
            set(i, held.kinds[i], held.integers[i], held.texts[i]);
    }
    int count() const { return static_cast<int>(pointers.size()); }

    // pointers leads into these buffers and into the caller's texts, so both must live until the
    // send call has returned. The vector gets its full size at construction, since growing it
    // later would move the buffers.
    std::vector<std::array<char, 24>> numbers;
    std::vector<const char*> pointers;
    std::vector<int> lengths;
    std::vector<int> formats;

private:
    explicit Parameters(size_t count)
        : numbers(count)
        , pointers(count)
        , lengths(count)
        , formats(count)
    {
    }

    void set(size_t i, SqlValue::Kind kind, std::int64_t integer, std::string_view text)
    {
        switch (kind) {
        case SqlValue::Kind::Null:
            // libpq takes a null pointer as SQL NULL; length and format stay 0.
            pointers[i] = nullptr;
            break;
        case SqlValue::Kind::Integer: {
            // to_chars writes no terminator, so one char is kept back for it. The longest number,
            // -9223372036854775808, has 20 characters and fits.
            auto end = std::to_chars(numbers[i].data(), numbers[i].data() + numbers[i].size() - 1, integer).ptr;
            *end = '\0';
            pointers[i] = numbers[i].data();
            break;
        }
        case SqlValue::Kind::Text:
        case SqlValue::Kind::Blob:
            // In binary format libpq goes by the length, so the text needs no terminator and may
            // contain zero bytes.
            pointers[i] = text.data();
            lengths[i] = static_cast<int>(text.size());
            formats[i] = 1;
            break;
        }
    }
};

// Reads row 0 of a result that holds a single row, as single-row mode delivers them. It does not
// own the result, so it is valid only during the visitor's call.
class PostgresRow final : public SqlRow {
public:
    explicit PostgresRow(const PGresult* result) : m_result(result) {}

    std::string text(int column) const override
    {
        const char* value = PQgetvalue(m_result, 0, column);
        // NULL reads as empty text; a caller cannot tell the two apart.
        if (PQgetisnull(m_result, 0, column))
            return {};
        if (PQftype(m_result, column) != kByteaType)
            return std::string(value, static_cast<size_t>(PQgetlength(m_result, 0, column)));
        // Results are asked for in text format, so bytes arrive escaped: in hex form, \x4a50
        // stands for the two bytes JP.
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
        // The whole value must be a number: 12.5 stops at the point and is refused, as is anything
        // beyond 64 bits.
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
    // The final 1 lets libpq expand dbname as a full connection string. client_encoding stands
    // after it, so it wins over one given in the address.
    m_conn = PQconnectdbParams(keywords, values, 1);
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK) {
        std::string reason = m_conn ? PQerrorMessage(m_conn) : "out of memory";
        // A failed connection still has to be freed, and the destructor does not run when the
        // constructor throws. The reason was copied first because its text belongs to the
        // connection.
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

// False inside a transaction, also a failed one; the pool closes such a session instead of reusing
// it.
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

// Queues the preparation without waiting for the answer, so the name is recorded before the server
// has accepted it. made tells the caller to expect one more set of results, and to forget the name
// if they report a failure.
const std::string& PostgresSession::preparedInPipeline(const std::string& sql, bool& made)
{
    auto [slot, fresh] = m_prepared.try_emplace(sql);
    made = fresh;
    if (fresh) {
        slot->second = "s" + std::to_string(++m_named);
        if (!PQsendPrepare(m_conn, slot->second.c_str(), numberedParameters(sql).c_str(), 0, nullptr))
            fail("cannot send a statement to prepare");
    }
    return slot->second;
}

void PostgresSession::runInOneTransaction(const std::vector<HeldStatement>& statements, std::size_t& failed)
{
    // This value means that no single statement is to blame; BEGIN and COMMIT carry the same
    // number. The engine blames one write only for a smaller index.
    failed = statements.size();
    if (!PQenterPipelineMode(m_conn))
        fail("cannot start a pipeline");
    // What was sent, in order: a statement's index (or none for BEGIN and COMMIT), and whether
    // it was the statement's preparation.
    struct Sent {
        std::size_t statement;
        // Set only on the entry for a preparation: the SQL text to drop from m_prepared if that
        // fails.
        const std::string* prepared;
    };
    const std::size_t none = statements.size();
    std::vector<Sent> sent;
    auto control = [&](const char* sql) {
        if (!PQsendQueryParams(m_conn, sql, 0, nullptr, nullptr, nullptr, nullptr, 0))
            fail("cannot send a statement");
        sent.push_back({none, nullptr});
    };
    control("BEGIN");
    // The same SQL is prepared at its first use only: three equal inserts, new to this connection,
    // make six entries, which are BEGIN, the preparation, three runs and COMMIT.
    for (std::size_t i = 0; i < statements.size(); ++i) {
        bool made = false;
        const std::string& name = preparedInPipeline(statements[i].sql, made);
        if (made)
            sent.push_back({i, &statements[i].sql});
        Parameters parameters(statements[i]);
        if (!PQsendQueryPrepared(m_conn, name.c_str(), parameters.count(), parameters.pointers.data(),
                parameters.lengths.data(), parameters.formats.data(), 0))
            fail("cannot send a statement");
        sent.push_back({i, nullptr});
    }
    control("COMMIT");
    // After an error the server skips everything up to this sync point, COMMIT included, so no
    // part of the transaction is kept.
    if (!PQpipelineSync(m_conn))
        fail("cannot end a pipeline");

    // Each statement's results end with a null; the pipeline's with its sync point.
    std::exception_ptr error;
    std::size_t at = 0;
    for (;;) {
        PGresult* raw = PQgetResult(m_conn);
        if (!raw) {
            // Each null moves on to the next entry of sent. With six entries the sixth null makes
            // at 6 and the sync point should follow; a seventh null means it is not coming.
            if (broken() || ++at > sent.size()) {
                error = error ? error : std::make_exception_ptr(SqlError("postgresql: the connection was lost"));
                break;
            }
            continue;
        }
        Result result(raw);
        const auto status = PQresultStatus(raw);
        if (status == PGRES_PIPELINE_SYNC)
            break;
        if (at >= sent.size())
            continue;
        const Sent& what = sent[at];
        const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        // This covers a preparation that was skipped after an earlier error, too. If the name
        // stayed, later runs would use a statement the server does not have.
        if (!ok && what.prepared)
            m_prepared.erase(*what.prepared);
        // Entries skipped after an error come back as aborted, not as fatal, so failed keeps
        // pointing at the statement that caused it.
        if (status == PGRES_FATAL_ERROR && !error) {
            error = std::make_exception_ptr(errorOf(raw, PQerrorMessage(m_conn)));
            failed = what.statement;
        } else if (ok && what.statement == none && at + 1 == sent.size()
            && std::string_view(PQcmdStatus(raw)) != "COMMIT" && !error) {
            error = std::make_exception_ptr(SqlError("postgresql: the transaction was rolled back"));
        }
    }
    // PQexec is refused in pipeline mode, so this has to come before the ROLLBACK below.
    PQexitPipelineMode(m_conn);
    if (!error)
        return;
    // The transaction that failed is still open, aborted.
    if (!broken() && !idle()) {
        // A failing ROLLBACK must not hide the first error; the session is then not idle, and the
        // pool drops it.
        try {
            exec("ROLLBACK");
        } catch (...) {
        }
    }
    std::rethrow_exception(error);
}

// For libpq calls that fail on the client's side: there is no result to take an SQLSTATE from.
void PostgresSession::fail(const std::string& what) const
{
    throw SqlError("postgresql: " + what + ": " + PQerrorMessage(m_conn));
}

// PQexec accepts several statements in one string but no parameters. Rows that come back are
// dropped.
void PostgresSession::exec(const std::string& sql)
{
    Result result(PQexec(m_conn, sql.c_str()));
    auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw errorOf(result.get(), PQerrorMessage(m_conn));
}

// Turns ?1 into $1 outside quotes: SELECT '?1' WHERE id = ?1 keeps the first and changes the
// second. Only the mark is replaced, so ?12 becomes $12 and the length stays the same. A doubled
// quote closes and reopens the quoted part, which leaves the state right.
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
    if (auto known = m_prepared.find(sql); known != m_prepared.end())
        return known->second;
    auto [slot, made] = m_prepared.try_emplace(std::string(sql));
    if (!made)
        return slot->second;
    // The counter is shared with preparedInPipeline and moves on after a failure too, so a name is
    // not used twice on this connection.
    std::string name = "s" + std::to_string(++m_named);
    Result result(PQprepare(m_conn, name.c_str(), numberedParameters(sql).c_str(), 0, nullptr));
    if (!result || PQresultStatus(result.get()) != PGRES_COMMAND_OK) {
        // An entry left here would hold an empty name and be taken as prepared by the next call.
        m_prepared.erase(slot);
        throw errorOf(result.get(), PQerrorMessage(m_conn));
    }
    slot->second = std::move(name);
    return slot->second;
}

// Sends the statement and hands its rows to visit as they arrive; without a visitor they are
// dropped. The return value is the server's count of rows for the command.
std::int64_t PostgresSession::execute(std::string_view sql, SqlValues values, const RowVisitor* visit)
{
    const std::string& name = prepared(sql);
    Parameters parameters(values);
    if (!PQsendQueryPrepared(m_conn, name.c_str(), parameters.count(), parameters.pointers.data(),
            parameters.lengths.data(), parameters.formats.data(), 0))
        fail("cannot send a statement");
    // This must come right after the send, before the first result is fetched. Rows then arrive
    // one at a time instead of being gathered in memory.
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
            // Once something has failed, the remaining rows are read but no longer shown to the
            // visitor.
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
            // The count comes as text, and is empty for commands that have none, such as CREATE
            // TABLE; changed then stays 0.
            std::string count = PQcmdTuples(raw);
            if (!count.empty())
                std::from_chars(count.data(), count.data() + count.size(), changed);
            break;
        }
        // The first failure is kept, so an exception from the visitor is not replaced by a later
        // server error.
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
