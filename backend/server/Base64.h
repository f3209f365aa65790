#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velnor::backend {

// Standard base64 (RFC 4648 alphabet, "=" padding). Line breaks and spaces are skipped;
// any other character outside the alphabet, or a length that cannot be base64, is refused.
class Base64 {
public:
    static std::optional<std::string> decode(std::string_view text);
    static std::string encode(std::string_view bytes);
};

}
