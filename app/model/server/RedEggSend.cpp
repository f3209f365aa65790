/*
 * Posts one announcement as a form to SendMMS.php and tells the caller's callback whether it was
 * sent. start() either hands the form to an upload manager or, for an unusable account, posts a
 * failure; the manager's answer or error and that failure all lead to report(). Until then the
 * object holds itself alive through m_self, so the caller may drop the returned pointer.
 */
#include "app/model/server/RedEggSend.h"

#include "app/model/Support/HttpUploadFileManager.h"
#include "app/model/core/Settings.h"
#include "app/model/server/AnswerDocument.h"
#include "app/model/server/Quovis.h"

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"

std::shared_ptr<RedEggSend> RedEggSend::start(const Message& message, Finished finished)
{
    // The password travels in the form but must never reach a log line.
    platform::Log::addSecret(message.password);
    std::shared_ptr<RedEggSend> send(new RedEggSend());
    send->m_finished = std::move(finished);
    send->m_self = send;
    // The data server would file an announcement that names no account under nobody.
    if (!Quovis::isUsableUserId(message.userId)) {
        platform::Log::error("SendMMS.php: not sent: the announcement names no account");
        // Posted rather than called, so the callback does not run inside start().
        platform::RunLoop::main().post([send] { send->report(Failed); });
        return send;
    }
    HttpParameterMap params;
    params.emplace("UserID", message.userId);
    params.emplace("Nickname", message.password);
    params.emplace("Text", "");
    params.emplace("Photo", message.photo);
    params.emplace("Content", message.content);
    params.emplace("PhoneNumbers", message.phoneNumbers);
    platform::Log::info("SendMMS.php: sending to " + message.phoneNumbers);
    send->m_manager = HttpUploadFileManager::initWithURL(Settings::shared().dataServerBase() + "SendMMS.php", params);
    send->m_manager->setDelegate(send);
    return send;
}

int RedEggSend::outcomeOfAnswer(const platform::HttpBody& body)
{
    const AnswerDocument answer = AnswerDocument::parse(std::optional<platform::HttpBody>(body));
    if (!answer.isValid())
        return Failed;
    // Only the exact text 1 counts as sent; any other, 01 included, is a failure.
    return answer.value("/Response/Result") == "1" ? Sent : Failed;
}

void RedEggSend::HttpUploadFileManagerDidFinish(const platform::HttpBody& body)
{
    report(outcomeOfAnswer(body));
}

void RedEggSend::HttpUploadFileManagerError(const platform::HttpError&)
{
    report(Failed);
}

void RedEggSend::report(int outcome)
{
    // Released at the end of this call.
    const std::shared_ptr<RedEggSend> self = std::move(m_self);
    platform::Log::info("SendMMS.php: outcome " + std::to_string(outcome));
    // The callback is taken out and the manager let go before it runs, so it finds this send
    // already over; self keeps the object alive until it returns.
    const Finished finished = std::move(m_finished);
    m_manager.reset();
    if (finished)
        finished(outcome);
}
