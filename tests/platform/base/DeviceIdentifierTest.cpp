/*
 * Checks that the identifier stays the same within one sandbox, even once the copy in memory is
 * dropped, and differs in another.
 */
#include "platform/base/DeviceIdentifier.h"

#include "platform/base/Paths.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(DeviceIdentifier, StablePerSandboxAndFreeOfLineBreaks)
{
    std::string first;
    {
        velnor::test::TempHome home;
        first = DeviceIdentifier::get();
        EXPECT_EQ(first.find_first_of("\r\n"), std::string::npos);
        EXPECT_GE(first.size(), 32u);
        // Without this the next call could be answered from memory and would show nothing about
        // the stored value.
        DeviceIdentifier::reset();
        EXPECT_EQ(DeviceIdentifier::get(), first); // read back from the sandbox, not made anew
    }
    velnor::test::TempHome other;
    EXPECT_NE(DeviceIdentifier::get(), first);
}
