#pragma once

#include <string>

namespace velnor::backend {

// The two answer families: the data server's <Response><Result>code</Result>…</Response> and
// the account server's <result code="…" type="…">…</result>, both after the XML declaration.
class XmlAnswers {
public:
    static constexpr const char* kContentType = "text/xml; charset=utf-8";
    static std::string dataFailure();
    // The account type is "normal" for accounts; a failure names none.
    static std::string accountFailure(int code);
};

}
