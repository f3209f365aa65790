/*
 * Parses an answer with libxml2 and reads values out of it by XPath. The constructor only finds
 * out whether the text is well formed; values() parses the kept text again on each call, so no
 * libxml2 object outlives a call, and value() and dataCode() build on it.
 */
#include "tests/backend/XmlAnswer.h"

#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <cstdlib>

namespace velnor::test {

XmlAnswer::XmlAnswer(const std::string& body)
    : m_body(body)
{
    // The flags forbid network access and keep parser messages out of the test output.
    xmlDocPtr doc = xmlReadMemory(body.data(), static_cast<int>(body.size()), nullptr, "UTF-8", XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    m_wellFormed = doc != nullptr;
    xmlFreeDoc(doc);
}

std::vector<std::string> XmlAnswer::values(const std::string& path) const
{
    std::vector<std::string> out;
    xmlDocPtr doc = xmlReadMemory(m_body.data(), static_cast<int>(m_body.size()), nullptr, "UTF-8", XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return out;
    xmlXPathContextPtr context = xmlXPathNewContext(doc);
    xmlXPathObjectPtr result = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(path.c_str()), context);
    // The result is null for a bad expression, and the node set can be null too.
    if (result && result->nodesetval) {
        for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
            // libxml2 allocates this copy, so it is freed here with xmlFree.
            xmlChar* content = xmlNodeGetContent(result->nodesetval->nodeTab[i]);
            out.emplace_back(content ? reinterpret_cast<const char*>(content) : "");
            xmlFree(content);
        }
    }
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    xmlFreeDoc(doc);
    return out;
}

std::string XmlAnswer::value(const std::string& path) const
{
    auto all = values(path);
    return all.empty() ? std::string() : all.front();
}

int XmlAnswer::dataCode() const
{
    return std::atoi(value("/Response/Result").c_str());
}

}
