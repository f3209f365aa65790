/*
 * Turns the failures the shared SQLite wrapper records into std::runtime_error, asking for the
 * failure right after each prepare, step, run or script.
 */
#include "backend/store/StoreStatement.h"

#include <stdexcept>
#include <string>

namespace velnor::backend {

namespace {

[[noreturn]] void fail(const common::SqliteFailure& failure)
{
    throw std::runtime_error("sqlite: " + failure.message);
}

}

StoreStatement::StoreStatement(const common::SqliteDatabase& db, std::string_view sql)
    : SqliteStatement(db, sql)
{
    if (failed())
        fail(failure());
}

bool StoreStatement::step()
{
    const bool row = SqliteStatement::step();
    // Without this check a failed step could pass for the end of the rows.
    if (failed())
        fail(failure());
    return row;
}

void StoreStatement::run()
{
    if (!execute())
        fail(failure());
}

void StoreStatement::reset()
{
    SqliteStatement::reset();
    clearBindings();
}

void exec(const common::SqliteDatabase& db, std::string_view sql)
{
    if (!db.executeScript(sql))
        fail(db.failure());
}

}
