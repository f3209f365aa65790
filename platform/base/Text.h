#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Text is UTF-8 everywhere. Length limits and cuts count code points and never split one.
namespace platform::text {

// Number of code points; a malformed byte counts as one.
std::size_t length(std::string_view s);
// The first `count` code points of `s`.
std::string cut(std::string_view s, std::size_t count);
// Code points [start, start + count) of `s`.
std::string substring(std::string_view s, std::size_t start, std::size_t count = std::string::npos);
// Byte offset of code point `index` (the size of `s` when past the end).
std::size_t byteOffset(std::string_view s, std::size_t index);
bool isValidUtf8(std::string_view s);
std::vector<char32_t> decode(std::string_view s);
std::string encode(char32_t codePoint);
std::string trimmed(std::string_view s);
std::vector<std::string> split(std::string_view s, std::string_view separator);
std::string join(const std::vector<std::string>& parts, std::string_view separator);

}
