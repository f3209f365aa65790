#pragma once

#include "platform/base/SharedLibrary.h"

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>

#include <array>
#include <string>

namespace platform {

// The libxml2 functions the app calls. libxml2 (and the ICU libraries it pulls in) is opened
// when the first XML is read, a property list or a server's answer, not at every start.
struct XmlApi {
    static constexpr std::array<const char*, 2> names { "libxml2.so.2", "libxml2.so" };
    static constexpr const char* missing = "libxml2 is not installed (the libxml2 package reads property lists and server answers)";
    explicit XmlApi(SharedLibrary& library);

    decltype(&::xmlCreatePushParserCtxt) CreatePushParserCtxt = nullptr;
    decltype(&::xmlCtxtReadMemory) CtxtReadMemory = nullptr;
    decltype(&::xmlCtxtUseOptions) CtxtUseOptions = nullptr;
    decltype(&::xmlDictSize) DictSize = nullptr;
    decltype(&::xmlDocGetRootElement) DocGetRootElement = nullptr;
    decltype(&::xmlFreeDoc) FreeDoc = nullptr;
    decltype(&::xmlFreeParserCtxt) FreeParserCtxt = nullptr;
    decltype(&::xmlInitParser) InitParser = nullptr;
    decltype(&::xmlNewParserCtxt) NewParserCtxt = nullptr;
    decltype(&::xmlNodeGetContent) NodeGetContent = nullptr;
    decltype(&::xmlParseChunk) ParseChunk = nullptr;
    decltype(&::xmlReadMemory) ReadMemory = nullptr;
    decltype(&::xmlSetStructuredErrorFunc) SetStructuredErrorFunc = nullptr;
    decltype(&::xmlStopParser) StopParser = nullptr;
    decltype(&::xmlStrEqual) StrEqual = nullptr;
    decltype(&::xmlXPathCastToString) XPathCastToString = nullptr;
    decltype(&::xmlXPathEvalExpression) XPathEvalExpression = nullptr;
    decltype(&::xmlXPathFreeContext) XPathFreeContext = nullptr;
    decltype(&::xmlXPathFreeObject) XPathFreeObject = nullptr;
    decltype(&::xmlXPathNewContext) XPathNewContext = nullptr;
    // The library's deallocator, a variable of the library.
    xmlFreeFunc* Free = nullptr;
    // Where the thread's structured error handler and its context are kept.
    decltype(&::__xmlStructuredError) StructuredError = nullptr;
    decltype(&::__xmlStructuredErrorContext) StructuredErrorContext = nullptr;
};

// The functions, or null when libxml2 cannot be opened (xmlUnavailable() then says why).
const XmlApi* xml();
const std::string& xmlUnavailable();

}
