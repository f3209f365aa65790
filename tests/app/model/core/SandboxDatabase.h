#pragma once

// A fresh sandbox whose database tests can set up and inspect with plain SQL.
#include "app/model/core/Database.h"
#include "platform/base/Keychain.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace velnor::test {

class SandboxDatabase : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::Keychain::setStore(platform::Keychain::Store::File);
        std::filesystem::create_directories(m_home.documents());
    }

    std::filesystem::path databasePath() const { return Database::path(); }

    // Runs statements on the sandbox database without the app's helpers.
    void sql(const std::string& statements)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(databasePath().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        int result = sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &error);
        std::string message = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(result, SQLITE_OK) << message << "\n" << statements;
    }

    // The rows of a query, each column as text ("NULL" for NULL).
    std::vector<std::vector<std::string>> rows(const std::string& query)
    {
        std::vector<std::vector<std::string>> out;
        SqliteDatabase db = Database::open();
        SqliteStatement statement = db.prepare(query);
        while (statement.step()) {
            std::vector<std::string> row;
            for (int i = 0; i < statement.columnCount(); ++i)
                row.push_back(statement.isNull(i) ? "NULL" : statement.text(i));
            out.push_back(row);
        }
        return out;
    }

    // Copies the seed with the app's own first-launch path.
    void createDatabase() { Database::createEditableCopyOfDatabaseIfNeeded(); }

    static std::string fileBytes(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    TempHome m_home;
};

}
