#pragma once

#include "app/model/core/SqliteDatabase.h"

#include <string>

// The account password of the profile. It lives only in the credential store
// (platform::Keychain, item "uPass"); the User.uPass column stays empty. Whenever the password
// is known it is registered with platform::Log::addSecret, so no log line ever holds it.
//
// Writers of the User table store the password with store() and write '' into uPass; readers
// take it from stored().
class UserPassword {
public:
    static constexpr const char* keychainName = "uPass";

    // The stored password, "" when none.
    static std::string stored();
    // Keeps the password in the credential store (an empty one removes it). False when the
    // store refused it.
    static bool store(const std::string& password);

    // Moves a password found in the uPass column into the credential store and empties the
    // column, overwriting the old bytes in the file. The column keeps its value when the
    // store refuses it, so the password is never lost. True when a password was moved (the
    // caller then checkpoints, so the old page leaves the main file too).
    static bool moveColumnIntoStore(const SqliteDatabase& db);
};
