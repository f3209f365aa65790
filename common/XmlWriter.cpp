/*
 * Appends markup to one string and keeps the names of the elements still open on a stack, from
 * which close() writes the matching end tag. Reading the result through str() or take() closes
 * whatever is still open.
 */
#include "common/XmlWriter.h"

namespace velnor::common {

std::string XmlWriter::escape(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

XmlWriter& XmlWriter::declaration()
{
    m_out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    return *this;
}

XmlWriter& XmlWriter::open(std::string_view name, Attributes attributes)
{
    // Names go out as they are, so callers must pass valid XML names; only the values are escaped.
    m_out += '<';
    m_out += name;
    for (const auto& [key, value] : attributes) {
        m_out += ' ';
        m_out += key;
        m_out += "=\"";
        m_out += escape(value);
        m_out += '"';
    }
    m_out += '>';
    m_open.emplace_back(name);
    return *this;
}

XmlWriter& XmlWriter::close()
{
    // A close() too many does nothing.
    if (m_open.empty())
        return *this;
    m_out += "</";
    m_out += m_open.back();
    m_out += '>';
    m_open.pop_back();
    return *this;
}

// Written whole, so the name is not put on the stack and needs no close().
XmlWriter& XmlWriter::element(std::string_view name, std::string_view text)
{
    m_out += '<';
    m_out += name;
    m_out += '>';
    m_out += escape(text);
    m_out += "</";
    m_out += name;
    m_out += '>';
    return *this;
}

const std::string& XmlWriter::str()
{
    while (!m_open.empty())
        close();
    return m_out;
}

std::string XmlWriter::take()
{
    str();
    return std::move(m_out);
}

}
