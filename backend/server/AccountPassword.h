#pragma once

#include "backend/store/AccountStore.h"

#include <string>

namespace velnor::backend {

// The check of an account's password at a login (or a call that carries the password). A right
// password whose stored hash was made with other parameters than new hashes get is hashed anew
// and stored, so every account moves to today's parameters at its next login.
class AccountPassword {
public:
    static bool matches(AccountStore& accounts, const Account& account, const std::string& password);
};

}
