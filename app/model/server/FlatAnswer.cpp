#include "app/model/server/FlatAnswer.h"

#include <array>

namespace {

// Far beyond any answer of this shape, and far below the parser's limits on names and texts.
constexpr std::size_t maxBytes = 64 * 1024;

constexpr std::string_view rootOpen = "<Response>";
constexpr std::string_view rootClose = "</Response>";

// The declarations the data server writes; any other (another encoding, single quotes,
// standalone) goes to the parser, which knows what it means.
constexpr std::array<std::string_view, 3> declarations {
    R"(<?xml version="1.0" encoding="UTF-8"?>)",
    R"(<?xml version="1.0" encoding="utf-8"?>)",
    R"(<?xml version="1.0"?>)",
};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isNameStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool isNameChar(char c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Printable ASCII that stands for itself in element text. A carriage return is left out: the
// parser turns line ends into "\n", which this reader would not.
bool isPlainText(char c)
{
    return c >= ' ' && c <= '~' && c != '<' && c != '&' && c != '>';
}

void skipSpace(std::string_view& s)
{
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
}

bool skipPrefix(std::string_view& s, std::string_view prefix)
{
    if (s.substr(0, prefix.size()) != prefix)
        return false;
    s.remove_prefix(prefix.size());
    return true;
}

// One child element at the start of `s`, its name and text; false when `s` does not start
// with one. `s` moves past it, and stays as it was when there is none.
bool nextChild(std::string_view& s, std::string_view& name, std::string_view& text)
{
    std::string_view rest = s;
    if (rest.size() < 2 || rest[0] != '<' || !isNameStart(rest[1]))
        return false;
    std::size_t end = 2;
    while (end < rest.size() && isNameChar(rest[end]))
        ++end;
    if (end >= rest.size() || rest[end] != '>')
        return false;
    name = rest.substr(1, end - 1);
    rest.remove_prefix(end + 1);
    std::size_t length = 0;
    while (length < rest.size() && isPlainText(rest[length]))
        ++length;
    text = rest.substr(0, length);
    rest.remove_prefix(length);
    if (!skipPrefix(rest, "</") || !skipPrefix(rest, name) || !skipPrefix(rest, ">"))
        return false;
    s = rest;
    return true;
}

}

std::optional<FlatAnswer> FlatAnswer::read(std::string_view bytes)
{
    if (bytes.size() > maxBytes)
        return std::nullopt;
    for (std::string_view declaration : declarations)
        if (skipPrefix(bytes, declaration))
            break;
    skipSpace(bytes);
    if (!skipPrefix(bytes, rootOpen))
        return std::nullopt;
    const std::string_view children = bytes;
    std::string_view name, text;
    skipSpace(bytes);
    while (nextChild(bytes, name, text))
        skipSpace(bytes);
    const std::size_t childrenLength = children.size() - bytes.size();
    if (!skipPrefix(bytes, rootClose))
        return std::nullopt;
    skipSpace(bytes);
    if (!bytes.empty())
        return std::nullopt;
    return FlatAnswer(children.substr(0, childrenLength));
}

std::optional<std::string_view> FlatAnswer::child(std::string_view name) const
{
    std::string_view s = m_children;
    std::string_view childName, text;
    skipSpace(s);
    while (nextChild(s, childName, text)) {
        if (childName == name)
            return text;
        skipSpace(s);
    }
    return std::nullopt;
}
