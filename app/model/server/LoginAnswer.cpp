#include "app/model/server/LoginAnswer.h"

#include "app/model/server/AnswerDocument.h"
#include "platform/base/Log.h"
#include "platform/base/Text.h"

namespace {

std::string replaceAll(std::string_view text, std::string_view what, std::string_view with)
{
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (;;) {
        auto at = text.find(what, from);
        if (at == std::string_view::npos) {
            out.append(text.substr(from));
            return out;
        }
        out.append(text.substr(from, at - from));
        out.append(with);
        from = at + what.size();
    }
}

std::vector<std::string> splitAtQuotes(const std::string& text)
{
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (;;) {
        auto at = text.find('"', from);
        if (at == std::string::npos) {
            pieces.push_back(text.substr(from));
            return pieces;
        }
        pieces.push_back(text.substr(from, at - from));
        from = at + 1;
    }
}

}

LoginAnswer LoginAnswer::read(const std::optional<std::vector<std::uint8_t>>& body)
{
    if (!body)
        return read(std::string_view());
    return read(std::string_view(reinterpret_cast<const char*>(body->data()), body->size()));
}

LoginAnswer LoginAnswer::read(std::string_view raw)
{
    std::string_view text = platform::text::isValidUtf8(raw) ? raw : std::string_view();
    platform::Log::debug("login answer: " + std::string(text));

    std::string cleaned = replaceAll(text, "\r", "");
    cleaned = replaceAll(cleaned, "\n", "");
    // One pass only: a run of three spaces becomes two.
    cleaned = replaceAll(cleaned, "  ", " ");
    cleaned = replaceAll(cleaned, "\t", "");

    LoginAnswer answer;
    answer.m_pieces = splitAtQuotes(cleaned);
    if (answer.m_pieces.size() >= 6)
        answer.m_code = AnswerDocument::readInteger(answer.m_pieces[5]);
    return answer;
}

std::optional<std::string> LoginAnswer::accountType() const
{
    if (m_code != 1 || m_pieces.size() < 8)
        return std::nullopt;
    return m_pieces[7];
}
