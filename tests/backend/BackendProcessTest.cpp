#include "tests/backend/TestClient.h"
#include "tests/support/BackendProcess.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velnor::test {

TEST(BackendProcess, StartsOnAFreePortAndStopsCleanlyOnSigtermWhileAConnectionIsOpen)
{
    BackendProcess backend;
    TestClient idle;
    ASSERT_EQ(idle.get(backend.baseUrl()).status, 200);
    EXPECT_GT(backend.port(), 0);
    EXPECT_EQ(backend.baseUrl(), "http://127.0.0.1:" + std::to_string(backend.port()) + "/");
    EXPECT_EQ(backend.dataBase(), backend.baseUrl() + "data/");
    EXPECT_EQ(backend.registerAccount("mum@example.com", "secret", "mum"), 1);
    EXPECT_EQ(backend.weiboConsumerKey().size(), 9u);
    EXPECT_EQ(backend.weiboConsumerSecret().size(), 32u);
    EXPECT_EQ(backend.stop(), 0);
    EXPECT_NE(backend.logText().find("stopped"), std::string::npos);
}

TEST(BackendProcess, RefusesABadCommandLine)
{
    EXPECT_THROW(BackendProcess({"--fault-refuse", "2"}), std::runtime_error);
}

}
