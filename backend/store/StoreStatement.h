#pragma once

#include "common/SqliteDatabase.h"
#include "common/SqliteStatement.h"

#include <string_view>
#include <utility>

namespace velnor::backend {

// A statement of the backend's store. The shared SQLite wrapper returns a failure; in the
// store a failed statement fails its request, so here it throws std::runtime_error: the
// request's handler answers the failure and a grouped write undoes that write's changes.
// Preparing throws too, so a cache never keeps a statement that did not prepare.
class StoreStatement : public common::SqliteStatement {
public:
    StoreStatement(const common::SqliteDatabase& db, std::string_view sql);

    // Binds as the wrapper does; a chain of binds ends on this class, so its run() throws.
    template <typename... Value>
    StoreStatement& bind(int index, Value&&... value)
    {
        SqliteStatement::bind(index, std::forward<Value>(value)...);
        return *this;
    }

    // True while a row is available; false once the statement is done.
    bool step();
    void run();
    // Also sets every parameter back to NULL: each use binds its own.
    void reset();
};

// Runs statements without parameters (schema, pragmas, BEGIN/COMMIT); throws when they fail.
void exec(const common::SqliteDatabase& db, std::string_view sql);

}
