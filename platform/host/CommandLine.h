#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::host {

// One line of the automation protocol, split into its command name and its arguments.
// Words are separated by blanks; a word that starts with a double quote runs to the
// closing quote and is read as a JSON string, so a text with blanks, quotes or escapes
// ("\n", "\u4f60") can be passed whole. Commands that take free text (type, tap-text,
// event push) read the raw rest of the line instead of single words.
class CommandLine {
public:
    static CommandLine parse(std::string_view line);

    // Nothing to do: a blank line or a comment starting with '#'.
    bool isEmpty() const { return m_blank && m_error.empty(); }
    // Why the line could not be split (an unclosed or malformed quoted word), else empty.
    const std::string& error() const { return m_error; }

    const std::string& name() const { return m_name; }
    std::size_t count() const { return m_words.size(); }
    const std::string& word(std::size_t index) const;
    // Whether argument `index` was written as a quoted word.
    bool quoted(std::size_t index) const { return index < m_quoted.size() && m_quoted[index]; }

    // The text from argument `index` to the end of the line, blanks at both ends removed.
    // When that text is exactly one quoted word, its decoded value.
    std::string restFrom(std::size_t index) const;

    std::optional<double> number(std::size_t index) const;
    std::optional<long long> integer(std::size_t index) const;

private:
    std::string m_line;
    std::string m_name;
    std::vector<std::string> m_words;
    std::vector<std::size_t> m_starts; // offset of each word in m_line
    std::vector<bool> m_quoted;
    std::string m_error;
    // No word at all; a line of an empty quoted name ("") is a command, and a wrong one.
    bool m_blank = true;
};

}
