#pragma once

#include "backend/store/Stores.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestDatabase.h"

#include <memory>

namespace velnor::test {

// The backend's stores for a store-level test, on the engine the run tests (TestDatabase):
// SQLite in a fresh folder, or a fresh PostgreSQL database. More stores over the same
// database stand for other backend processes.
struct TestStores {
    TempDir dir;
    TestDatabase database;

    backend::DatabaseChoice choice() const { return {dir.path(), database.url()}; }
    std::unique_ptr<backend::Stores> open() const { return std::make_unique<backend::Stores>(choice()); }
};

}
