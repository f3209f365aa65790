#pragma once

#include "backend/store/SqlSession.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace velnor::backend {

// The database the stores keep everything in: SQLite in the data folder (SqliteEngine) or a
// PostgreSQL server that several backend processes may share (PostgresEngine). The stores
// write their statements once, for both.
class StoreEngine {
public:
    using Work = std::function<void(SqlSession&)>;

    virtual ~StoreEngine() = default;

    // Runs `work` in a transaction of its own, committed when it returns, rolled back when it
    // throws. It may be run again from the start when the database asks for that (a deadlock
    // between two processes): `work` sets its results afresh each time.
    virtual void write(const Work& work) = 0;
    // Runs `work` in a transaction shared with the writes that arrive meanwhile, one commit for
    // many requests; returns once that commit is done. An exception of `work` undoes its own
    // changes only and comes back to its caller. For writes that need nothing back from the
    // database: PostgreSQL sends their statements together, and run() then counts no rows.
    // Writes of the same `key` (the rows they share, such as an account's) never commit in two
    // transactions of this process at once, so they never wait for each other's row locks.
    virtual void writeGrouped(std::string_view key, const Work& work) = 0;
    // Runs queries on the last committed state, beside the writes.
    virtual void read(const Work& work) = 0;
    // Held while the process ends at once: no store operation of this process is half done.
    virtual std::unique_lock<std::mutex> holdWrites() = 0;

    // An SQL expression giving the next id of a table (for tables whose key is not the id).
    virtual std::string nextId(const std::string& table) const = 0;
    // "sqlite" or "postgresql", for the log.
    virtual const char* name() const = 0;
};

}
