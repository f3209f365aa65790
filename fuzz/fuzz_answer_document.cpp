// Server answers as the app reads them: parsed, then read by the paths of the download, the
// alert messages, the login and the baby calls. An answer the upload's flat reader takes must
// read the same through the parse.
#include "app/model/server/AnswerDocument.h"
#include "app/model/server/FlatAnswer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto document = AnswerDocument::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    document.dataServerCode();
    document.accountServerCode();
    document.value("/result/userinfo/userid");
    document.values("/Response/Result");
    document.records({"/Response/AlertMessage/Date", "/Response/AlertMessage/Message"});
    document.columns({"/Response/Feeding/RecordID", "/Response/Feeding/Date", "/Response/Feeding/Volume"});
    for (const auto& record : document.childElements("/Response/Sleeping"))
        for (const auto& [name, value] : record)
            AnswerDocument::readInteger(value);
    AnswerDocument::readInteger(std::string_view(reinterpret_cast<const char*>(data), size));

    if (auto flat = FlatAnswer::read(std::string_view(reinterpret_cast<const char*>(data), size))) {
        if (!document.isValid())
            __builtin_trap();
        for (const char* name : { "Result", "RecordID", "UserID" }) {
            const auto parsed = document.values(std::string("/Response/") + name);
            const auto text = flat->child(name);
            if (parsed.empty() != !text || (text && parsed.front() != *text))
                __builtin_trap();
        }
    }
    return 0;
}
