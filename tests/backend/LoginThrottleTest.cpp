#include "tests/backend/InProcessBackend.h"
#include "tests/backend/RawConnection.h"
#include "tests/backend/TestClient.h"
#include "tests/backend/XmlAnswer.h"

#include <gtest/gtest.h>

namespace velnor::test {

class LoginThrottleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(XmlAnswer(client.get(backend.baseUrl() + "mobile/reg.action?email=mum%40example.com&password=right"
                                           "&username=mum&nickname=mum&mobile=")
                                .body)
                      .value("/result/@code"),
            "1");
    }

    // The login's outcome code, sent from a loopback address of the test's choice.
    std::string login(const std::string& email, const std::string& password, const std::string& from = "127.0.0.1")
    {
        RawConnection connection(backend.port(), from);
        connection.send("GET /mobile/userinfo.action?email=" + TestClient::encode(email) + "&password="
            + TestClient::encode(password) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        std::string answer = connection.readUntilClosed(10'000);
        return XmlAnswer(answer.substr(std::min(answer.size(), answer.find("\r\n\r\n") + 4))).value("/result/@code");
    }

    InProcessBackend backend;
    TestClient client;
};

TEST_F(LoginThrottleTest, RepeatedWrongPasswordsLockTheAccountForLongerEachTime)
{
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(login("mum@example.com", "guess" + std::to_string(i)), "2") << i;
    // The sixth failure locked the account for a second: even the right password is refused,
    // without a look at it, and so is a guess (which does not count).
    EXPECT_EQ(login("mum@example.com", "right"), "0");
    EXPECT_EQ(login("MUM@example.com", "guess"), "0");
    backend.clock.advance(1'000);
    EXPECT_EQ(login("mum@example.com", "guess6"), "2");
    // Two seconds now.
    backend.clock.advance(1'999);
    EXPECT_EQ(login("mum@example.com", "right"), "0");
    backend.clock.advance(1);
    EXPECT_EQ(login("mum@example.com", "right"), "1");
    // The right password cleared the count: five guesses are free again.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(login("mum@example.com", "again" + std::to_string(i)), "2") << i;
    EXPECT_EQ(login("mum@example.com", "right"), "1");
}

TEST_F(LoginThrottleTest, GuessesAtManyAccountsLockTheAddress)
{
    for (int i = 0; i < 21; ++i)
        EXPECT_EQ(login("someone" + std::to_string(i) + "@example.com", "guess", "127.0.0.2"), "2") << i;
    EXPECT_EQ(login("mum@example.com", "right", "127.0.0.2"), "0");
    EXPECT_EQ(login("mum@example.com", "right", "127.0.0.3"), "1") << "another address is not held";
    backend.clock.advance(1'000);
    EXPECT_EQ(login("mum@example.com", "right", "127.0.0.2"), "1");
    // The address's count goes on until it is an hour old: the next guess locks it again.
    EXPECT_EQ(login("someone@example.com", "guess", "127.0.0.2"), "2");
    EXPECT_EQ(login("mum@example.com", "right", "127.0.0.2"), "0");
    backend.clock.advance(60 * 60 * 1'000);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(login("later" + std::to_string(i) + "@example.com", "guess", "127.0.0.2"), "2") << i;
    EXPECT_EQ(login("mum@example.com", "right", "127.0.0.2"), "1");
}

}
