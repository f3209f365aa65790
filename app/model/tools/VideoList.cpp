#include "app/model/tools/VideoList.h"

#include "app/model/server/AnswerDocument.h"

#include "platform/base/Text.h"
#include "platform/net/HttpClient.h"

#include <utility>

namespace {

constexpr int successCode = 1;

// The trimmed value of the first child of that name; empty when there is none.
std::string childValue(const std::vector<std::pair<std::string, std::string>>& children, const char* name)
{
    for (const auto& [childName, value] : children)
        if (childName == name)
            return platform::text::trimmed(value);
    return {};
}

}

std::optional<VideoList> VideoList::fromAnswer(const std::vector<std::uint8_t>& body)
{
    AnswerDocument document = AnswerDocument::parse(std::string_view(reinterpret_cast<const char*>(body.data()), body.size()));
    if (!document.isValid() || document.accountServerCode() != successCode)
        return std::nullopt;
    VideoList list;
    for (const auto& children : document.childElements("/result/videolist/videoinfo")) {
        std::string title = childValue(children, "title");
        std::string graphic = childValue(children, "graphic");
        std::string mp4 = childValue(children, "mp4");
        // A video the player cannot fetch would be a row that does nothing when tapped.
        if (title.empty() || graphic.empty() || !platform::HttpClient::isUsableAddress(mp4))
            continue;
        list.titleArray.push_back(std::move(title));
        list.imgURLArray.push_back(std::move(graphic));
        list.videoURLArray.push_back(std::move(mp4));
    }
    return list;
}
