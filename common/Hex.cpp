/*
 * Converts between bytes and hexadecimal text; encoded builds on appendByte, which takes both
 * characters from digit.
 */
#include "common/Hex.h"

namespace velnor::common::hex {

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

char digit(unsigned value, Case letters)
{
    static constexpr char lower[] = "0123456789abcdef";
    static constexpr char upper[] = "0123456789ABCDEF";
    // The mask keeps the index inside the table, so 0x1F gives the digit for 15.
    return (letters == Case::Upper ? upper : lower)[value & 15];
}

void appendByte(std::string& out, unsigned char byte, Case letters)
{
    // 0xA7 appends "a7" or "A7".
    out += digit(byte >> 4, letters);
    out += digit(byte & 15, letters);
}

std::string encoded(std::span<const std::uint8_t> bytes, Case letters)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes)
        appendByte(out, b, letters);
    return out;
}

}
