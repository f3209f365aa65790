/*
 * Reads result codes from both servers' answers and posts to the data server, holding back
 * requests that name no account.
 */
#include "app/model/server/Quovis.h"

#include "app/model/Support/HttpUploadFileManager.h"
#include "app/model/core/Settings.h"
#include "app/model/server/AnswerDocument.h"

#include "platform/base/Log.h"

int Quovis::BabyActivityResult(const std::optional<std::vector<std::uint8_t>>& answer)
{
    return AnswerDocument::parse(answer).dataServerCode();
}

int Quovis::BabyActivityResultTMP(const std::optional<std::vector<std::uint8_t>>& answer)
{
    return AnswerDocument::parse(answer).accountServerCode();
}

bool Quovis::isUsableUserId(const std::string& userId)
{
    // Blanks are not trimmed: " 7 " passes unchanged, while "" and " \t" fail.
    return userId.find_first_not_of(" \t\r\n") != std::string::npos;
}

std::optional<std::vector<std::uint8_t>> Quovis::dataServerPost(const std::string& path, const HttpParameterMap& params)
{
    auto userId = params.find("UserID");
    // Order matters: the end test guards the dereference, and the kind test refuses a picture
    // under UserID before text() is read.
    if (userId == params.end() || userId->second.kind() != HttpParameter::Kind::Text || !isUsableUserId(userId->second.text())) {
        platform::Log::error("data server: " + path + " not sent: the request names no account");
        // Nothing was sent, and callers parse this empty result like any answer.
        return std::nullopt;
    }
    return HttpUploadFileManager::HttpPost(Settings::shared().dataServerBase() + path, params);
}
