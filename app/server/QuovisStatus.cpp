/*
 * Derives the state of the local account from the database. UserType combines the last user row
 * with the check-up values from BodyCheckArray into a type from 0 to 4, where 0 also stands for a
 * database that does not open. BackRes tells whether the user table is empty.
 */
#include "app/server/Quovis.h"

#include "app/core/Database.h"

#include <algorithm>

int Quovis::UserType()
{
    Database::createEditableCopyOfDatabaseIfNeeded();
    std::vector<std::string> reminder = BodyCheckArray();
    bool checkupData = std::any_of(reminder.begin(), reminder.end(), [](const std::string& v) { return !v.empty(); });

    SqliteDatabase db = Database::open();
    if (!db.isOpen())
        return 0;
    bool found = false;
    std::string babyId;
    std::string birthday;
    SqliteStatement user = db.prepare("SELECT id, uid, babyid, bBirthday FROM user");
    // With several rows the last one decides, as in BodyCheckArray.
    while (user.step()) {
        found = true;
        babyId = user.text(2);
        birthday = user.text(3);
    }
    if (!found)
        return 0;
    checkupData = checkupData || !birthday.empty();
    // A baby id with a birthday gives 4, without any check-up data 3; lacking the id, the same
    // cases give 2 and 1.
    if (!babyId.empty())
        return checkupData ? 4 : 3;
    return checkupData ? 2 : 1;
}

bool Quovis::BackRes()
{
    SqliteDatabase db = Database::open();
    SqliteStatement count = db.prepare("SELECT count(id) FROM User");
    return count.step() && count.integer(0) == 0;
}

std::vector<std::string> Quovis::BodyCheckArray()
{
    SqliteDatabase db = Database::open();
    SqliteStatement row = db.prepare("SELECT Hospital, Doctor, InitialCheckup, RCheckup_1st, RCheckup_2nd, RCheckup_3rd, "
                                     "RCheckup_4th, RCheckup_5th, RCheckup_6th, RCheckup_7th FROM BodyCheck");
    std::vector<std::string> values;
    // The table holds one row; with more, the last one counts.
    while (row.step()) {
        values.clear();
        for (int column = 0; column < 10; ++column)
            values.push_back(row.text(column));
    }
    return values;
}
