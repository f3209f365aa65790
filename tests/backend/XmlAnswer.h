#pragma once

#include <string>
#include <vector>

namespace velnor::test {

// An answer body read with libxml2 and XPath, the way the app reads it.
class XmlAnswer {
public:
    explicit XmlAnswer(const std::string& body);
    bool wellFormed() const { return m_wellFormed; }
    // The string values of every node the absolute path matches.
    std::vector<std::string> values(const std::string& path) const;
    // The first of them, or empty text.
    std::string value(const std::string& path) const;
    // The data server's code: the integer text of /Response/Result (0 when unreadable).
    int dataCode() const;

private:
    std::string m_body;
    bool m_wellFormed = false;
};

}
