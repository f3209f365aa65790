/*
 * Checks that a post reaches live observers by name, skips one whose object is gone, and stops
 * after removal.
 */
#include "platform/base/NotificationCenter.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(NotificationCenter, ObserverThatIsGoneIsNeverCalled)
{
    NotificationCenter center;
    int liveCalls = 0;
    int goneCalls = 0;
    auto live = std::make_shared<int>(1);
    auto gone = std::make_shared<int>(2);
    center.addObserver(live, "ReflashTips", [&](const std::any&) { ++liveCalls; });
    center.addObserver(gone, "ReflashTips", [&](const std::any&) { ++goneCalls; });
    center.addObserver(live, "ChangStr", [&](const std::any& name) { EXPECT_EQ(std::any_cast<std::string>(name), "宝宝"); });

    // Drops the last strong reference without calling removeObserver, so the center must not keep
    // the object alive itself.
    gone.reset();
    center.post("ReflashTips");
    // Wrapped as std::string because the observer's any_cast needs the exact type; a bare literal
    // would make it throw.
    center.post("ChangStr", std::string("宝宝"));
    EXPECT_EQ(liveCalls, 1);
    EXPECT_EQ(goneCalls, 0);

    center.removeObserver(live.get(), "ReflashTips");
    center.post("ReflashTips");
    EXPECT_EQ(liveCalls, 1);
}
