/*
 * Drives the panel that stands in for the services' own screens, with no window. A service's
 * present call makes the panel active; title and lines then follow that service's state, and
 * choose or cancel passes the answer back to its callbacks. The main run loop is drained at the
 * end of both tests, while the panel and services still exist.
 */
#include "platform/host/ServicePanel.h"

#include "platform/base/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/services/MailComposer.h"
#include "platform/services/PeoplePicker.h"
#include "platform/services/Services.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

using platform::host::ServicePanel;

TEST(ServicePanel, WalksTheAddressBookFromPersonToNumberAndBack)
{
    velnor::test::TempHome home;
    auto services = platform::Services::create();
    ServicePanel panel(*services);
    EXPECT_FALSE(panel.isActive());

    std::optional<platform::PeoplePicker::Pick> picked;
    int cancels = 0;
    services->peoplePicker()->present([&](const platform::PeoplePicker::Pick& p) { picked = p; }, [&] { ++cancels; });
    ASSERT_TRUE(panel.isActive());
    ASSERT_FALSE(panel.lines().empty());
    EXPECT_EQ(panel.title(), "通讯录");

    // Into the first person, back out, in again, and a name line is no number.
    ASSERT_TRUE(panel.choose(0));
    EXPECT_EQ(panel.title(), "选择电话号码");
    // Cancel here goes back one level only: the picker stays open and its cancel callback is not
    // called, which the count of 1 further down confirms.
    EXPECT_TRUE(panel.cancel());
    EXPECT_EQ(panel.title(), "通讯录");
    ASSERT_TRUE(panel.choose(0));
    EXPECT_FALSE(panel.choose(0));
    EXPECT_FALSE(picked);

    auto lines = panel.lines();
    const auto& phones = services->peoplePicker()->selectedPerson()->phones;
    // The numbers are the last lines, so their count gives the first one's index: five lines with
    // two numbers would put it at 3.
    ASSERT_FALSE(phones.empty());
    // The name lines only tell: the first number key reaches the first number.
    const std::size_t firstNumber = lines.size() - phones.size();
    for (std::size_t line = 0; line < lines.size(); ++line)
        EXPECT_EQ(panel.isChoosable(line), line >= firstNumber) << line;
    EXPECT_EQ(panel.choosableLine(0), std::optional<std::size_t>(firstNumber));
    // choosableLine counts choosable lines only, from 0, so an index equal to the number of phones
    // is one past the last.
    EXPECT_EQ(panel.choosableLine(phones.size()), std::nullopt);
    ASSERT_TRUE(panel.choose(firstNumber));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->phone, phones.front().value);
    EXPECT_FALSE(panel.isActive());

    services->peoplePicker()->present([&](const platform::PeoplePicker::Pick& p) { picked = p; }, [&] { ++cancels; });
    // From the top list the same call ends the picker and reports the cancel.
    EXPECT_TRUE(panel.cancel());
    EXPECT_EQ(cancels, 1);

    // The panel's lines are where a click lands, and drawing it needs no window.
    services->mail()->present({ "分享", "hi" }, [](platform::MailResult, const std::string&) {});
    EXPECT_EQ(panel.lines(), (std::vector<std::string> { "发送", "存草稿", "取消" }));
    // y is 129 here, which falls on the second line; y 20 below is above all the lines.
    EXPECT_EQ(panel.lineAt(100, 60 + 36 + 28 + 5), std::optional<std::size_t>(1));
    EXPECT_EQ(panel.lineAt(100, 20), std::nullopt);
    auto frame = platform::Image::create(640, 960, 2);
    panel.draw(*frame);
    EXPECT_TRUE(panel.choose(2));
    EXPECT_FALSE(panel.isActive());
    platform::RunLoop::main().runUntilIdle();
}

TEST(ServicePanel, TheTitleStripIsDrawnInTheBarLookTheAppGave)
{
    velnor::test::TempHome home;
    auto services = platform::Services::create();
    ServicePanel panel(*services);
    auto& people = *services->peoplePicker();
    // Draws into a new image each time, so two results differ only if the panel drew differently.
    auto drawn = [&] {
        auto frame = platform::Image::create(640, 960, 2);
        panel.draw(*frame);
        return frame->encodePNG();
    };
    people.present([](const platform::PeoplePicker::Pick&) {});
    // Taken before the bar look is set, as the picture to compare with.
    const auto plain = drawn();
    people.setBarPattern("ttt.png");
    people.setBarTint(platform::Color::rgb255(230, 90, 134));
    EXPECT_EQ(panel.barLook().pattern, "ttt.png");
    EXPECT_NE(drawn(), plain);
    people.cancel();
    // The look lasts no longer than the presentation: cancelling clears the tint.
    EXPECT_FALSE(panel.barLook().tint);
    platform::RunLoop::main().runUntilIdle();
}
