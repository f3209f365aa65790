#pragma once

#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;

namespace velnor::common {

// One SQLite connection. Opening fails with std::runtime_error; the connection closes
// with the object.
class SqliteDatabase {
public:
    explicit SqliteDatabase(const std::filesystem::path& file);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs statements without parameters (schema, pragmas, BEGIN/COMMIT).
    void exec(std::string_view sql);
    long long lastInsertRowid() const;
    int changes() const;
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

}
