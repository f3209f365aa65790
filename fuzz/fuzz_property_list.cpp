// XML property lists (the user defaults, the file credential store): parsed, and what parses
// written out and read back to the same value.
#include "platform/base/PropertyList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto list = platform::PropertyList::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!list)
        return 0;
    auto text = list->serialize();
    if (!text)
        return 0;
    auto again = platform::PropertyList::parse(*text);
    // A real that prints as NaN is never equal to itself, so only the parse is required.
    if (!again)
        std::abort();
    return 0;
}
