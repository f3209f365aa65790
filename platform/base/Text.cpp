/*
 * Handles UTF-8 text as bytes, as code points and as whole characters. Walks over code points step
 * by sequenceLength(), which gives a malformed byte a length of 1, so counts, offsets and decoding
 * agree on broken input too. characterLength() groups code points into characters, and cut() and
 * characterStartBefore() walk with it from the start of the text. The trimming, splitting and
 * joining helpers at the end work on plain bytes.
 */
#include "platform/base/Text.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace platform::text {

namespace {

// Length in bytes of the sequence starting at s[i], 1 for a malformed lead or truncated sequence.
std::size_t sequenceLength(std::string_view s, std::size_t i)
{
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length: 0xE2 >> 4 is 14, so 3 bytes. A stray continuation
    // byte such as 0x82 matches no pattern and counts as 1.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    if (i + n > s.size())
        return 1;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
            return 1;
    return n;
}

// The code point at s[i] (U+FFFD for a malformed byte) and its length in bytes.
std::pair<char32_t, std::size_t> codePointAt(std::string_view s, std::size_t i)
{
    const std::size_t n = sequenceLength(s, i);
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (n == 1)
        return { c < 0x80 ? c : 0xFFFD, 1 };
    // The mask keeps the lead byte's payload: for E2 82 AC, 0xE2 & 0x0F is 2, then the value grows
    // to 0x82 and to 0x20AC.
    char32_t cp = c & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return { cp, n };
}

struct Range {
    char32_t first, last;
};

bool inRanges(char32_t cp, std::initializer_list<Range> ranges)
{
    for (const Range& r : ranges)
        if (cp >= r.first && cp <= r.last)
            return true;
    return false;
}

constexpr char32_t zeroWidthJoiner = 0x200D;

bool isRegionalIndicator(char32_t cp)
{
    return cp >= 0x1F1E6 && cp <= 0x1F1FF;
}

// What never starts a character of its own: combining marks (and the spacing vowel signs of
// the Indic and Thai scripts), variation selectors, the zero-width non-joiner, emoji skin-tone
// modifiers, the keycap and the tags of subdivision flags.
bool extendsCharacter(char32_t cp)
{
    return inRanges(cp, { { 0x0300, 0x036F }, { 0x0483, 0x0489 }, { 0x0591, 0x05BD }, { 0x05BF, 0x05BF }, { 0x05C1, 0x05C2 }, { 0x05C4, 0x05C5 },
        { 0x05C7, 0x05C7 }, { 0x0610, 0x061A }, { 0x064B, 0x065F }, { 0x0670, 0x0670 }, { 0x06D6, 0x06DC }, { 0x06DF, 0x06E4 },
        { 0x06E7, 0x06E8 }, { 0x06EA, 0x06ED }, { 0x0711, 0x0711 }, { 0x0730, 0x074A }, { 0x0900, 0x0903 }, { 0x093A, 0x093C },
        { 0x093E, 0x094F }, { 0x0951, 0x0957 }, { 0x0962, 0x0963 }, { 0x0981, 0x0983 }, { 0x09BC, 0x09BC }, { 0x09BE, 0x09CD },
        { 0x0E31, 0x0E31 }, { 0x0E34, 0x0E3A }, { 0x0E47, 0x0E4E }, { 0x0EB1, 0x0EB1 }, { 0x0EB4, 0x0EBC }, { 0x0EC8, 0x0ECD },
        { 0x1AB0, 0x1AFF }, { 0x1DC0, 0x1DFF }, { 0x200C, 0x200C }, { 0x20D0, 0x20FF }, { 0x302A, 0x302F }, { 0x3099, 0x309A },
        { 0xFE00, 0xFE0F }, { 0xFE20, 0xFE2F }, { 0x1F3FB, 0x1F3FF }, { 0xE0020, 0xE007F }, { 0xE0100, 0xE01EF } });
}

// The pictographs a zero-width joiner joins into one emoji (man + joiner + woman ...).
bool isPictograph(char32_t cp)
{
    // The last range also holds the regional indicators, which pair up into flags by a rule of
    // their own.
    return !isRegionalIndicator(cp)
        && inRanges(cp, { { 0x00A9, 0x00A9 }, { 0x00AE, 0x00AE }, { 0x203C, 0x203C }, { 0x2049, 0x2049 }, { 0x2122, 0x2122 }, { 0x2139, 0x2139 },
            { 0x2194, 0x21AA }, { 0x231A, 0x23FF }, { 0x24C2, 0x24C2 }, { 0x25AA, 0x25FE }, { 0x2600, 0x27BF }, { 0x2934, 0x2935 },
            { 0x2B05, 0x2B55 }, { 0x3030, 0x3030 }, { 0x303D, 0x303D }, { 0x3297, 0x3299 }, { 0x1F000, 0x1FAFF } });
}

bool isControl(char32_t cp)
{
    return cp < 0x20 || (cp >= 0x7F && cp < 0xA0);
}

}

