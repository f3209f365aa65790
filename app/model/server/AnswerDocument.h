#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

typedef struct _xmlDoc xmlDoc;

// A server answer parsed as XML and read by absolute XPath paths.
//
// The parse never touches the network or a file: a document with a DOCTYPE (and so with any
// entity declaration) is refused, entities are never expanded, and answers beyond a size or
// nesting depth are refused. Everything read from no document is empty: values are empty
// text, lists are empty, codes are 0.
class AnswerDocument {
public:
    // No body, an empty body or one that is not well-formed XML gives no document.
    static AnswerDocument parse(const std::optional<std::vector<std::uint8_t>>& body);
    static AnswerDocument parse(std::string_view bytes);

    AnswerDocument(AnswerDocument&&) noexcept;
    AnswerDocument& operator=(AnswerDocument&&) noexcept;
    ~AnswerDocument();

    bool isValid() const { return m_doc != nullptr; }

    // The string value of the first node `path` matches; empty when it matches nothing.
    std::string value(const std::string& path) const;
    // The string values of every node `path` matches, in document order.
    std::vector<std::string> values(const std::string& path) const;
    // Parallel lists: one record per node of the first path's list; record i holds the i-th
    // value of every path's list, and empty text where a list is shorter.
    std::vector<std::vector<std::string>> records(const std::vector<std::string>& paths) const;
    // The same, as one list per path, each as long as the first path's list.
    std::vector<std::vector<std::string>> columns(const std::vector<std::string>& paths) const;
    // For every node `path` matches, its element children in document order as (name, string
    // value) pairs: for answers that wrap each record in an element of its own, so a record
    // that lacks an element does not shift the values of the records after it.
    std::vector<std::vector<std::pair<std::string, std::string>>> childElements(const std::string& path) const;

    // Data server: the first child element named Result of the root, read as an integer.
    int dataServerCode() const;
    // Account server: the first attribute of the root element, read as an integer.
    int accountServerCode() const;

    // The leading decimal digits after optional white space and sign; 0 when there are none.
    // Values beyond the range of int are held at its ends.
    static int readInteger(std::string_view text);

    static constexpr std::size_t MaxBytes = std::size_t(16) << 20;

private:
    struct DocFree {
        void operator()(xmlDoc* doc) const;
    };
    explicit AnswerDocument(xmlDoc* doc);

    std::unique_ptr<xmlDoc, DocFree> m_doc;
};
