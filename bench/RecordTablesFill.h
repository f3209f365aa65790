#pragma once

// The sandbox and the bare floor of the record benchmarks: a fresh folder (removed at exit) with the seed
// database, the record store pointed at it, and the five record tables filled with sent rows.

#include "app/model/core/Database.h"
#include "app/model/core/SqliteDatabase.h"
#include "app/model/records/store/Track_SqliteObject.h"
#include "platform/base/Paths.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace velnor::bench {

inline void makeRecordSandbox()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "velnor-bench-XXXXXX").string();
    static const std::filesystem::path home = mkdtemp(pattern.data());
    platform::Paths::configure(home, std::filesystem::path(VELNOR_BUNDLE_DIR));
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    });
    Database::createEditableCopyOfDatabaseIfNeeded();
    // A benchmark without its database would measure nothing and report it as fast.
    if (Database::problem() != DatabaseProblem::None || !std::filesystem::exists(Database::path())) {
        std::fprintf(stderr, "bench: FAILED: no database at %s (is the seed built?)\n", Database::path().c_str());
        std::exit(1);
    }
    Track_SqliteObject::mySql().Init();
}

// `rows` rows per kind in one transaction (left open for the caller to add to): row i on day
// dayOf(i) at timeOf(i), a period ending at the end of that hour, remark "note i". `foodType`
// is every feeding's. False when a row could not be stored.
inline bool fillRecordTables(const SqliteDatabase& db, int rows, const std::function<std::string(int)>& dayOf,
    const std::function<std::string(int)>& timeOf, const std::string& foodType)
{
    const std::map<std::string, std::string> inserts {
        { "Sleeping", "INSERT INTO Sleeping (Date, StartTime, EndTime, Content, flag) VALUES (?1, ?2, ?3, ?4, 1)" },
        { "feeding", "INSERT INTO feeding (Date, Time, Volume, FoodType, Content, flag) VALUES (?1, ?2, '120ml', ?5, ?4, 1)" },
        { "Growth", "INSERT INTO Growth (Date, Time, Height, Weight, Content, flag) VALUES (?1, ?2, '56.5', '11', ?4, 1)" },
        { "Diapers", "INSERT INTO Diapers (Date, Time, Color, Content, flag) VALUES (?1, ?2, '2', ?4, 1)" },
        { "Others", "INSERT INTO Others (Date, Title, StartTime, EndTime, Content, flag) VALUES (?1, '散步', ?2, ?3, ?4, 1)" },
    };
    for (const auto& [table, sql] : inserts) {
        SqliteStatement insert = db.prepare(sql);
        for (int i = 0; i < rows; ++i) {
            insert.reset();
            const std::string start = timeOf(i);
            insert.bind(1, dayOf(i)).bind(2, start).bind(3, start.substr(0, 3) + "59").bind(4, "note " + std::to_string(i));
            if (table == "feeding")
                insert.bind(5, foodType);
            if (!insert.execute())
                return false;
        }
    }
    return true;
}

// The rows of `table`; -1 when it cannot be read. A fill that stored less measures nothing.
inline std::int64_t countRows(const SqliteDatabase& db, const std::string& table)
{
    SqliteStatement count = db.prepare("SELECT count(*) FROM " + table);
    return count.step() ? count.integer(0) : -1;
}

// Steps a bound statement to its end, every column of every row copied into `values`. Gives
// the rows read.
inline std::size_t copyRows(sqlite3_stmt* statement, std::vector<std::string>& values)
{
    std::size_t rows = 0;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        ++rows;
        for (int c = 0; c < columns; ++c) {
            const unsigned char* text = sqlite3_column_text(statement, c);
            values.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
    }
    return rows;
}

// The bare floor of one read: the query prepared on `db`, the day (if any) bound, its rows
// copied into `values`. Gives the rows read.
inline std::size_t bareRead(sqlite3* db, const char* sql, const char* day, std::vector<std::string>& values)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (day)
        sqlite3_bind_text(statement, 1, day, -1, SQLITE_STATIC);
    const std::size_t rows = copyRows(statement, values);
    sqlite3_finalize(statement);
    return rows;
}

}