std::size_t characterLength(std::string_view s, std::size_t at)
{
    if (at >= s.size())
        return 0;
    const auto [first, firstLength] = codePointAt(s, at);
    std::size_t end = at + firstLength;
    if (first == '\r' && end < s.size() && s[end] == '\n')
        return firstLength + 1;
    // Nothing attaches to a control character, not even a combining mark.
    if (isControl(first))
        return firstLength;
    bool pictographic = isPictograph(first);
    int regionalIndicators = isRegionalIndicator(first) ? 1 : 0;
    char32_t previous = first;
    while (end < s.size()) {
        const auto [next, nextLength] = codePointAt(s, end);
        // Man, joiner, woman is 4 + 3 + 4 = 11 bytes. The joiner must come directly before the
        // second pictograph, and the character must have begun with one, so a letter with a joiner
        // does not draw in an emoji. Four regional indicators make two flags, as the third finds
        // the count at 2.
        const bool joins = extendsCharacter(next) || next == zeroWidthJoiner
            || (previous == zeroWidthJoiner && pictographic && isPictograph(next))
            || (isRegionalIndicator(previous) && isRegionalIndicator(next) && regionalIndicators == 1);
        if (!joins)
            break;
        regionalIndicators += isRegionalIndicator(next) ? 1 : 0;
        previous = next;
        end += nextLength;
    }
    return end - at;
}

std::size_t characterStartBefore(std::string_view s, std::size_t at)
{
    // Clusters are found forwards only (their rules look ahead), so walk from the start.
    std::size_t start = 0;
    while (start < at && start < s.size()) {
        // In "a\r\nb" with at 2 or 3, the character that starts at 1 reaches 3, so the result is 1
        // and both line-end bytes go together.
        const std::size_t next = start + characterLength(s, start);
        if (next >= at)
            break;
        start = next;
    }
    return std::min(start, at);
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

// With "ae" plus U+0301 and a count of 2, limit is 2 bytes but the accented e ends at 4, so only
// "a" is kept. Lengths are measured in the whole of s, so that a character crossing the limit is
// seen in full.
std::string cut(std::string_view s, std::size_t count)
{
    const std::size_t limit = byteOffset(s, count);
    std::size_t end = 0;
    while (end < limit) {
        const std::size_t next = end + characterLength(s, end);
        if (next > limit)
            break;
        end = next;
    }
    return std::string(s.substr(0, end));
}

// Counts code points, so unlike cut() it can split a character. byteOffset() stops at the size of
// s, so a start past the end gives an empty string.
std::string substring(std::string_view s, std::size_t start, std::size_t count)
{
    std::size_t from = byteOffset(s, start);
    if (count == std::string::npos)
        return std::string(s.substr(from));
    std::size_t to = from + byteOffset(s.substr(from), count);
    return std::string(s.substr(from, to - from));
}

bool isValidUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::size_t n = sequenceLength(s, i);
        if (n == 1 && c >= 0x80)
            return false;
        if (n > 1) {
            // sequenceLength() checks only the bit patterns; the value shows the rest. C0 80
            // decodes to 0, which fits in one byte and so is overlong, and ED A0 80 decodes to the
            // surrogate 0xD800.
            char32_t cp = decode(s.substr(i, n)).front();
            if ((n == 2 && cp < 0x80) || (n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))
                || (cp >= 0xD800 && cp <= 0xDFFF))
                return false;
        }
        i += n;
    }
    return true;
}

// Refuses no input: a malformed byte becomes U+FFFD, while overlong forms and surrogates come out
// with their value, which isValidUtf8() relies on.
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
        // 0x20AC gives E2 82 AC: the top 4 bits, the next 6 and the last 6.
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
    // An empty separator would be found at start each time and the loop would not advance.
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
        // Empty parts are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty
        // part.
        parts.emplace_back(s.substr(start, at - start));
        start = at + separator.size();
    }
}

std::string join(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // The separator goes only between parts, so join() undoes split() with the same separator.
        if (i)
            out += separator;
        out += parts[i];
    }
    return out;
}

}
