/*
 * Checks the user level, the first-run flag and the reminder profile that Quovis derives from the
 * local database alone. SandboxDatabase supplies the path and the helpers; some tests create the
 * database themselves, others leave that to the first call or put an unreadable file in its place.
 * Together they keep three situations apart: a fresh database, a database whose row was deleted,
 * and a file that cannot be read.
 */
#include "app/model/server/Quovis.h"
#include "tests/app/model/core/SandboxDatabase.h"

using velnor::test::SandboxDatabase;

class QuovisStatus : public SandboxDatabase {
};

TEST_F(QuovisStatus, FreshInstallIsLevelZeroWithNoProfile)
{
    EXPECT_EQ(Quovis::UserType(), 0); // and makes the database
    EXPECT_TRUE(std::filesystem::exists(databasePath()));
    EXPECT_TRUE(Quovis::BackRes());
    // The seeded row exists with ten empty columns, which is not the same as the empty vector
    // given for a missing row.
    EXPECT_EQ(Quovis::BodyCheckArray(), std::vector<std::string>(10, ""));
}

TEST_F(QuovisStatus, LevelFollowsBabyIdCheckupDataAndBirthday)
{
    struct Case {
        const char* babyId;
        const char* birthday;
        const char* reminderColumn; // one reminder value set, or none
        int level;
    };
    const Case cases[] = {
        { "", "", nullptr, 1 },
        { nullptr, nullptr, nullptr, 1 }, // NULL columns read as empty
        { "", "", "RCheckup_3rd", 2 },
        { "", "2011-06-10", nullptr, 2 },
        { "b9", "", nullptr, 3 },
        { "b9", "", "Hospital", 4 },
        { "b9", "2011-06-10", nullptr, 4 }, // a birthday counts as check-up data
    };
    createDatabase();
    // A User row counts 1, a baby id adds 2, and check-up data or a birthday adds 1. So "b9" with
    // a Hospital value gives 1 + 2 + 1 = 4.
    for (const auto& c : cases) {
        // The cases share one database, and each inserts id 1 again. A case that sets another
        // reminder column must have that column blanked here too.
        sql("DELETE FROM User; UPDATE BodyCheck SET Hospital = '', RCheckup_3rd = ''");
        SqliteDatabase db = Database::open();
        ASSERT_TRUE(db.execute("INSERT INTO User (id, uName, babyid, bBirthday) VALUES (1, 'mama', ?, ?)",
            { c.babyId ? SqliteValue(std::string(c.babyId)) : SqliteValue(nullptr), c.birthday ? SqliteValue(std::string(c.birthday)) : SqliteValue(nullptr) }));
        if (c.reminderColumn) {
            // A column name cannot be bound as a parameter, so it is joined into the statement.
            // Only a non-empty value matters, hence a date even for Hospital.
            ASSERT_TRUE(db.execute(std::string("UPDATE BodyCheck SET ") + c.reminderColumn + " = '2011-07-01'"));
        }
        EXPECT_EQ(Quovis::UserType(), c.level) << "baby id " << (c.babyId ? c.babyId : "NULL") << ", birthday "
                                                << (c.birthday ? c.birthday : "NULL") << ", reminder " << (c.reminderColumn ? c.reminderColumn : "-");
        EXPECT_FALSE(Quovis::BackRes());
    }
}

TEST_F(QuovisStatus, ReminderProfileIsReadInColumnOrderAndAMissingRowGivesNothing)
{
    createDatabase();
    // Sets the first and the last of the ten columns, so a shifted or shortened read would show at
    // one end.
    sql("UPDATE BodyCheck SET Hospital = '妇幼医院', RCheckup_7th = '2011-12-01'");
    auto values = Quovis::BodyCheckArray();
    ASSERT_EQ(values.size(), 10u);
    EXPECT_EQ(values.front(), "妇幼医院");
    EXPECT_EQ(values.back(), "2011-12-01");

    sql("DELETE FROM BodyCheck");
    EXPECT_TRUE(Quovis::BodyCheckArray().empty());
}

TEST_F(QuovisStatus, UnreadableDatabaseGivesTheDefaults)
{
    // Written before any call that would create the database. The temporary stream closes at the
    // end of the statement, so the text is on disk for the next line.
    std::ofstream(databasePath()) << "not a database";
    EXPECT_EQ(Quovis::UserType(), 0);
    EXPECT_FALSE(Quovis::BackRes());
    EXPECT_TRUE(Quovis::BodyCheckArray().empty());
    // The unreadable file must be left as it is, not replaced by a fresh copy.
    EXPECT_EQ(fileBytes(databasePath()), "not a database");
}
