#pragma once

#include <cstdint>
#include <string>

namespace velnor::backend {

// What never changes once an account is made: the data server's requests need no more, and
// it may be kept in memory by any process (accounts are never removed).
struct AccountRef {
    std::int64_t id = 0;
    std::string email;
    std::int64_t created = 0;
};

// An account of the account server as the store holds it.
struct Account {
    std::int64_t id = 0;
    std::string email;
    std::string username;
    std::string passwordHash;
    std::string mobile;
    std::string nickname;
    std::string sex;
    std::string age;
    std::string parent;
    std::string parentNickname;
    std::string parentSex;
    std::string parentMobile;
    std::string isiphoneuser;
    std::string type = "normal";
    std::int64_t created = 0;
};

}
