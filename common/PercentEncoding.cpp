#include "common/PercentEncoding.h"

namespace velnor::common::percent {

namespace {

bool isUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isReserved(unsigned char c)
{
    return std::string_view(":/?#[]@!$&'()*+,;=").find(static_cast<char>(c)) != std::string_view::npos;
}

bool isEscapeAt(std::string_view text, std::size_t i)
{
    return i + 2 < text.size() && text[i] == '%' && hex::digitValue(text[i + 1]) >= 0 && hex::digitValue(text[i + 2]) >= 0;
}

}

std::string encode(std::string_view text, const Variant& variant)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool kept = variant.alsoKeep.find(static_cast<char>(c)) != std::string_view::npos;
        if (isUnreserved(c) || kept || (variant.keepReserved && isReserved(c)) || (variant.keepEscapes && isEscapeAt(text, i))) {
            out += static_cast<char>(c);
        } else if (c == ' ' && variant.spaceAsPlus) {
            out += '+';
        } else {
            out += '%';
            hex::appendByte(out, c, variant.letters);
        }
    }
    return out;
}

std::string decode(std::string_view text, bool plusAsSpace)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (isEscapeAt(text, i)) {
            out += static_cast<char>(hex::digitValue(text[i + 1]) * 16 + hex::digitValue(text[i + 2]));
            i += 2;
        } else {
            out += plusAsSpace && text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

}
