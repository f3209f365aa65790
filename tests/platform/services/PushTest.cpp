/*
 * Exercises push messages within one process: registering for a token, refusing malformed
 * payloads, and the local socket through which a command hands a payload to a running app. Tokens
 * arrive with a delay, so tests run the main loop for a while before they read what the callbacks
 * recorded. A later unregister or failure can overtake a token that is still on its way. Payloads
 * sent by the command cross from the listener's thread to the main loop.
 */
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Workers.h"
#include "platform/services/PushClient.h"
#include "platform/services/PushListener.h"
#include "platform/services/PushService.h"
#include "platform/services/PushToken.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace platform;

namespace {

// The members are built before SetUp and destroyed after TearDown, so the temporary home is there
// for the whole test and the virtual clock is ready to be installed.
class PushTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RunLoop::main().adoptCurrentThread();
        // The main loop is one object for the whole process, so it is reset on both sides of each
        // test to keep their work apart.
        RunLoop::main().reset();
        Clock::setShared(m_clock);
    }
    void TearDown() override
    {
        RunLoop::main().reset();
        // The shared clock outlives the fixture; without this, later tests in the process would go
        // on with this test's virtual time.
        Clock::setShared(std::make_shared<RealClock>());
        // m_home is destroyed only after this wait, so workers that finish in time still have
        // their directory.
        Workers::joinAll(5);
    }

    velnor::test::TempHome m_home;
    std::shared_ptr<VirtualClock> m_clock = std::make_shared<VirtualClock>(1'300'000'000);
};

}

TEST_F(PushTest, RegisterDeliversThePrintedTokenOfTheSandboxShortlyAfter)
{
    auto push = PushService::create();
    std::vector<std::string> tokens;
    push->onToken = [&](const std::string& t) { tokens.push_back(t); };
    push->registerForTypes(PushService::Sound | PushService::Alert);
    // The types are bit flags: the two joined give 6, binary 110.
    EXPECT_EQ(push->types(), 6u);
    RunLoop::main().runFor(0.1);
    // No token after 0.1 and exactly one after 0.3 in total: the delay lies between the two, and
    // registerForTypes does not call onToken itself.
    EXPECT_TRUE(tokens.empty());
    RunLoop::main().runFor(0.2);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(push->state(), PushService::State::Registered);
    // The printed form is one group of eight hex digits and seven more, each after a space, so 64
    // digits within angle brackets.
    EXPECT_TRUE(std::regex_match(tokens[0], std::regex("<[0-9a-f]{8}( [0-9a-f]{8}){7}>"))) << tokens[0];

    // The same sandbox keeps its token across registers and service instances.
    auto again = PushService::create();
    std::string second;
    again->onToken = [&](const std::string& t) { second = t; };
    again->registerForTypes(PushService::Sound | PushService::Alert);
    RunLoop::main().runFor(0.3);
    EXPECT_EQ(second, tokens[0]);
}

TEST_F(PushTest, EachSandboxHasItsOwnTokenAndADamagedFileIsReplaced)
{
    std::string first = PushToken::forSandbox().hex();
    EXPECT_EQ(first.size(), 64u);
    {
        // While this second home lives it is the current sandbox, so forSandbox works in another
        // directory inside the block.
        velnor::test::TempHome other;
        EXPECT_NE(PushToken::forSandbox().hex(), first);
        // ofstream creates no directories, so this write relies on Library being there by now.
        std::ofstream(other.path() / "Library" / "PushToken") << "not a token\n";
        std::string replaced = PushToken::forSandbox().hex();
        EXPECT_EQ(replaced.size(), 64u);
        // A second call gives the same text, so the replacement was kept and not made anew for
        // each call.
        EXPECT_EQ(PushToken::forSandbox().hex(), replaced);
    }
}

TEST_F(PushTest, TokenTextsAreParsedOnlyInTheirTwoForms)
{
    auto token = PushToken::forSandbox();
    EXPECT_EQ(PushToken::parse(token.printed()), token);
    EXPECT_EQ(PushToken::parse(token.hex()), token);
    // Each text breaks one rule: empty, one digit short, one too many, 64 letters that are not
    // hex, and a bracketed text whose space follows 4 digits instead of 8.
    for (std::string bad : { std::string(), std::string(63, 'a'), std::string(65, 'a'), std::string(64, 'g'),
             "<" + token.hex().substr(0, 4) + " " + token.hex().substr(4) + ">" })
        EXPECT_FALSE(PushToken::parse(bad)) << bad;
}

TEST_F(PushTest, AnArmedFailureReplacesTheNextTokenOnly)
{
    auto push = PushService::create();
    int tokens = 0;
    std::string failure;
    push->onToken = [&](const std::string&) { ++tokens; };
    push->onRegistrationFailure = [&](const std::string& e) { failure = e; };

    // Armed before the register that it is meant for and used up by it, which is why the second
    // register below gets its token.
    push->failNextRegistration("no network");
    push->registerForTypes(PushService::Sound | PushService::Alert);
    RunLoop::main().runFor(0.5);
    EXPECT_EQ(failure, "no network");
    EXPECT_EQ(tokens, 0);
    EXPECT_EQ(push->state(), PushService::State::Failed);

    push->registerForTypes(PushService::Sound | PushService::Alert);
    RunLoop::main().runFor(0.5);
    EXPECT_EQ(tokens, 1);

    // A failure delivered at once also stops a register under way from delivering its token.
    push->registerForTypes(PushService::Sound | PushService::Alert);
    push->deliverRegistrationFailure("offline");
    // In the first test a token was there after 0.3, so a count still at 1 after 0.5 means that
    // the token was dropped, not that it is late.
    RunLoop::main().runFor(0.5);
    EXPECT_EQ(failure, "offline");
    EXPECT_EQ(tokens, 1);
}

