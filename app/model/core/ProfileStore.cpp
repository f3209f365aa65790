/*
 * Reads and writes the User row through one array that pairs column names with members of
 * StoredProfile. SELECT and INSERT are built by walking that array, so column names and values
 * stay in the same order. Called without a connection, read, insert and update first make sure the
 * database file exists, open it and hand over to the overload that takes one, which leaves any
 * transaction to its caller. Inserts and updates record their outcome in one value shared by all
 * threads, which lastWriteProblem() returns.
 */
#include "app/model/core/ProfileStore.h"

#include "app/model/core/Database.h"

#include "platform/base/Log.h"

#include <array>
#include <atomic>

namespace {

// A column added to the array joins both SELECT and INSERT, so the User table must have it too, or
// neither statement prepares.
struct Column {
    const char* name;
    ProfileStore::Field field;
};

// In the table's order; id is the row's key and never written.
const std::array<Column, 19> columns { {
    { "uId", &StoredProfile::uId },
    { "uName", &StoredProfile::uName },
    { "uPass", &StoredProfile::uPass },
    { "uNickName", &StoredProfile::uNickName },
    { "uEmail", &StoredProfile::uEmail },
    { "uSex", &StoredProfile::uSex },
    { "uAge", &StoredProfile::uAge },
    { "uMobile", &StoredProfile::uMobile },
    { "pNickname", &StoredProfile::pNickname },
    { "pSex", &StoredProfile::pSex },
    { "pMobile", &StoredProfile::pMobile },
    { "pIsiphoneuser", &StoredProfile::pIsiphoneuser },
    { "bBabypic", &StoredProfile::bBabypic },
    { "bBirthday", &StoredProfile::bBirthday },
    { "bSex", &StoredProfile::bSex },
    { "bAllergic", &StoredProfile::bAllergic },
    { "bNickname", &StoredProfile::bNickname },
    { "babyid", &StoredProfile::babyid },
    { "UToken", &StoredProfile::UToken },
} };

// Finds the column by comparing member pointers. A member missing from the array gives null, which
// update() skips.
const char* nameOf(ProfileStore::Field field)
{
    for (const Column& c : columns)
        if (c.field == field)
            return c.name;
    return nullptr;
}

// Shared by the whole process: a write on another thread can replace the value before a caller
// asks for it.
std::atomic<DatabaseProblem>& lastProblem()
{
    static std::atomic<DatabaseProblem> problem { DatabaseProblem::None };
    return problem;
}

// Call it right after the write, before the connection is used again, since a failure is explained
// from the connection's last error.
bool noteWrite(const SqliteDatabase& db, bool stored)
{
    lastProblem() = stored ? DatabaseProblem::None : Database::problemAfterFailedWrite(db);
    return stored;
}

SqliteDatabase openStore()
{
    Database::createEditableCopyOfDatabaseIfNeeded();
    return Database::open();
}

}

std::optional<std::int64_t> ProfileStore::userCount()
{
    SqliteDatabase db = openStore();
    SqliteStatement count = db.prepare("SELECT count(id) FROM User");
    // A count gives a row even for an empty table, so no row here means the read failed.
    if (!count.step()) {
        Database::readFailed(count, "the number of users");
        return std::nullopt;
    }
    return count.integer(0);
}

std::optional<StoredProfile> ProfileStore::read()
{
    SqliteDatabase db = openStore();
    return read(db);
}

std::optional<StoredProfile> ProfileStore::read(const SqliteDatabase& db)
{
    std::string names;
    for (const Column& c : columns)
        names += std::string(names.empty() ? "" : ", ") + c.name;
    // Result columns count from 0 and match the array's index; the lowest id wins should there be
    // several rows.
    SqliteStatement row = db.prepare("SELECT " + names + " FROM User ORDER BY id LIMIT 1");
    if (!row.step()) {
        Database::readFailed(row, "the user row");
        return std::nullopt;
    }
    StoredProfile profile;
    for (std::size_t i = 0; i < columns.size(); ++i)
        profile.*columns[i].field = row.text(static_cast<int>(i));
    return profile;
}

bool ProfileStore::insert(const StoredProfile& profile)
{
    SqliteDatabase db = openStore();
    return insert(db, profile);
}

bool ProfileStore::insert(const SqliteDatabase& db, const StoredProfile& profile)
{
    std::string names, marks;
    for (const Column& c : columns) {
        names += std::string(names.empty() ? "" : ", ") + c.name;
        marks += marks.empty() ? "?" : ", ?";
    }
    SqliteStatement statement = db.prepare("INSERT INTO User (" + names + ") VALUES (" + marks + ")");
    int index = 1;
    for (const Column& c : columns)
        statement.bind(index++, c.field == &StoredProfile::uPass ? std::string() : profile.*c.field);
    const bool stored = noteWrite(db, db.isOpen() && statement.execute());
    if (!stored)
        platform::Log::error("profile: the user row could not be added: " + Database::describe(lastProblem()));
    return stored;
}

bool ProfileStore::update(const StoredProfile& profile, std::initializer_list<Field> fields)
{
    SqliteDatabase db = openStore();
    return update(db, profile, fields);
}

bool ProfileStore::update(const SqliteDatabase& db, const StoredProfile& profile, std::initializer_list<Field> fields)
{
    std::string sets;
    for (Field field : fields) {
        const char* name = nameOf(field);
        if (name)
            sets += std::string(sets.empty() ? "" : ", ") + name + (field == &StoredProfile::uPass ? " = ''" : " = ?");
    }
    // With no known field named, nothing is written and the last recorded problem stays as it was.
    if (sets.empty())
        return true;
    // There is no WHERE, so this relies on the table holding one row. Naming bSex, uPass,
    // bBirthday gives "bSex = ?, uPass = '', bBirthday = ?": uPass takes no placeholder, so the
    // loop below must skip it and bind bBirthday as 2.
    SqliteStatement statement = db.prepare("UPDATE User SET " + sets);
    int index = 1;
    for (Field field : fields)
        if (nameOf(field) && field != &StoredProfile::uPass)
            statement.bind(index++, profile.*field);
    const bool stored = noteWrite(db, db.isOpen() && statement.execute());
    if (!stored)
        platform::Log::error("profile: the user row could not be changed (" + sets + "): " + Database::describe(lastProblem()));
    return stored;
}

DatabaseProblem ProfileStore::lastWriteProblem()
{
    return lastProblem();
}

std::string ProfileStore::passwordColumn(const SqliteDatabase& db)
{
    SqliteStatement found = db.prepare("SELECT uPass FROM User WHERE uPass IS NOT NULL AND uPass <> '' LIMIT 1");
    if (found.step())
        return found.text(0);
    Database::readFailed(found, "the password column");
    return std::string();
}

bool ProfileStore::clearPasswordColumn(const SqliteDatabase& db, const std::string& password)
{
    // Matching on the value leaves a row holding a different password untouched.
    return db.execute("UPDATE User SET uPass = '' WHERE uPass = ?", { password });
}
