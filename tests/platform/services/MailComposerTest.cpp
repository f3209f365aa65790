/*
 * Sends mail through the composer and reads the resulting .eml file back to compare it with the
 * message. The small base64, header and encoded-word decoders here are separate from the writer
 * under test, so an encoding mistake cannot cancel itself out. A composer is presented with a
 * callback and then finished with a result; the tests check which result the callback hears and
 * which folder the file lands in. The last test calls the writer directly, without a composer.
 */
#include "platform/base/RunLoop.h"
#include "platform/services/EmlWriter.h"
#include "platform/services/MailComposer.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

using namespace platform;

namespace {

// Collects six bits per character and emits a byte whenever eight are there. For TWE=, T (19) and
// W (22) make 1238, and 1238 >> 4 = 77 is M; E (4) then completes 97, which is a. Padding and line
// breaks are skipped, and leftover bits are dropped.
std::string decodeBase64(const std::string& in)
{
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (char c : in) {
        int v = c >= 'A' && c <= 'Z' ? c - 'A' : c >= 'a' && c <= 'z' ? c - 'a' + 26 : c >= '0' && c <= '9' ? c - '0' + 52 : c == '+' ? 62 : c == '/' ? 63 : -1;
        if (v < 0)
            continue;
        // Old bits are never cleared; they run off the top of the unsigned value, and the mask
        // below keeps them out of the output.
        value = value << 6 | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>(value >> bits & 0xff);
        }
    }
    return out;
}

// A parsed message. Header names are matched with exact case, the first match wins and a missing
// header reads as empty.
struct Eml {
    std::vector<std::string> headers; // unfolded
    std::string body;

    std::string header(const std::string& name) const
    {
        for (const auto& h : headers)
            if (h.rfind(name + ": ", 0) == 0)
                return h.substr(name.size() + 2);
        return {};
    }
};

// Splits the text at the first empty line and joins folded header lines. The body stays encoded as
// it was in the file.
Eml readEml(const std::filesystem::path& path)
{
    // Binary mode keeps each CR LF as written, which the searches below rely on.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    Eml eml;
    auto split = text.find("\r\n\r\n");
    std::string head = text.substr(0, split);
    eml.body = text.substr(split + 4);
    std::size_t pos = 0;
    while (pos < head.size()) {
        auto end = head.find("\r\n", pos);
        std::string line = head.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        // A line starting with a space continues the header before it. That space is kept in the
        // joined value.
        if (!line.empty() && line[0] == ' ' && !eml.headers.empty())
            eml.headers.back() += line;
        else
            eml.headers.push_back(line);
        // The split cut off the last header's line end, so no further CR LF means this was the
        // last line.
        if (end == std::string::npos)
            break;
        pos = end + 2;
    }
    return eml;
}

// The text of a header made of encoded words.
std::string decodeWords(const std::string& value)
{
    // Only the matched words add to the result, so the spaces left by unfolding between two words
    // do not get into the subject.
    std::string out;
    std::regex word("=\\?UTF-8\\?B\\?([A-Za-z0-9+/=]*)\\?=");
    for (auto it = std::sregex_iterator(value.begin(), value.end(), word); it != std::sregex_iterator(); ++it)
        out += decodeBase64((*it)[1]);
    return out;
}

class MailComposerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().adoptCurrentThread();
        RunLoop::main().reset();
    }
    void TearDown() override { RunLoop::main().reset(); }

    // Builds equal content on every call, so tests can compare a file with a fresh copy. The
    // subject takes over 100 bytes in UTF-8, too many for one encoded line, which forces the
    // writer to fold it.
    MailMessage shareMessage() const
    {
        MailMessage m;
        m.subject = "Zarnet百宝袋分享，一个很长的标题用来检查编码后的分行是否正确无误地保留了每一个汉字";
        m.body = "Hi,<br><br>想了解如何当Zarnet，到AppStore下载<a href='http://store.example/app?id=1'>Zarnet百宝袋</a>获得更多新潮实用妈妈工具与资讯。";
        m.isHTML = true;
        return m;
    }

    // Created with the fixture, before any composer, so the default outbox lies in a temporary
    // home.
    velnor::test::TempHome m_home;
};

}

