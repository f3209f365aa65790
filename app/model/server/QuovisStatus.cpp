/*
 * Grades the local user from 0 to 4 by the stored profile and the check-up row, and tells whether
 * no user is stored.
 */
#include "app/model/server/Quovis.h"

#include "app/model/core/Database.h"
#include "app/model/core/ProfileStore.h"

#include <algorithm>

int Quovis::UserType()
{
    // Comes first because BodyCheckArray opens the database without this step.
    Database::createEditableCopyOfDatabaseIfNeeded();
    std::vector<std::string> reminder = BodyCheckArray();
    bool checkupData = std::any_of(reminder.begin(), reminder.end(), [](const std::string& v) { return !v.empty(); });

    const std::optional<StoredProfile> user = ProfileStore::read();
    // No profile gives 0, even when check-up values were found.
    if (!user)
        return 0;
    checkupData = checkupData || !user->bBirthday.empty();
    // A babyid adds 2: with a birthday or one filled check-up field 4 instead of 2, with neither 3
    // instead of 1.
    if (!user->babyid.empty())
        return checkupData ? 4 : 3;
    return checkupData ? 2 : 1;
}

bool Quovis::BackRes()
{
    return ProfileStore::userCount() == 0;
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
    // After a failed read UserType sees no check-up data, not half a row.
    if (Database::readFailed(row, "the check-up reminders"))
        values.clear();
    return values;
}
