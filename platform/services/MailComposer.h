#pragma once

#include "platform/graphics/Color.h"
#include "platform/services/MailMessage.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class MailResult {
    Cancelled,
    Saved,
    Sent,
    Failed,
};

// The mail composer. Mail "sent" on this machine is written as an .eml file into the
// outbox folder (Outbox/ in the sandbox by default); a saved draft goes to Outbox/Drafts/.
// Without an outbox the device "cannot send mail".
//
// The app asks canSendMail(), then present(message, onFinish) and later receives exactly one
// result. The host answers the open composer with finish(result): the window's buttons
// (send, save, cancel) and the automation's `mail sent|failed|cancelled|saved`. A result the
// host gives while no composer is open is kept as the pending result and answers the next
// one as soon as it is presented (on the main loop, after the presenting code has run).
class MailComposer : public std::enable_shared_from_this<MailComposer> {
public:
    using OnFinish = std::function<void(MailResult result, const std::string& error)>;

    static std::shared_ptr<MailComposer> create();
    static std::filesystem::path defaultOutbox();

    // None: no mail account. The default is defaultOutbox().
    void setOutbox(std::optional<std::filesystem::path> outbox)
    {
        m_outbox = std::move(outbox);
        m_outboxDefaulted = true;
    }
    const std::optional<std::filesystem::path>& outbox() const;
    bool canSendMail() const { return outbox().has_value(); }
    void setFromAddress(std::string from) { m_from = std::move(from); }

    // A composer already open is cancelled first.
    void present(MailMessage message, OnFinish onFinish);
    bool isPresented() const { return m_presented; }
    const MailMessage& message() const { return m_message; }

    // Ends the open composer. Sent and Saved write the file first; when that fails the app
    // is told Failed with the reason. Without an open composer the result becomes pending.
    // Returns the result the app was told (or would be told).
    MailResult finish(MailResult result);
    void setPendingResult(std::optional<MailResult> result) { m_pending = result; }
    std::optional<MailResult> pendingResult() const { return m_pending; }
    // The file the last Sent or Saved result wrote.
    const std::filesystem::path& lastWritten() const { return m_lastWritten; }

    static std::optional<MailResult> resultFromName(const std::string& name);

    // The tint of the composer's navigation bar, which the host draws (none: the host's own).
    void setBarTint(std::optional<Color> tint) { m_barTint = tint; }
    std::optional<Color> barTint() const { return m_barTint; }

private:
    MailComposer() = default;
    bool write(const std::filesystem::path& folder, std::string& error);

    mutable std::optional<std::filesystem::path> m_outbox;
    mutable bool m_outboxDefaulted = false;
    std::string m_from = "me@localhost";
    bool m_presented = false;
    unsigned m_presentation = 0;
    MailMessage m_message;
    OnFinish m_onFinish;
    std::optional<MailResult> m_pending;
    std::filesystem::path m_lastWritten;
    std::optional<Color> m_barTint;
};

}
