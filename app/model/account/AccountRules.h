#pragma once

#include <string>
#include <string_view>

// The rules every account form applies to what is typed, written once so that a password the
// wizard takes is one the login takes too, and an e-mail is trimmed and judged alike on every
// screen. Pure functions.
class AccountRules {
public:
    enum class Rule {
        Required, // not empty
        NoSpaces, // no space character (the rule of every password)
        Digits,   // nothing but 0-9 (the empty text passes: Required catches it)
        Email,    // trimmed: one "@" with text before it and a dotted domain after it, no blank
        Age,      // a parent's age in years, minAge to maxAge (the empty text passes)
    };

    static constexpr int minAge = 12;
    static constexpr int maxAge = 99;

    static bool passes(Rule rule, std::string_view text);
    // The e-mail without the blanks (spaces, tabs, line breaks, ideographic spaces) at its ends:
    // what is sent and stored.
    static std::string trimmedEmail(std::string_view email);
};
