#pragma once

#include "common/Hex.h"

#include <string>
#include <string_view>

// %-escapes of bytes in addresses, forms and OAuth strings. Letters, digits and "-._~" always
// stay as they are; every other byte becomes %XX unless the variant keeps it.
namespace velnor::common::percent {

struct Variant {
    // A space becomes '+', as in an HTML form.
    bool spaceAsPlus = false;
    // The characters with a meaning in addresses (":/?#[]@!$&'()*+,;=") stay as written.
    bool keepReserved = false;
    // A '%' that starts an escape (two hex digits) stays, so an address is not escaped twice.
    bool keepEscapes = false;
    // Further characters that stay as written (a file path's "/").
    std::string_view alsoKeep;
    hex::Case letters = hex::Case::Upper;
};

std::string encode(std::string_view text, const Variant& variant = {});
// Turns every %XX back into its byte (and '+' into a space when `plusAsSpace`); a '%' without
// two hex digits after it stays as it is.
std::string decode(std::string_view text, bool plusAsSpace = false);

}
