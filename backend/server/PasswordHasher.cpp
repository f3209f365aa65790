/*
 * Each hash or verify holds one of four process-wide slots while libsodium works, so a fifth
 * caller blocks until a slot is given back.
 */
#include "backend/server/PasswordHasher.h"

#include <sodium.h>

#include <semaphore>
#include <stdexcept>

namespace velnor::backend {

namespace {

std::counting_semaphore<4>& slots()
{
    static std::counting_semaphore<4> semaphore(4);
    return semaphore;
}

// Tied to scope, so the slot is also given back when hash throws.
class Slot {
public:
    Slot() { slots().acquire(); }
    ~Slot() { slots().release(); }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;
};

}

std::string PasswordHasher::hash(const std::string& password)
{
    Slot slot;
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
            crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return out;
}

bool PasswordHasher::verify(const std::string& hash, const std::string& password)
{
    // An empty hash matches no password and is answered without waiting for a slot.
    if (hash.empty())
        return false;
    Slot slot;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}
