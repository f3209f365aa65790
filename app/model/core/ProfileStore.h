#pragma once

#include "app/model/core/SqliteDatabase.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>

enum class DatabaseProblem;

// The stored profile: the one row of the User table (parent, partner, baby, push token).
// Members are named after their columns. NULL reads as empty text.
struct StoredProfile {
    std::string uId, uName, uPass, uNickName, uEmail, uSex, uAge, uMobile;
    std::string pNickname, pSex, pMobile, pIsiphoneuser;
    std::string bBabypic, bBirthday, bSex, bAllergic, bNickname, babyid;
    std::string UToken;
};

// The one place that reads and writes the User table. The table holds one row: it is added
// when the first account is stored and changed from then on. Each call opens its own
// connection unless it is given one; a database that does not open gives the default
// (nothing, false). Values are always bound, never spliced into the statement.
class ProfileStore {
public:
    using Field = std::string StoredProfile::*;

    // How many rows the table holds; nothing when the database cannot be read.
    static std::optional<std::int64_t> userCount();
    // The stored row; nothing when there is none.
    static std::optional<StoredProfile> read();
    static std::optional<StoredProfile> read(const SqliteDatabase& db);

    // Adds the row with every field of `profile`, except the password: its column stays
    // empty, the password lives in the credential store.
    static bool insert(const StoredProfile& profile);
    // The same on a connection of the caller's, inside its transaction.
    static bool insert(const SqliteDatabase& db, const StoredProfile& profile);
    // Writes the named fields of `profile` into the stored row. Naming uPass empties the
    // column (a password just kept in the credential store leaves no copy); it is never written.
    static bool update(const StoredProfile& profile, std::initializer_list<Field> fields);
    // The same on a connection of the caller's, inside its transaction.
    static bool update(const SqliteDatabase& db, const StoredProfile& profile, std::initializer_list<Field> fields);
    // Why the last insert or update failed (None after one that stored its row).
    static DatabaseProblem lastWriteProblem();

    // The password column, for moving an old database's password into the credential store:
    // the first non-empty value, and clearing the rows that hold `password`.
    static std::string passwordColumn(const SqliteDatabase& db);
    static bool clearPasswordColumn(const SqliteDatabase& db, const std::string& password);
};
