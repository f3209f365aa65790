/*
 * Checks how HostOptions::take picks its own flags out of an argument list. A call edits the
 * vector in place, fills the options and reports a refusal through its return value and an error
 * text. Accepted lists come first, then lists that must be refused.
 */
#include "platform/host/HostOptions.h"

#include <gtest/gtest.h>

using platform::host::HostOptions;

TEST(HostOptions, TakesItsOwnFlagsAndLeavesTheRest)
{
    std::vector<std::string> args { "--home", "/tmp/h", "--script", "run.txt", "--now", "2011-06-10T08:00", "-v" };
    HostOptions options;
    std::string error;
    ASSERT_TRUE(HostOptions::take(args, options, error)) << error;
    // Of the seven entries two flags go together with their values; --home is not one of take's
    // flags, so it stays with its value beside it, in the old order.
    EXPECT_EQ(args, (std::vector<std::string> { "--home", "/tmp/h", "-v" }));
    EXPECT_EQ(options.mode, HostOptions::Mode::Headless);
    EXPECT_EQ(options.script, std::filesystem::path("run.txt"));
    EXPECT_TRUE(options.now.has_value());

    std::vector<std::string> inlineValues { "--now=2011-06-10", "--home=/tmp/h", "--control" };
    HostOptions control;
    ASSERT_TRUE(HostOptions::take(inlineValues, control, error)) << error;
    EXPECT_EQ(inlineValues, std::vector<std::string> { "--home=/tmp/h" });
    EXPECT_TRUE(control.control);
    EXPECT_TRUE(control.now.has_value());

    std::vector<std::string> scaled { "--scale=1.5", "--window" };
    HostOptions window;
    ASSERT_TRUE(HostOptions::take(scaled, window, error)) << error;
    EXPECT_EQ(window.scale, std::optional<double>(1.5));

    std::vector<std::string> none { "--home", "x" };
    HostOptions plain;
    ASSERT_TRUE(HostOptions::take(none, plain, error));
    EXPECT_EQ(plain.mode, HostOptions::Mode::Automatic);
}

TEST(HostOptions, RefusesMissingValuesBadTimesAndConflicts)
{
    // The two-flag conflicts fail only as combinations: --control and --window are both accepted
    // without each other above. "1.5x" must fail although a number starts it.
    const std::vector<std::vector<std::string>> bad {
        { "--script" },
        { "--now", "10 June" },
        { "--now" },
        { "--script", "a", "--control" },
        { "--window", "--control" },
        { "--scale", "0" },
        { "--scale", "big" },
        { "--scale=1.5x" },
        { "--scale" },
    };
    // Copied by value, since take edits the list it is given.
    for (auto args : bad) {
        HostOptions options;
        std::string error;
        EXPECT_FALSE(HostOptions::take(args, options, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}
