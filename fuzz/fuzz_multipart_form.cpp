// A request body as the backend's form reader takes it: the first line is the content type,
// the rest the body.
#include "backend/server/MultipartForm.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t lineEnd = input.find('\n');
    if (lineEnd == std::string_view::npos)
        return 0;
    auto boundary = velnor::backend::MultipartForm::boundary(input.substr(0, lineEnd));
    if (!boundary)
        return 0;
    auto parts = velnor::backend::MultipartForm::parse(input.substr(lineEnd + 1), *boundary);
    if (parts)
        for (const auto& part : *parts)
            (void)part;
    return 0;
}
