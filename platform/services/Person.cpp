/*
 * Builds a person's display name from the structured parts, in an order and with a separator that
 * depend on the script of the first and last name.
 */
#include "platform/services/Person.h"

#include "platform/base/Text.h"

namespace platform {

namespace {

// Tests the Unicode ideograph blocks only; kana and Hangul fall outside, so a name written purely
// in those is joined with spaces.
bool isHan(char32_t c)
{
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x20000 && c <= 0x2FA1F)
        || (c >= 0xF900 && c <= 0xFAFF);
}

bool hasHan(const std::string& s)
{
    for (char32_t c : text::decode(s))
        if (isHan(c))
            return true;
    return false;
}

// An empty part adds no separator, so "Ann", "" and "Lee" give "Ann Lee" with one space.
void append(std::string& out, const std::string& part, const char* separator)
{
    if (part.empty())
        return;
    if (!out.empty())
        out += separator;
    out += part;
}

}

std::string Person::compositeName() const
{
    std::string name;
    if (hasHan(lastName) || hasHan(firstName)) {
        for (const std::string* part : { &prefix, &lastName, &middleName, &firstName, &suffix })
            append(name, *part, "");
    } else {
        for (const std::string* part : { &prefix, &firstName, &middleName, &lastName, &suffix })
            append(name, *part, " ");
    }
    if (!name.empty())
        return name;
    return formattedName.empty() ? organization : formattedName;
}

}
