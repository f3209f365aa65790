/*
 * Decodes UTF-8 one code point at a time and judges the text by the values that come out. Both
 * public checks walk the text with decodeOne, which moves their index past each good sequence, and
 * they stop at the first failure. Empty text passes both.
 */
#include "common/Utf8.h"

namespace velnor::common {

namespace {

// Returns the code point starting at text[i] and advances i, or -1 for a malformed sequence.
long decodeOne(std::string_view text, size_t& i)
{
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int length = 0;
    long cp = 0;
    // Smallest code point that needs this many bytes. It catches overlong forms: C0 80 decodes to
    // 0, which is below 0x80.
    long minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return -1;
    }
    if (i + length > text.size())
        return -1;
    for (int k = 1; k < length; ++k) {
        unsigned char next = byte(i + k);
        if ((next & 0xC0) != 0x80)
            return -1;
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return -1;
    // Moved only on success, so a caller must stop at -1 or it would read the same bytes again
    // forever.
    i += length;
    return cp;
}

}

bool Utf8::isValid(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        if (decodeOne(text, i) < 0)
            return false;
    }
    return true;
}

bool Utf8::isXmlText(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        long cp = decodeOne(text, i);
        if (cp < 0)
            return false;
        if (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r')
            return false;
        if (cp == 0xFFFE || cp == 0xFFFF)
            return false;
    }
    return true;
}

}
