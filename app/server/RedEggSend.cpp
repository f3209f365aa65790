/*
 * Posts a birth announcement to SendMMS.php and reports how it went. start() checks the account,
 * builds the form and hands it to an upload manager, which calls back with a body or an error.
 * Both callbacks, and the refusal of a message without an account, end in report(), which logs the
 * outcome, shows the alert, tells the delegate and lets the send go.
 */
#include "app/server/RedEggSend.h"

#include "app/Support/HttpUploadFileManager.h"
#include "app/core/Settings.h"
#include "app/server/AnswerDocument.h"
#include "app/server/Quovis.h"

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/ui/Alert.h"

std::shared_ptr<RedEggSend> RedEggSend::start(const Message& message, std::weak_ptr<RedEggSendDelegate> delegate)
{
    // The password travels in the form but must never reach a log line.
    platform::Log::addSecret(message.password);
    std::shared_ptr<RedEggSend> send(new RedEggSend());
    send->m_delegate = std::move(delegate);
    // From here the send owns itself and outlives a caller that drops the returned pointer.
    // report() must run to break this cycle.
    send->m_self = send;
    // The data server would file an announcement that names no account under nobody.
    if (!Quovis::isUsableUserId(message.userId)) {
        platform::Log::error("SendMMS.php: not sent: the announcement names no account");
        // Posted instead of called, so start() can return the send before the outcome is reported.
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
    // The text is compared, not a number, so "01" counts as Failed.
    return answer.value("/Response/Result") == "1" ? Sent : Failed;
}

// Failed and unknown codes share the default text.
std::string RedEggSend::outcomeMessage(int outcome)
{
    switch (outcome) {
    case NoRecipientsNoPhoto:
        return "因联系人为空且宝宝图像为空，发送红鸡蛋MMS失败！";
    case NoPhoto:
        return "因宝宝图像为空，发送红鸡蛋MMS失败！";
    case NoRecipients:
        return "因联系人为空，发送红鸡蛋MMS失败！";
    case Sent:
        return "发送红鸡蛋MMS成功！";
    default:
        return "网络忙，发送红鸡蛋MMS失败，请稍候重试。";
    }
}

void RedEggSend::showOutcome(int outcome)
{
    ui::Alert::create("发送提示", outcomeMessage(outcome), {}, "确定")->show();
}

void RedEggSend::HttpUploadFileManagerDidFinish(const platform::HttpBody& body)
{
    report(outcomeOfAnswer(body));
}

void RedEggSend::HttpUploadFileManagerError(const platform::HttpError&)
{
    report(Failed);
}

// Moving m_self into a local ends the self-ownership but keeps the object alive until the delegate
// has been told and the manager released.
void RedEggSend::report(int outcome)
{
    // Released at the end of this call.
    const std::shared_ptr<RedEggSend> self = std::move(m_self);
    platform::Log::info("SendMMS.php: outcome " + std::to_string(outcome));
    showOutcome(outcome);
    if (auto delegate = m_delegate.lock())
        delegate->redEggSendFinished(outcome);
    m_manager.reset();
}
