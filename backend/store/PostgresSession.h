#pragma once

#include "backend/store/SqlSession.h"

#include <string>
#include <unordered_map>
#include <vector>

struct pg_conn;

namespace velnor::backend {

// One connection to a PostgreSQL server through libpq. Each statement is prepared on the
// server the first time its text is seen (its ?N parameters written $N) and run by name
// afterwards; rows come one at a time, so a large answer never sits whole in libpq's memory.
// Text goes both ways as UTF-8 bytes, unchanged.
class PostgresSession final : public SqlSession {
public:
    // Connects; throws SqlError with libpq's reason (which never holds the password).
    explicit PostgresSession(const std::string& url);
    ~PostgresSession();
    PostgresSession(const PostgresSession&) = delete;
    PostgresSession& operator=(const PostgresSession&) = delete;

    // Runs statements without parameters, several at once (the schema, BEGIN, COMMIT).
    void exec(const std::string& sql);
    // Commits the open transaction; throws when the server rolled it back instead.
    void commit();
    // Runs BEGIN, the statements and COMMIT in one round trip (libpq's pipeline mode). When one
    // fails, nothing of them is kept; throws its error and sets `failed` to its index.
    void runInOneTransaction(const std::vector<HeldStatement>& statements, std::size_t& failed);
    // The server is gone or the connection broke: it cannot be used again.
    bool broken() const;
    // No transaction is open: the connection may go back to the pool.
    bool idle() const;

    // The statement with its ?N parameters written as PostgreSQL's $N (outside quotes).
    static std::string numberedParameters(std::string_view sql);

private:
    std::int64_t execute(std::string_view sql, SqlValues values, const RowVisitor* visit) override;
    const std::string& prepared(std::string_view sql);
    // The statement's name; prepares it in the pipeline being sent when it is new (`made`).
    const std::string& preparedInPipeline(const std::string& sql, bool& made);
    [[noreturn]] void fail(const std::string& what) const;

    pg_conn* m_conn = nullptr;
    std::unordered_map<std::string, std::string, SqlTextHash, std::equal_to<>> m_prepared; // text → statement name
    // Names are never given twice, also after a preparation that failed.
    std::size_t m_named = 0;
};

}
