#pragma once

// The check-up profile and wish-list sync against a real backend: a sandbox with the seed
// database and an account on the data server. The model's tests use it, and the screens' test
// of the wish list's verdict alert.

#include "app/model/core/Database.h"
#include "app/model/core/Settings.h"
#include "app/model/server/Quovis.h"
#include "tests/support/BackendProcess.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velnor::test {

inline const std::string mail = "mum@example.com";
inline const std::string tricky = "妇幼&保健院=+# 100%";

class ProfileSyncFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Database::createEditableCopyOfDatabaseIfNeeded();
        ASSERT_EQ(m_backend.registerAccount(mail, "secret-1", "mum"), 1);
        Settings::shared().set(Settings::DataServerBase, m_backend.dataBase());
    }

    static void sql(const std::string& statement)
    {
        SqliteDatabase db = Database::open();
        ASSERT_TRUE(db.executeScript(statement.c_str())) << statement;
    }

    static std::vector<std::string> row(const std::string& query)
    {
        SqliteDatabase db = Database::open();
        SqliteStatement s = db.prepare(query);
        std::vector<std::string> out;
        if (s.step())
            for (int c = 0; c < s.columnCount(); ++c)
                out.push_back(s.text(c));
        return out;
    }

    velnor::test::TempHome m_home;
    velnor::test::BackendProcess m_backend;
};

}
