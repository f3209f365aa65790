/*
 * Compares and trims pieces of header lines as views, without copying, so a trimmed result is
 * valid only as long as the text it came from.
 */
#include "backend/server/HeaderText.h"

#include <algorithm>

namespace velnor::backend {

namespace {

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}

bool HeaderText::sameName(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

bool HeaderText::startsWithName(std::string_view text, std::string_view name)
{
    return text.size() >= name.size() && sameName(text.substr(0, name.size()), name);
}

std::string_view HeaderText::trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    // The carriage return is taken off at the end only; one at the front stays.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

}
