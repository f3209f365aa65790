/*
 * Keeps one open mail composer and turns its outcome into a file and a callback. present() stores
 * the message and callback; finish() writes the file for a sent or saved mail, closes the composer
 * and reports the result. When finish() comes first, the result waits in m_pending until the next
 * present() posts it to the main loop. write() goes through a temporary file, so a failed write
 * leaves no partial .eml behind.
 */
#include "platform/services/MailComposer.h"

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/Paths.h"
#include "platform/base/RunLoop.h"
#include "platform/services/EmlWriter.h"

#include <cstdio>
#include <fstream>
#include <random>

namespace platform {

namespace fs = std::filesystem;

std::shared_ptr<MailComposer> MailComposer::create()
{
    return std::shared_ptr<MailComposer>(new MailComposer());
}

fs::path MailComposer::defaultOutbox()
{
    return Paths::outbox();
}

const std::optional<fs::path>& MailComposer::outbox() const
{
    // The default follows the sandbox of the moment it is first asked for.
    if (!m_outbox && !m_outboxDefaulted) {
        // The flag tells "never set" from "set to none": after setOutbox() with no folder, the
        // default must not come back.
        m_outbox = defaultOutbox();
        m_outboxDefaulted = true;
    }
    return m_outbox;
}

std::optional<MailResult> MailComposer::resultFromName(const std::string& name)
{
    if (name == "sent")
        return MailResult::Sent;
    if (name == "failed")
        return MailResult::Failed;
    if (name == "cancelled" || name == "canceled")
        return MailResult::Cancelled;
    if (name == "saved")
        return MailResult::Saved;
    return std::nullopt;
}

void MailComposer::present(MailMessage message, OnFinish onFinish)
{
    // Done before the members are replaced, so the earlier caller still gets its result.
    if (m_presented)
        finish(MailResult::Cancelled);
    m_message = std::move(message);
    m_onFinish = std::move(onFinish);
    m_presented = true;
    // The number ties the posted answer to this presentation. If another composer has opened by
    // the time it runs, the answer is dropped.
    unsigned presentation = ++m_presentation;
    if (m_pending) {
        MailResult result = *m_pending;
        m_pending.reset();
        RunLoop::main().post([weak = weak_from_this(), presentation, result] {
            auto self = weak.lock();
            if (self && self->m_presented && self->m_presentation == presentation)
                self->finish(result);
        });
    }
}

MailResult MailComposer::finish(MailResult result)
{
    if (!m_presented) {
        // Replaces any result already waiting; just one is kept.
        m_pending = result;
        return result;
    }
    std::string error;
    if (result == MailResult::Sent || result == MailResult::Saved) {
        // From here a missing outbox or a failed write changes the result to Failed, which both
        // the callback and the caller receive.
        if (!outbox()) {
            result = MailResult::Failed;
            error = "no mail account is set up";
        } else if (!write(result == MailResult::Sent ? *outbox() : *outbox() / "Drafts", error)) {
            result = MailResult::Failed;
        }
    } else if (result == MailResult::Failed) {
        error = "the message could not be sent";
    }
    if (!error.empty())
        Log::error("mail: " + error);
    // State is cleared before the callback runs, so it may present another composer at once.
    // m_message stays readable until then.
    m_presented = false;
    OnFinish onFinish = std::move(m_onFinish);
    m_onFinish = nullptr;
    if (onFinish)
        onFinish(result, error);
    return result;
}

bool MailComposer::write(const fs::path& folder, std::string& error)
{
    std::error_code ec;
    // A failure here is not checked, as it shows up when the temporary file cannot be opened.
    fs::create_directories(folder, ec);
    double now = Clock::shared()->now();
    LocalTime t = Clock::toLocal(now);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    std::random_device rd;
    char unique[16];
    std::snprintf(unique, sizeof unique, "%08x", rd());
    std::string messageId = std::string(stamp) + "." + unique + "@velnor.localhost";

    fs::path file;
    // Finds a free name when several mails fall in one second: 20110610-080000.eml, then
    // 20110610-080000-2.eml.
    for (int n = 1;; ++n) {
        file = folder / (std::string(stamp) + (n > 1 ? "-" + std::to_string(n) : "") + ".eml");
        if (!fs::exists(file, ec))
            break;
    }
    fs::path tmp = file;
    tmp += ".tmp";
    {
        // The inner scope closes the stream before the rename below.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << EmlWriter::format(m_message, m_from, now, messageId);
        // Flushing brings out buffered write errors, and it also fails if the file did not open.
        if (!out.flush()) {
            error = "the message cannot be written to " + folder.string();
            fs::remove(tmp, ec);
            return false;
        }
    }
    // The mail appears under its final name only once it is fully written.
    fs::rename(tmp, file, ec);
    if (ec) {
        error = "the message cannot be written to " + folder.string() + ": " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    m_lastWritten = file;
    Log::info("mail: wrote " + file.string());
    return true;
}

}