TEST_F(PushTest, UnregisterBeforeTheDeliveryDropsTheToken)
{
    auto push = PushService::create();
    int tokens = 0;
    push->onToken = [&](const std::string&) { ++tokens; };
    push->registerForTypes(PushService::Sound | PushService::Alert);
    // The loop does not run between the two calls, so the token is still undelivered when
    // unregister comes.
    push->unregister();
    RunLoop::main().runFor(1);
    EXPECT_EQ(tokens, 0);
    EXPECT_EQ(push->state(), PushService::State::Unregistered);
}

TEST_F(PushTest, PayloadsWithoutAnApsDictionaryAreRefused)
{
    auto push = PushService::create();
    std::vector<std::string> alerts;
    // On a const json value operator[] needs the key to exist. That holds here because payloads
    // without an aps dictionary are refused before the callback.
    push->onPayload = [&](const nlohmann::json& p) { alerts.push_back(p["aps"].value("alert", "")); };
    std::string error;
    EXPECT_TRUE(push->deliverPayloadText(R"({"aps":{"alert":"明天产检","sound":"default"}})", &error));
    // In order: no text, no JSON, JSON that is not an object, an object without aps, and an aps
    // that is a string.
    for (const char* bad : { "", "not json", "[1,2]", R"({"alert":"x"})", R"({"aps":"x"})" }) {
        // Cleared so that each refusal has to give its own reason; a message left from the
        // previous text would hide a silent one.
        error.clear();
        EXPECT_FALSE(push->deliverPayloadText(bad, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
    // The loop was never run in this test, so the accepted payload reached onPayload within the
    // call itself.
    EXPECT_EQ(alerts, std::vector<std::string>({ "明天产检" }));
}

TEST_F(PushTest, TheLocalCommandReachesARunningListener)
{
    auto push = PushService::create();
    std::vector<std::string> alerts;
    push->onPayload = [&](const nlohmann::json& p) { alerts.push_back(p["aps"].value("alert", "")); };
    std::string error;
    // The callback holds push by shared pointer, so the service lives at least as long as the
    // callback.
    auto listener = PushListener::start([push](const std::string& payload) { push->deliverPayloadText(payload); }, &error);
    ASSERT_TRUE(listener) << error;
    // An idle listener is no work in flight: `settle` does not wait for it.
    EXPECT_EQ(Workers::running(), 0u);

    struct stat st {};
    ASSERT_EQ(::stat((m_home.path() / "Library" / "push.sock").c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    // The mask strips the file type bits; 0600 leaves reading and writing to the owner alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A second app on the same sandbox does not steal the socket.
    EXPECT_FALSE(PushListener::start([](const std::string&) {}, &error));
    EXPECT_NE(error.find("already listens"), std::string::npos) << error;

    std::ostringstream out, err;
    int status = PushClient::runCommand({ "--home", m_home.path().string(), R"({"aps":{"alert":"该去产检了"}})" }, out, err);
    EXPECT_EQ(status, 0) << err.str();
    // The payload reaches the app on its main loop, not on the listener's thread.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return !alerts.empty(); }, 10));
    EXPECT_EQ(alerts, std::vector<std::string>({ "该去产检了" }));

    std::ostringstream out2, err2;
    // The sender learns of a bad payload from the exit status and from a message that names the
    // missing key.
    EXPECT_EQ(PushClient::runCommand({ "--home", m_home.path().string(), R"({"alert":"x"})" }, out2, err2), 1);
    EXPECT_NE(err2.str().find("aps"), std::string::npos);

    // Releasing the listener removes its socket file. The next command then fails with status 1,
    // and its payload adds nothing to the one alert received.
    listener.reset();
    EXPECT_FALSE(std::filesystem::exists(m_home.path() / "Library" / "push.sock"));
    std::ostringstream out3, err3;
    EXPECT_EQ(PushClient::runCommand({ "--home", m_home.path().string(), R"({"aps":{"alert":"x"}})" }, out3, err3), 1);
    EXPECT_NE(err3.str().find("no running app"), std::string::npos) << err3.str();
    EXPECT_EQ(alerts.size(), 1u);
}

TEST_F(PushTest, AStaleSocketFileIsReplacedAndOtherFilesAreLeftAlone)
{
    auto path = m_home.path() / "Library" / "push.sock";
    std::filesystem::create_directories(path.parent_path());
    // A socket left behind by an app that crashed: bound, then closed without removing it.
    {
        int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, path.c_str());
        // bind creates the file and close leaves it on disk. A connect to it is then refused,
        // which tells a dead socket from one with a listener.
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    std::string error;
    // The returned listener is a temporary and is gone after this statement, socket file included.
    // That frees the path for the plain file below; an existing socket could not be opened with
    // ofstream.
    EXPECT_TRUE(PushListener::start([](const std::string&) {}, &error)) << error;

    std::ofstream(path) << "user data";
    EXPECT_FALSE(PushListener::start([](const std::string&) {}, &error));
    EXPECT_NE(error.find("not a socket"), std::string::npos);
    std::ifstream in(path);
    std::string kept;
    std::getline(in, kept);
    // The first line is intact, so the refused start neither removed nor emptied the file.
    EXPECT_EQ(kept, "user data");
}
