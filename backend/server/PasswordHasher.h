#pragma once

#include <cstddef>
#include <string>

namespace velnor::backend {

// Argon2id password hashes (libsodium's crypto_pwhash_str). A new hash takes 19 MiB and two
// passes over it in one lane; a stored hash is verified with the parameters it carries. A hash
// takes one of four slots while it runs, or as many as its memory would fill of new hashes'
// (an older, larger one), and the rest wait their turn: however many logins come at once, the
// hashes running hold at most four new hashes' memory.
class PasswordHasher {
public:
    static constexpr std::size_t kMemoryBytes = 19 * 1024 * 1024;
    static constexpr unsigned long long kPasses = 2;
    static constexpr int kSlots = 4;

    static std::string hash(const std::string& password);
    static bool verify(const std::string& hash, const std::string& password);
    // The hash was made with other parameters than a new one gets, so it is worth making anew
    // once its password is known to be right.
    static bool needsRehash(const std::string& hash);
    // The slots that verifying the hash takes.
    static int slotsFor(const std::string& hash);
};

}
