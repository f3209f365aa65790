/*
 * Gives a record test its own database, clock and user, and puts the real clock back when the test
 * is over. SetUp works in a fixed order, zone, clock, database, store, because each step leans on
 * one before it. The helpers reach rows over their own connections, beside the store, so a test
 * can check or change the columns that the day lists do not show.
 */
#pragma once

#include "app/model/core/AppStatus.h"
#include "app/model/core/Database.h"
#include "app/model/core/Settings.h"
#include "app/model/core/SqliteDatabase.h"
#include "app/model/records/store/Track_SqliteObject.h"
#include "tests/support/TempHome.h"

#include "platform/base/Clock.h"
#include "platform/base/Workers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ctime>
#include <memory>
#include <string>

namespace velnor::test {

// A fresh sandbox with the seed database, the record store pointed at it, a signed-in mother,
// a virtual clock at 2011-06-10 21:05:33 in a UTC+8 zone, and uploads going to a closed port
// unless a test points the data server elsewhere.
class RecordStoreFixture : public ::testing::Test {
protected:
    struct RowState {
        std::string userId;
        std::string action;
        int flag = -1;
        std::string updt;
    };

    void SetUp() override
    {
        // POSIX writes the offset the other way round: "CST-8" is eight hours ahead of UTC. It has
        // to be in force before setClock turns local fields into seconds.
        setenv("TZ", "CST-8", 1);
        tzset();
        setClock(2011, 6, 10, 21, 5, 33);
        Settings::shared().set(Settings::DataServerBase, "http://127.0.0.1:9/data/");
        Database::createEditableCopyOfDatabaseIfNeeded();
        // A fatal failure here ends SetUp, and GoogleTest then skips the test body.
        ASSERT_TRUE(std::filesystem::exists(Database::path())) << "no seed database in " << Database::seedPath();
        Track_SqliteObject::mySql().Init();
        AppStatus::singtonAppStatus()->setUMail("mum@example.com");
    }

    void TearDown() override
    {
        // Uploads run on worker threads, so they must end before the clock changes and the
        // fixture's members go.
        waitForUploads();
        platform::Clock::setShared(std::make_shared<platform::RealClock>());
    }

    static void waitForUploads() { EXPECT_TRUE(platform::Workers::joinAll(60)); }

    static void setClockSeconds(double seconds) { platform::Clock::setShared(std::make_shared<platform::VirtualClock>(seconds)); }
    static void setClock(int year, int month, int day, int hour, int minute, int second)
    {
        setClockSeconds(platform::Clock::fromLocal(year, month, day, hour, minute, second));
    }

    // An unknown id gives the default state, whose flag of -1 matches neither unsent (0) nor sent
    // (1). The table name is pasted in because SQL cannot bind one.
    static RowState rowState(const std::string& table, std::int64_t recordId)
    {
        RowState state;
        SqliteDatabase db = Database::open();
        SqliteStatement s = db.prepare("SELECT UserID, Action, flag, updt FROM " + table + " WHERE RecordID = ?1");
        s.bind(1, recordId);
        if (s.step())
            state = { s.text(0), s.text(1), static_cast<int>(s.integer(2)), s.text(3) };
        return state;
    }

    static void setRowSent(const std::string& table, std::int64_t recordId)
    {
        SqliteDatabase db = Database::open();
        ASSERT_TRUE(db.execute("UPDATE " + table + " SET flag = 1 WHERE RecordID = ?1", { recordId }));
    }

    TempHome m_home;
};

}
