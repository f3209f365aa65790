#pragma once

#include <optional>
#include <string_view>

// A data-server answer of the plainest shape, read without an XML parser: an optional
// <?xml version="1.0"?> declaration, then a Response element whose children are elements of
// plain text (ASCII, no references, no attributes, no markup), white space between them.
// The upload reads one answer per row, and a parse of such an answer costs more than
// everything else the app does for the row.
//
// Anything else is refused, even what is well-formed, and so is an answer beyond 64 KiB, so
// the caller parses it whole (AnswerDocument): what is read here is always exactly what the
// parse reads.
class FlatAnswer {
public:
    // None when the bytes are not of that shape. The answer refers to `bytes`, which must
    // outlive it.
    static std::optional<FlatAnswer> read(std::string_view bytes);

    // The text of the first child named `name`; none when Response has no such child.
    std::optional<std::string_view> child(std::string_view name) const;

private:
    explicit FlatAnswer(std::string_view children) : m_children(children) { }

    // What stands between <Response> and </Response>.
    std::string_view m_children;
};
