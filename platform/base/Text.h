#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Text is UTF-8 everywhere. Length limits count code points; a cut never splits a code point
// nor a character made of several (a grapheme cluster: a letter with its combining marks, an
// emoji with its variation selector or skin tone, a family joined by zero-width joiners, a
// flag of two regional indicators).
namespace platform::text {

// Number of code points; a malformed byte counts as one.
std::size_t length(std::string_view s);
// The longest start of `s` of at most `count` code points that ends between two characters:
// a character that does not fit whole is left out whole.
std::string cut(std::string_view s, std::size_t count);
// Byte length of the character (grapheme cluster) that starts at byte `at` of `s`; 0 at the end.
// The rules are those of Unicode's extended grapheme clusters for the cases above, with the
// combining marks, pictographs and modifiers of the scripts and emoji in common use.
std::size_t characterLength(std::string_view s, std::size_t at);
// Byte offset where the character (grapheme cluster) that ends at byte `at`, or holds it, starts:
// what a deletion backwards from `at` removes starts there. 0 at the start.
std::size_t characterStartBefore(std::string_view s, std::size_t at);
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
