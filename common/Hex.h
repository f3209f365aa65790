#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Hexadecimal digits for the places that print bytes (tokens, nonces, %-escapes).
namespace velnor::common::hex {

enum class Case { Lower, Upper };

// The value of one hex digit of either case, -1 for any other character.
int digitValue(char c);
// The digit for 0-15.
char digit(unsigned value, Case letters);
// Two digits for `byte`, high half first.
void appendByte(std::string& out, unsigned char byte, Case letters);
std::string encoded(std::span<const std::uint8_t> bytes, Case letters);

}
