/*
 * Converts between bytes and base64 text through one alphabet string in which a character's index
 * is its six-bit value. Decoding strips white space and padding, checks the length, then gathers
 * the digits in a bit buffer that gives up a byte whenever it holds eight bits. Encoding takes
 * three bytes at a time and pads the last group. Nothing is kept between calls.
 */
#include "backend/server/Base64.h"

namespace velnor::backend {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int valueOf(char c)
{
    auto pos = kAlphabet.find(c);
    return pos == std::string_view::npos ? -1 : static_cast<int>(pos);
}

}

std::optional<std::string> Base64::decode(std::string_view text)
{
    std::string digits;
    digits.reserve(text.size());
    for (char c : text) {
        if (c == '\r' || c == '\n' || c == ' ' || c == '\t')
            continue;
        digits += c;
    }
    // At most two "=" are taken off; a third stays among the digits, where valueOf refuses it.
    size_t padding = 0;
    while (!digits.empty() && digits.back() == '=' && padding < 2) {
        digits.pop_back();
        ++padding;
    }
    // A single digit beyond full groups carries only six bits, too few for a byte.
    if (digits.size() % 4 == 1)
        return std::nullopt;
    // Padding may be left out altogether, but if present it must fill the group: "QQ" and "QQ=="
    // pass, "QQ=" does not.
    if (padding && (digits.size() + padding) % 4 != 0)
        return std::nullopt;
    std::string out;
    out.reserve(digits.size() * 3 / 4);
    unsigned buffer = 0;
    int bits = 0;
    for (char c : digits) {
        int v = valueOf(c);
        if (v < 0)
            return std::nullopt;
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        // For "QQ" the second digit brings 12 bits: one byte goes out and the last four bits are
        // dropped.
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    return out;
}

std::string Base64::encode(std::string_view bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        // Without the unsigned casts a byte from 0x80 up could be sign-extended and spoil its
        // neighbours' bits.
        unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8)
            | static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    // One byte left gives two digits and "==", two give three digits and "=".
    size_t rest = bytes.size() - i;
    if (rest) {
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
        if (rest == 2)
            n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

}
