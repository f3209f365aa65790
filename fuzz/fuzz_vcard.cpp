// vCard text as the address book loads it.
#include "platform/services/VCardParser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto result = platform::VCardParser::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const auto& person : result.people)
        (void)person;
    return 0;
}
