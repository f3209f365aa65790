#pragma once

#include <string>
#include <vector>

namespace velnor::test {

// Where a test's backend keeps its rows. With VELNOR_TEST_DATABASE_URL set (a libpq address of
// a PostgreSQL server the test run may create databases on; scripts/test starts one), a fresh
// database on that server for this test alone, dropped afterwards; otherwise SQLite in the
// backend's data folder, as by default.
class TestDatabase {
public:
    TestDatabase();
    // A fresh database on this server (a libpq address), whatever the run's setting.
    explicit TestDatabase(const std::string& serverUrl);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    // Whether this run's tests go to PostgreSQL.
    static bool postgres();
    // The fresh database's address; empty on SQLite.
    const std::string& url() const { return m_url; }
    // The backend's flags for it: {"--database-url", url} or nothing.
    std::vector<std::string> flags() const;

private:
    std::string m_server;
    std::string m_name;
    std::string m_url;
};

}
