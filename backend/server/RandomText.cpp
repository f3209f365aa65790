/*
 * Draws random bytes or digits from libsodium's generator; a zero count gives empty text.
 */
#include "backend/server/RandomText.h"

#include <sodium.h>

#include <vector>

namespace velnor::backend {

std::string RandomText::hex(size_t bytes)
{
    std::vector<unsigned char> buffer(bytes);
    randombytes_buf(buffer.data(), buffer.size());
    // sodium_bin2hex also writes a closing zero: 3 bytes need 7 characters, and pop_back leaves 6.
    std::string out(bytes * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), buffer.data(), buffer.size());
    out.pop_back();
    return out;
}

std::string RandomText::digits(size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        // The first digit is 1 to 9, so the text keeps its length when read as a number.
        uint32_t digit = randombytes_uniform(i == 0 ? 9 : 10);
        out += static_cast<char>('0' + (i == 0 ? digit + 1 : digit));
    }
    return out;
}

}
