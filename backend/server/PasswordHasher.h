#pragma once

#include <string>

namespace velnor::backend {

// Argon2id password hashes (libsodium's crypto_pwhash_str). At most a few hashes run at
// once, since each takes tens of megabytes.
class PasswordHasher {
public:
    static std::string hash(const std::string& password);
    static bool verify(const std::string& hash, const std::string& password);
};

}
