#pragma once

#include "platform/services/Person.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Reads vCard 2.1, 3.0 and 4.0 text: N, FN, ORG and TEL (with its types), folded lines,
// backslash escapes, UTF-8 and QUOTED-PRINTABLE values. Other properties are ignored.
// A malformed card (no END, a line that is no property, text that is not UTF-8, no name
// at all, an unknown encoding) is skipped with its reason; the other cards still load.
class VCardParser {
public:
    struct Result {
        std::vector<Person> people;
        // One line per skipped card: "card at line 12: ...".
        std::vector<std::string> skipped;
    };

    static Result parse(std::string_view text);
};

}
