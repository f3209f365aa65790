#pragma once

#include <string_view>

namespace velnor::backend {

// The small text rules of HTTP and MIME header lines.
struct HeaderText {
    // Header and parameter names compare without regard to ASCII case.
    static bool sameName(std::string_view a, std::string_view b);
    // The text begins with the name, in any ASCII case.
    static bool startsWithName(std::string_view text, std::string_view name);
    // The value without the blanks (and a line's carriage return) around it.
    static std::string_view trimmed(std::string_view text);
};

}