TEST_F(MailComposerTest, ASentMessageIsAnEmlFileWithTheSubjectTheHtmlPartAndTheLink)
{
    auto mail = MailComposer::create();
    ASSERT_TRUE(mail->canSendMail());
    std::vector<MailResult> results;
    mail->present(shareMessage(), [&](MailResult r, const std::string&) { results.push_back(r); });
    ASSERT_TRUE(mail->isPresented());
    EXPECT_EQ(mail->finish(MailResult::Sent), MailResult::Sent);
    EXPECT_EQ(results, std::vector<MailResult> { MailResult::Sent });
    EXPECT_FALSE(mail->isPresented());

    ASSERT_EQ(mail->lastWritten().parent_path(), m_home.path() / "Outbox");
    Eml eml = readEml(mail->lastWritten());
    EXPECT_EQ(decodeWords(eml.header("Subject")), shareMessage().subject);
    std::ifstream raw(mail->lastWritten(), std::ios::binary);
    // getline removes the LF but leaves the CR, so the empty line that ends the headers reads as a
    // lone CR.
    for (std::string line; std::getline(raw, line) && line != "\r";)
        EXPECT_LE(line.size(), 77u) << line; // 76 and the CR
    EXPECT_TRUE(std::regex_match(eml.header("Date"), std::regex("[A-Z][a-z]{2}, \\d{1,2} [A-Z][a-z]{2} \\d{4} \\d\\d:\\d\\d:\\d\\d [+-]\\d{4}")));
    EXPECT_FALSE(eml.header("From").empty());
    EXPECT_EQ(eml.header("MIME-Version"), "1.0");
    EXPECT_EQ(eml.header("Content-Type"), "text/html; charset=UTF-8");
    EXPECT_EQ(eml.header("Content-Transfer-Encoding"), "base64");
    std::string body = decodeBase64(eml.body);
    EXPECT_EQ(body, shareMessage().body);
    EXPECT_NE(body.find("<a href='http://store.example/app?id=1'>Zarnet百宝袋</a>"), std::string::npos);
}

TEST_F(MailComposerTest, EveryResultReachesTheAppOnceAndWritingFailuresAreReportedAsFailed)
{
    auto mail = MailComposer::create();
    // One way to finish: the result passed in, the result the callback must hear, and the folder
    // expected for the file, null when none is checked.
    struct Case {
        MailResult given;
        MailResult told;
        const char* folder; // where a file is written, if any
    } cases[] = {
        { MailResult::Cancelled, MailResult::Cancelled, nullptr },
        { MailResult::Failed, MailResult::Failed, nullptr },
        { MailResult::Saved, MailResult::Saved, "Outbox/Drafts" },
    };
    for (const Case& c : cases) {
        std::vector<MailResult> told;
        mail->present(shareMessage(), [&](MailResult r, const std::string&) { told.push_back(r); });
        mail->finish(c.given);
        EXPECT_EQ(told, std::vector<MailResult> { c.told });
        if (c.folder) {
            EXPECT_EQ(mail->lastWritten().parent_path(), m_home.path() / c.folder);
        }
    }
    std::size_t sent = 0;
    // Iterating a missing folder would throw. The iterator does not descend, so the draft in
    // Outbox/Drafts is not counted as sent.
    if (std::filesystem::exists(m_home.path() / "Outbox"))
        for (const auto& e : std::filesystem::directory_iterator(m_home.path() / "Outbox"))
            sent += e.path().extension() == ".eml";
    EXPECT_EQ(sent, 0u);

    // An outbox that cannot be written: the app hears Failed, never Sent.
    std::ofstream(m_home.path() / "blocked") << "a file, not a folder";
    // The outbox path is a regular file, so no message can be created inside it.
    mail->setOutbox(m_home.path() / "blocked");
    std::string error;
    // Starts as the wrong answer, so the check below fails if the callback is not called.
    MailResult told = MailResult::Sent;
    mail->present(shareMessage(), [&](MailResult r, const std::string& e) { told = r, error = e; });
    EXPECT_EQ(mail->finish(MailResult::Sent), MailResult::Failed);
    EXPECT_EQ(told, MailResult::Failed);
    EXPECT_FALSE(error.empty());

    mail->setOutbox(std::nullopt);
    EXPECT_FALSE(mail->canSendMail());
}

TEST_F(MailComposerTest, APendingResultAnswersTheNextComposerAfterItIsPresented)
{
    auto mail = MailComposer::create();
    // Nothing is presented yet, so the result is kept for the next composer.
    mail->finish(MailResult::Cancelled);
    EXPECT_EQ(mail->pendingResult(), MailResult::Cancelled);
    std::vector<MailResult> told;
    mail->present(shareMessage(), [&](MailResult r, const std::string&) { told.push_back(r); });
    // The kept result is delivered by the run loop and not from inside present, so the caller gets
    // control back first.
    EXPECT_TRUE(told.empty());
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(told, std::vector<MailResult> { MailResult::Cancelled });
    // It answers one composer only and is then cleared.
    EXPECT_FALSE(mail->pendingResult());
}

TEST(EmlWriter, HeaderValuesCannotStartHeadersOfTheirOwn)
{
    MailMessage m;
    m.subject = "Hello\r\nBcc: victim@example.com";
    m.to = { "a@example.com\r\nX-Injected: 1" };
    std::string eml = EmlWriter::format(m, "me@localhost", 1'300'000'000, "id@localhost");
    // The text itself may remain; what must not appear is a line that begins with it.
    EXPECT_EQ(eml.find("\r\nBcc:"), std::string::npos);
    EXPECT_EQ(eml.find("\r\nX-Injected"), std::string::npos);
    // CR and LF each become one space, hence the two spaces after Hello.
    EXPECT_NE(eml.find("Subject: Hello  Bcc: victim@example.com\r\n"), std::string::npos);
}
