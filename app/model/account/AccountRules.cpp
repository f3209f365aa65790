#include "app/model/account/AccountRules.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::string_view ideographicSpace = "\u3000";

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isEmail(std::string_view text)
{
    const std::string email = AccountRules::trimmedEmail(text);
    if (std::any_of(email.begin(), email.end(), isBlank) || email.find(ideographicSpace) != std::string::npos)
        return false;
    const auto at = email.find('@');
    if (at == std::string::npos || at == 0 || email.find('@', at + 1) != std::string::npos)
        return false;
    const std::string_view domain = std::string_view(email).substr(at + 1);
    const auto dot = domain.find('.');
    return dot != std::string_view::npos && dot > 0 && domain.back() != '.' && domain.find("..") == std::string_view::npos;
}

bool isAge(std::string_view text)
{
    if (text.empty())
        return true;
    if (!std::all_of(text.begin(), text.end(), isDigit))
        return false;
    int years = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), years);
    return error == std::errc() && end == text.data() + text.size() && years >= AccountRules::minAge && years <= AccountRules::maxAge;
}

}

bool AccountRules::passes(Rule rule, std::string_view text)
{
    switch (rule) {
    case Rule::Required:
        return !text.empty();
    case Rule::NoSpaces:
        return text.find(' ') == std::string_view::npos;
    case Rule::Digits:
        return std::all_of(text.begin(), text.end(), isDigit);
    case Rule::Email:
        return isEmail(text);
    case Rule::Age:
        return isAge(text);
    }
    return false;
}

std::string AccountRules::trimmedEmail(std::string_view email)
{
    auto blankAtFront = [&] {
        return !email.empty() && (isBlank(email.front()) || email.starts_with(ideographicSpace));
    };
    auto blankAtBack = [&] {
        return !email.empty() && (isBlank(email.back()) || email.ends_with(ideographicSpace));
    };
    while (blankAtFront())
        email.remove_prefix(isBlank(email.front()) ? 1 : ideographicSpace.size());
    while (blankAtBack())
        email.remove_suffix(isBlank(email.back()) ? 1 : ideographicSpace.size());
    return std::string(email);
}
