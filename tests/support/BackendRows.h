/*
 * Opens the backend's SQLite file for one query, copies the rows into strings and closes it again,
 * so no handle outlives a call. A failed open, a query that does not compile and a query without
 * matches give the same empty result.
 */
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velnor::test {

// The rows a query gives on velnor-backend's database (read-only), every column as text
// (a blob as its bytes).
inline std::vector<std::vector<std::string>> backendRows(const std::filesystem::path& dataDir, const std::string& query)
{
    std::vector<std::vector<std::string>> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((dataDir / "backend.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when the open fails, so it is released here too.
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, i));
                // The explicit length keeps blobs with zero bytes whole; a NULL column becomes an
                // empty string.
                row.emplace_back(bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement, i))) : std::string());
            }
            rows.push_back(std::move(row));
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

}
