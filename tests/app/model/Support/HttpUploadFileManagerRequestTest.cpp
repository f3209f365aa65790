/*
 * Sends real GET and POST requests to a loopback server and compares what the server parsed with
 * what the caller passed in. This covers what a byte comparison of the form cannot: that another
 * HTTP implementation reads the same values back, that an unusable address yields no answer, and
 * that a registered secret stays out of the log. Each test makes its own temporary home and
 * server, so recorded requests are not shared between tests.
 */
#include "app/model/Support/HttpUploadFileManager.h"

#include "platform/base/Log.h"
#include "platform/graphics/Image.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using velnor::test::LoopbackServer;

namespace {

std::string str(const std::optional<platform::HttpBody>& body)
{
    return body ? std::string(body->begin(), body->end()) : std::string("<none>");
}

}

TEST(HttpUploadFileManagerRequest, QueryValuesArriveUnchanged)
{
    velnor::test::TempHome home;
    LoopbackServer server;
    server.answer("/m/userinfo.action", "<result code=\"1\"/>");
    // Each value would arrive changed if it were not escaped: a bare plus reads as a space, an
    // ampersand starts a new pair, and a hash ends the query. "+%20" must be escaped once more, to
    // "%2B%2520", to come back as it was.
    std::vector<std::pair<std::string, std::string>> pairs = {
        {"email", "a+b@c.cn"}, {"password", "p&q=r#s t"}, {"nickname", "宝宝妈妈"}, {"plus", "+%20"}};

    auto answer = HttpUploadFileManager::HttpGet(server.url("/m/userinfo.action") + "?" + HttpUploadFileManager::buildQuery(pairs));
    EXPECT_EQ(str(answer), "<result code=\"1\"/>");
    auto got = server.last();
    EXPECT_EQ(got.method, "GET");
    ASSERT_EQ(got.params.size(), pairs.size());
    for (auto& [name, value] : pairs) {
        // Guards the find() on the next line, which would otherwise dereference the end iterator
        // for a missing name.
        ASSERT_EQ(got.params.count(name), 1u) << name;
        EXPECT_EQ(got.params.find(name)->second, value) << name;
    }
}

TEST(HttpUploadFileManagerRequest, PostSendsAFormTheServerReads)
{
    velnor::test::TempHome home;
    LoopbackServer server;
    server.answer("/UploadBabyActivity.php", "<Response><Result>1</Result></Response>");
    auto file = home.path() / "note.txt";
    std::ofstream(file, std::ios::binary) << "file bytes";
    auto image = platform::Image::create(4, 4);

    auto answer = HttpUploadFileManager::HttpPost(server.url("/UploadBabyActivity.php"),
        {{"UserID", "mum@example.cn"}, {"Content", "喂奶 120ml"}, {"note", HttpParameter::file(file)}, {"babypic", image}});
    EXPECT_EQ(str(answer), "<Response><Result>1</Result></Response>");

    auto got = server.last();
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.header("Content-Type"), "multipart/form-data; boundary=" + HttpUploadFileManager::generateBoundaryString());
    // With an Expect header the client could hold back the body until the server sends an interim
    // answer.
    EXPECT_FALSE(got.hasHeader("Expect"));
    ASSERT_EQ(got.parts.size(), 4u);
    EXPECT_EQ(got.parts.find("UserID")->second.content, "mum@example.cn");
    EXPECT_EQ(got.parts.find("Content")->second.content, "喂奶 120ml");
    EXPECT_EQ(got.parts.find("note")->second.filename, "note.txt");
    EXPECT_EQ(got.parts.find("note")->second.content, "file bytes");
    auto& pic = got.parts.find("babypic")->second;
    EXPECT_EQ(pic.filename, "babypic");
    EXPECT_EQ(pic.content_type, "application/octet-stream");
    // Encoding the same image again at quality 1.0 gives the bytes the uploaded part must hold.
    auto jpeg = image->encodeJPEG(1.0);
    EXPECT_EQ(pic.content, std::string(jpeg.begin(), jpeg.end()));
}

TEST(HttpUploadFileManagerRequest, UnusableAddressSendsNothing)
{
    velnor::test::TempHome home;
    LoopbackServer server;
    server.answer("/x", "x");
    // The address names the live server's own port, so a request sent despite the scheme would
    // show up in requests() below.
    EXPECT_FALSE(HttpUploadFileManager::HttpGet("ftp://127.0.0.1:" + std::to_string(server.port()) + "/x"));
    EXPECT_FALSE(HttpUploadFileManager::HttpPost("", {{"a", "1"}}));
    // Here the address is valid but nothing listens on the port, so the connection fails and the
    // result is empty too.
    EXPECT_FALSE(HttpUploadFileManager::HttpGet("http://127.0.0.1:" + std::to_string(velnor::test::unusedLoopbackPort()) + "/x"));
    EXPECT_TRUE(server.requests().empty());
}

TEST(HttpUploadFileManagerRequest, APasswordInTheQueryNeverReachesTheLog)
{
    velnor::test::TempHome home;
    LoopbackServer server;
    // The stand-in echoes the query back, as a careless server might.
    server.get("/m/userinfo.action", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("<result code=\"1\" q=\"" + req.get_param_value("password") + "\"/>", "text/xml");
    });
    auto logFile = home.path() / "debug.log";
    platform::Log::setFile(logFile);
    const std::string password = "Ma ma&88";
    // Registered before the first request, so the secret is known when the exchange is logged.
    platform::Log::addSecret(password);

    auto answer = HttpUploadFileManager::HttpGet(server.url("/m/userinfo.action") + "?" + HttpUploadFileManager::buildQuery({{"email", "mum@example.cn"}, {"password", password}}));
    // The answer is ignored; this call passes the password through the form body while the log
    // file is still open.
    HttpUploadFileManager::HttpPost(server.url("/m/userinfo.action"), {{"password", password}});
    // The log file and the secret are process-wide, so both are released before the ASSERT below
    // can leave the test early.
    platform::Log::setFile({});
    platform::Log::removeSecret(password);
    ASSERT_TRUE(answer);

    std::stringstream log;
    log << std::ifstream(logFile).rdbuf();
    // Without this check the searches below would also pass on an empty log.
    EXPECT_NE(log.str().find("answer"), std::string::npos) << "the exchange is logged at all";
    // The password is looked for as typed, percent-encoded, with a plus for the space, and
    // XML-escaped. The last entry catches its beginning even when the rest is written some other
    // way.
    for (auto form : {"Ma ma&88", "Ma%20ma%2688", "Ma+ma%2688", "Ma ma&amp;88", "Ma%20ma"})
        EXPECT_EQ(log.str().find(form), std::string::npos) << form << "\n" << log.str();
}
