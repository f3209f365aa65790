/*
 * Fills a table of libxml2 function pointers by name and gives access to it; the library is opened
 * on the first call to xml() or xmlUnavailable().
 */
#include "platform/base/XmlLibrary.h"

namespace platform {

XmlApi::XmlApi(SharedLibrary& library)
{
    // Each lookup has to succeed: one missing name makes the library count as failed, and xml()
    // then returns null instead of a partly filled table.
    library.resolve(CreatePushParserCtxt, "xmlCreatePushParserCtxt");
    library.resolve(CtxtReadMemory, "xmlCtxtReadMemory");
    library.resolve(CtxtUseOptions, "xmlCtxtUseOptions");
    library.resolve(DictSize, "xmlDictSize");
    library.resolve(DocGetRootElement, "xmlDocGetRootElement");
    library.resolve(FreeDoc, "xmlFreeDoc");
    library.resolve(FreeParserCtxt, "xmlFreeParserCtxt");
    library.resolve(InitParser, "xmlInitParser");
    library.resolve(NewParserCtxt, "xmlNewParserCtxt");
    library.resolve(NodeGetContent, "xmlNodeGetContent");
    library.resolve(ParseChunk, "xmlParseChunk");
    library.resolve(ReadMemory, "xmlReadMemory");
    library.resolve(SetStructuredErrorFunc, "xmlSetStructuredErrorFunc");
    library.resolve(StopParser, "xmlStopParser");
    library.resolve(StrEqual, "xmlStrEqual");
    library.resolve(XPathCastToString, "xmlXPathCastToString");
    library.resolve(XPathEvalExpression, "xmlXPathEvalExpression");
    library.resolve(XPathFreeContext, "xmlXPathFreeContext");
    library.resolve(XPathFreeObject, "xmlXPathFreeObject");
    library.resolve(XPathNewContext, "xmlXPathNewContext");
    // xmlFree is itself a function pointer variable, so this is the variable's address and a call
    // reads (*Free)(p).
    library.resolve(Free, "xmlFree");
    library.resolve(StructuredError, "__xmlStructuredError");
    library.resolve(StructuredErrorContext, "__xmlStructuredErrorContext");
}

const XmlApi* xml()
{
    // The outcome is kept in a static, so a failed open is not tried again in this process.
    return LibraryFunctions<XmlApi>::get();
}

const std::string& xmlUnavailable()
{
    return LibraryFunctions<XmlApi>::unavailable();
}

}
