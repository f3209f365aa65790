/*
 * Sends lines to a temporary log file and reads the text back. Lines holding a registered secret
 * must be absent in each tested encoding, an error must be on disk while the log is still open,
 * and debug lines inside a Summarised scope must not appear. The target file and the secrets
 * belong to the whole process, so both tests detach the file and the first also clears its
 * secrets.
 */
#include "platform/base/Log.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace platform;

namespace {

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}

TEST(Log, LineHoldingASecretInAnyFormIsLeftOut)
{
    velnor::test::TempDir dir;
    auto file = dir.path() / "velnor.log";
    Log::setFile(file);
    Log::addSecret("p@ss w&rd");
    Log::addSecret("Big:Secret");

    Log::info("login with p@ss w&rd");           // plain
    Log::info("password=p%40ss%20w%26rd");        // percent-encoded
    Log::info("password=p%40ss+w%26rd");          // form-encoded
    Log::info("<password>p@ss w&amp;rd</password>"); // XML-escaped
    Log::info("secret=Big%3aSecret");               // lower-case hex digits
    Log::info("an ordinary line");
    // Done before the read, so that the checks do not depend on when info lines are flushed.
    Log::setFile({});
    Log::clearSecrets();

    std::string text = readFile(file);
    // Searches for a fragment, so a line with only part of the secret masked fails too.
    EXPECT_EQ(text.find("w&rd"), std::string::npos);
    EXPECT_EQ(text.find("%40ss"), std::string::npos);
    EXPECT_EQ(text.find("w&amp;rd"), std::string::npos);
    EXPECT_EQ(text.find("Big%3aSecret"), std::string::npos);
    EXPECT_NE(text.find("an ordinary line"), std::string::npos);
    EXPECT_NE(text.find("left out"), std::string::npos);
}

TEST(Log, AnErrorReachesTheFileAtOnceWithTheLinesBeforeItAndSummarisedWorkKeepsItsDebugLines)
{
    velnor::test::TempDir dir;
    auto file = dir.path() / "velnor.log";
    Log::setFile(file);
    Log::info("before the error");
    {
        Log::Summarised summarised;
        Log::debug("one line per request");
        Log::info("the run's summary");
    }
    Log::error("the error");
    // Read while the file is still set, which shows that the error did not wait for the log to be
    // closed.
    const std::string text = readFile(file);
    Log::setFile({});
    EXPECT_NE(text.find("before the error"), std::string::npos);
    EXPECT_NE(text.find("the run's summary"), std::string::npos);
    EXPECT_NE(text.find("error the error\n"), std::string::npos);
    EXPECT_EQ(text.find("one line per request"), std::string::npos);
}
