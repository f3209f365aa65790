// The login answer, read as text split at double quotes.
#include "app/model/server/LoginAnswer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto answer = LoginAnswer::read(std::vector<std::uint8_t>(data, data + size));
    answer.code();
    answer.accountType();
    return 0;
}
