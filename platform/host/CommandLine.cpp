/*
 * Splits one line of text into a command name, decoded argument words and the offset where each
 * argument began. parse() goes through the line once and stops at the first bad quote, leaving the
 * reason in the error text. The accessors then read arguments by index from 0, the name not
 * counted. Free text is cut from the stored line by those offsets, so its inner blanks and quotes
 * survive the splitting.
 */
#include "platform/host/CommandLine.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

namespace platform::host {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trim(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The end of the quoted word starting at `start` (just past its closing quote), or npos.
std::size_t quotedEnd(std::string_view line, std::size_t start)
{
    // A backslash skips the character after it, so the escaped quote in "a\"b" does not end the
    // word.
    for (std::size_t i = start + 1; i < line.size(); ++i) {
        if (line[i] == '\\')
            ++i;
        else if (line[i] == '"')
            return i + 1;
    }
    return std::string_view::npos;
}

}

CommandLine CommandLine::parse(std::string_view text)
{
    CommandLine result;
    result.m_line = std::string(text);
    // Views the copy held by the result, not the argument, so m_line must stay unchanged while the
    // loop runs.
    std::string_view line = result.m_line;
    std::size_t i = 0;
    bool first = true;
    while (i < line.size()) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        if (first && line[i] == '#')
            return result;
        std::size_t start = i;
        std::string word;
        bool quoted = false;
        if (line[i] == '"') {
            std::size_t end = quotedEnd(line, i);
            if (end == std::string_view::npos) {
                result.m_error = "unclosed quote in: " + result.m_line;
                return result;
            }
            try {
                word = nlohmann::json::parse(line.substr(i, end - i)).get<std::string>();
            } catch (const std::exception&) {
                result.m_error = "malformed quoted text in: " + result.m_line;
                return result;
            }
            quoted = true;
            // The next word may start right here without a blank: "a"b gives the two words a and
            // b.
            i = end;
        } else {
            while (i < line.size() && !isBlank(line[i]))
                ++i;
            word = std::string(line.substr(start, i - start));
        }
        result.m_blank = false;
        if (first) {
            result.m_name = std::move(word);
            first = false;
        } else {
            result.m_words.push_back(std::move(word));
            result.m_starts.push_back(start);
            result.m_quoted.push_back(quoted);
        }
    }
    return result;
}

const std::string& CommandLine::word(std::size_t index) const
{
    static const std::string none;
    return index < m_words.size() ? m_words[index] : none;
}

std::string CommandLine::restFrom(std::size_t index) const
{
    if (index >= m_words.size())
        return {};
    // With more words after it a quoted word stays raw: type "a b" c gives "a b" c, quotes
    // included.
    if (index + 1 == m_words.size() && m_quoted[index])
        return m_words[index];
    return std::string(trim(std::string_view(m_line).substr(m_starts[index])));
}

std::optional<double> CommandLine::number(std::size_t index) const
{
    if (index >= m_words.size())
        return std::nullopt;
    const std::string& w = m_words[index];
    double value = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
    // The whole word must be used up, so 12px is refused; inf and nan parse but fail the finite
    // check, and 1e999 is out of range.
    if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<long long> CommandLine::integer(std::size_t index) const
{
    if (index >= m_words.size())
        return std::nullopt;
    const std::string& w = m_words[index];
    long long value = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), value);
    // For 12.5 parsing stops at the dot, which gives nothing rather than 12.
    if (ec != std::errc() || end != w.data() + w.size())
        return std::nullopt;
    return value;
}

}
