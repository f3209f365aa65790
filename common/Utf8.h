#pragma once

#include <string_view>

namespace velnor::common {

// Checks of outside text before it is stored or written into an answer.
class Utf8 {
public:
    // Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates.
    static bool isValid(std::string_view text);
    // Well-formed UTF-8 that XML 1.0 can carry: no control characters besides TAB, LF and CR.
    static bool isXmlText(std::string_view text);
};

}
