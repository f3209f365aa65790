/*
 * Makes and checks password hashes with libsodium while bounding how many run at once. hash and
 * verify each hold slots from one shared pool for as long as they compute; slotsFor weighs a
 * stored hash by the memory written in it.
 */
#include "backend/server/PasswordHasher.h"

#include "backend/server/WorkSlots.h"

#include <sodium.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <stdexcept>

namespace velnor::backend {

namespace {

WorkSlots& slots()
{
    // Built on first use and shared by all threads, so the limit holds for the whole process.
    static WorkSlots shared(PasswordHasher::kSlots);
    return shared;
}

}

std::string PasswordHasher::hash(const std::string& password)
{
    WorkSlots::Held held(slots(), 1);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), kPasses, kMemoryBytes, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("password hashing ran out of memory");
    return out;
}

bool PasswordHasher::verify(const std::string& hash, const std::string& password)
{
    if (hash.empty())
        return false;
    WorkSlots::Held held(slots(), slotsFor(hash));
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool PasswordHasher::needsRehash(const std::string& hash)
{
    // libsodium answers -1 for a string it cannot read, which counts as false here.
    return crypto_pwhash_str_needs_rehash(hash.c_str(), kPasses, kMemoryBytes) == 1;
}

int PasswordHasher::slotsFor(const std::string& hash)
{
    // The memory is written as "$m=KIB," after the algorithm and version; a hash that does not
    // say takes every slot, which costs only its wait.
    std::size_t at = hash.find("$m=");
    std::size_t kib = 0;
    if (at == std::string::npos)
        return kSlots;
    const char* begin = hash.data() + at + 3;
    auto [end, error] = std::from_chars(begin, hash.data() + hash.size(), kib);
    if (error != std::errc() || end == begin || kib > SIZE_MAX / 1024)
        return kSlots;
    std::size_t bytes = kib * 1024;
    // Rounds up to whole new hashes: 32 MiB against 19 MiB takes 2 slots, and 64 MiB takes 4.
    return static_cast<int>(std::clamp<std::size_t>((bytes + kMemoryBytes - 1) / kMemoryBytes, 1, kSlots));
}

}
