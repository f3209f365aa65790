#pragma once

#include "app/Support/HttpUploadFileManagerDelegate.h"

#include <memory>
#include <string>

class HttpUploadFileManager;

// Told the outcome of a red egg send (one of the RedEggSend outcome codes), on the main
// thread, after the outcome alert went up. Held weakly: a screen that is gone misses nothing
// but this call.
class RedEggSendDelegate {
public:
    virtual ~RedEggSendDelegate() = default;
    virtual void redEggSendFinished(int outcome) = 0;
};

// One birth announcement on its way to SendMMS.php. The send holds itself while its transfer
// runs and shows the outcome alert ("发送提示") itself when the transfer ends, so an answer
// that comes after the screen was closed is still reported, never dropped. It then tells its
// delegate, if that is still there.
class RedEggSend : public HttpUploadFileManagerDelegate {
public:
    // Outcome codes of a send and of the checks before it.
    enum Outcome {
        NoRecipientsNoPhoto = -9,
        NoPhoto = -2,
        NoRecipients = -1,
        Sent = 0,
        Failed = 1,
    };

    struct Message {
        std::string userId;      // the login e-mail
        std::string password;    // the account password, sent in Nickname as the server requires
        std::string photo;       // the announcement picture, base64 JPEG
        std::string content;     // the announcement text
        std::string phoneNumbers; // ";"-separated
    };

    // Posts the message at once and returns the running send; one that names no account is
    // not sent and reports Failed.
    static std::shared_ptr<RedEggSend> start(const Message& message, std::weak_ptr<RedEggSendDelegate> delegate = {});

    // The outcome of an answer body: Sent only when /Response/Result reads "1".
    static int outcomeOfAnswer(const platform::HttpBody& body);
    static std::string outcomeMessage(int outcome);
    // The alert "发送提示" / the outcome's message / "确定".
    static void showOutcome(int outcome);

    const std::shared_ptr<HttpUploadFileManager>& manager() const { return m_manager; }

    void HttpUploadFileManagerDidFinish(const platform::HttpBody& body) override;
    void HttpUploadFileManagerError(const platform::HttpError& error) override;

private:
    RedEggSend() = default;
    void report(int outcome);

    std::weak_ptr<RedEggSendDelegate> m_delegate;
    std::shared_ptr<HttpUploadFileManager> m_manager;
    // Held until the outcome is shown.
    std::shared_ptr<RedEggSend> m_self;
};
