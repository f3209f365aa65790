/*
 * Walks UTF-8 text by code point and converts it to and from code points, with a few byte-wise
 * helpers for trimming, splitting and joining. Counting, cutting, decoding and validation all step
 * through sequenceLength(), so they agree on where a code point starts, malformed bytes included.
 * Since that step is at least one byte and stays inside the text, the loops end on any input.
 */
#include "platform/base/Text.h"

namespace platform::text {

namespace {

// Length in bytes of the sequence starting at s[i], 1 for a malformed lead or truncated sequence.
std::size_t sequenceLength(std::string_view s, std::size_t i)
{
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length: 110 means 2, 1110 means 3, 11110 means 4. A stray
    // continuation byte such as 0x82 matches none and counts as 1.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + n > s.size())
        return 1;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return 1;
    return n;
}

}

std::size_t length(std::string_view s)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); i += sequenceLength(s, i))
        ++count;
    return count;
}

std::size_t byteOffset(std::string_view s, std::size_t index)
{
    std::size_t i = 0;
    for (std::size_t k = 0; k < index && i < s.size(); ++k)
        i += sequenceLength(s, i);
    return i;
}

std::string cut(std::string_view s, std::size_t count)
{
    return std::string(s.substr(0, byteOffset(s, count)));
}

std::string substring(std::string_view s, std::size_t start, std::size_t count)
{
    std::size_t from = byteOffset(s, start);
    if (count == std::string::npos)
        return std::string(s.substr(from));
    // The second walk starts at `from`, so the text before it is not scanned twice. A start past
    // the end gives an empty string.
    std::size_t to = from + byteOffset(s.substr(from), count);
    return std::string(s.substr(from, to - from));
}

bool isValidUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n = sequenceLength(s, i);
        // A length of 1 for a byte outside ASCII means sequenceLength() found it malformed.
        if (n == 1 && c >= 0x80)
            return false;
        if (n > 1) {
            char32_t cp = decode(s.substr(i, n)).front();
            // Well-formed bits can still be invalid: a value that fits a shorter sequence, one
            // above 0x10FFFF, or a surrogate. C0 80, for example, decodes to 0 in two bytes and is
            // refused.
            if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))
                || (cp >= 0xD800 && cp <= 0xDFFF))
                return false;
        }
        i += n;
    }
    return true;
}

std::vector<char32_t> decode(std::string_view s)
{
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = sequenceLength(s, i);
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        if (n == 1)
            cp = c < 0x80 ? c : 0xFFFD;
        else {
            // The mask drops the length bits of the lead byte: 0x1F for 2 bytes, 0x0F for 3, 0x07
            // for 4. Each following byte then adds six bits.
            cp = c & (0x7F >> n);
            for (std::size_t k = 1; k < n; ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        out.push_back(cp);
        i += n;
    }
    return out;
}

std::string encode(char32_t cp)
{
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // For example, 0x20AC gives E2 82 AC: the top four bits are 2, the next six are 0x02 and
        // the last six 0x2C.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

std::string trimmed(std::string_view s)
{
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    std::size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b]))
        ++b;
    while (e > b && isSpace(s[e - 1]))
        --e;
    return std::string(s.substr(b, e - b));
}

std::vector<std::string> split(std::string_view s, std::string_view separator)
{
    std::vector<std::string> parts;
    // An empty separator would be found at every position without moving `start`, so the text is
    // returned whole.
    if (separator.empty()) {
        parts.emplace_back(s);
        return parts;
    }
    std::size_t start = 0;
    for (;;) {
        std::size_t at = s.find(separator, start);
        if (at == std::string_view::npos) {
            parts.emplace_back(s.substr(start));
            return parts;
        }
        // Empty parts are kept: "a,,b" split at "," gives "a", "" and "b".
        parts.emplace_back(s.substr(start, at - start));
        start = at + separator.size();
    }
}

std::string join(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += separator;
        out += parts[i];
    }
    return out;
}

}
