#pragma once

#include "app/model/Support/HttpUploadFileManagerDelegate.h"

#include <functional>
#include <memory>
#include <string>

class HttpUploadFileManager;

// One birth announcement on its way to SendMMS.php. The send holds itself while its transfer
// runs and hands the outcome to the function it was started with when the transfer ends, on
// the main thread, so an answer that comes after the screen was closed is still reported,
// never dropped. What the person is shown is the caller's business: nothing here shows it.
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

    // Told the outcome (one of the codes above) once, whether or not its caller is still there:
    // it owns what it captures, so it holds the caller weakly.
    using Finished = std::function<void(int outcome)>;

    // Posts the message at once and returns the running send; one that names no account is
    // not sent and reports Failed.
    static std::shared_ptr<RedEggSend> start(const Message& message, Finished finished);

    // The outcome of an answer body: Sent only when /Response/Result reads "1".
    static int outcomeOfAnswer(const platform::HttpBody& body);

    const std::shared_ptr<HttpUploadFileManager>& manager() const { return m_manager; }

    void HttpUploadFileManagerDidFinish(const platform::HttpBody& body) override;
    void HttpUploadFileManagerError(const platform::HttpError& error) override;

private:
    RedEggSend() = default;
    void report(int outcome);

    Finished m_finished;
    std::shared_ptr<HttpUploadFileManager> m_manager;
    // Held until the outcome is reported.
    std::shared_ptr<RedEggSend> m_self;
};
