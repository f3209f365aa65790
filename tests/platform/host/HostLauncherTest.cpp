/*
 * Runs the headless launcher from start to exit code, with string streams in place of the standard
 * ones. Answers to commands go to one stream and complaints about the flags to another, and the
 * exit code tells a run that took place, 0, from one that could not start, 2.
 */
#include "platform/host/DemoApplication.h"
#include "platform/host/HostLauncher.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using platform::host::HostOptions;

TEST(HostLauncher, RunsAScriptFileHeadlessAndAnswersOnTheOutput)
{
    velnor::test::TempHome home;
    auto script = home.path() / "run.txt";
    // Saved with a byte order mark and Windows line ends.
    std::ofstream(script) << "\xEF\xBB\xBFtop\r\nnonsense\r\n";
    HostOptions options;
    options.mode = HostOptions::Mode::Headless;
    options.script = script;
    std::istringstream none;
    std::ostringstream out;
    std::ostringstream errors;
    // The unknown command still gives exit code 0: its failure is reported in the answer line.
    EXPECT_EQ(platform::host::runHeadless(options, platform::host::DemoApplication::create(), none, out, errors), 0) << errors.str();
    EXPECT_EQ(out.str(),
        "{\"ok\":true,\"stack\":[\"ViewController\"],\"title\":\"Velnor Baby\",\"tabSet\":null,\"tabSelected\":null,\"top\":\"ViewController\"}\n"
        "{\"ok\":false,\"error\":\"unknown command \\\"nonsense\\\"\"}\n");
}

TEST(HostLauncher, SaysWhatIsWrongWithTheHeadlessFlags)
{
    velnor::test::TempHome home;
    HostOptions options;
    options.mode = HostOptions::Mode::Headless;
    std::istringstream none;
    std::ostringstream out;
    std::ostringstream errors;
    EXPECT_EQ(platform::host::runHeadless(options, platform::host::DemoApplication::create(), none, out, errors), 2);
    EXPECT_NE(errors.str().find("--script FILE or --control"), std::string::npos);

    options.script = home.path() / "missing.txt";
    // Emptied so that the next search cannot match the first run's message.
    errors.str({});
    EXPECT_EQ(platform::host::runHeadless(options, platform::host::DemoApplication::create(), none, out, errors), 2);
    EXPECT_NE(errors.str().find("cannot read the script"), std::string::npos);
    EXPECT_TRUE(out.str().empty());
}
