/*
 * Builds failure answers, each in its own XmlWriter: the data one has a fixed Result of 0, the
 * account one the caller's code.
 */
#include "backend/server/XmlAnswers.h"

#include "common/XmlWriter.h"

namespace velnor::backend {

std::string XmlAnswers::dataFailure()
{
    common::XmlWriter xml;
    xml.declaration().open("Response").element("Result", "0");
    return xml.str();
}

std::string XmlAnswers::accountFailure(int code)
{
    common::XmlWriter xml;
    std::string text = std::to_string(code);
    xml.declaration().open("result", {{"code", text}, {"type", ""}});
    return xml.str();
}

}
