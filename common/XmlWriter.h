#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velnor::common {

// Builds an XML document as text. Every text and attribute value goes through escape(),
// so no value can add an element or an attribute.
class XmlWriter {
public:
    using Attributes = std::initializer_list<std::pair<std::string_view, std::string_view>>;

    // Escapes &, <, >, " and ' for use in element text and attribute values.
    static std::string escape(std::string_view text);

    XmlWriter& declaration();
    XmlWriter& open(std::string_view name, Attributes attributes = {});
    XmlWriter& close();
    XmlWriter& element(std::string_view name, std::string_view text);

    // Room for a document of up to `bytes` before its text is moved to a larger block.
    void reserve(std::size_t bytes) { m_out.reserve(bytes); }

    const std::string& str();
    // The closed document moved out, for an answer that should not be copied; the writer is
    // empty afterwards.
    std::string take();

private:
    std::string m_out;
    std::vector<std::string> m_open;
};

}
