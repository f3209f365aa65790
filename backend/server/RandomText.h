#pragma once

#include <string>

namespace velnor::backend {

// Unpredictable texts from libsodium's generator: tokens, secrets, PINs, file names.
class RandomText {
public:
    static std::string hex(size_t bytes);
    static std::string digits(size_t count);
};

}
