/*
 * Checks the commands that stand in for a person answering a system panel or turning a picker. The
 * service tests open a panel with callbacks, send a command and look at what the callbacks stored;
 * the date and row test reads the pickers on the screen instead. A command whose panel or picker
 * is not in reach has to fail with an error, so the order of opening and answering matters.
 */
#include "platform/host/HeadlessHost.h"

#include "platform/base/Clock.h"
#include "platform/graphics/Image.h"
#include "platform/services/ImagePicker.h"
#include "platform/services/MailComposer.h"
#include "platform/services/PeoplePicker.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;
using platform::host::HeadlessHost;

namespace {

class PickerApp : public ui::Application {
public:
    bool didFinishLaunching(ui::Window& window) override
    {
        screen = ui::ViewController::create();
        date = ui::DatePicker::create({ 0, 200, 320, 216 });
        // The time picked below, 09:10, lies on this five-minute step.
        date->setMinuteInterval(5);
        date->onValueChanged = [this] { ++dateChanges; };
        screen->view()->addSubview(date);
        window.setRootViewController(screen);
        return true;
    }
    std::shared_ptr<ui::ViewController> screen;
    std::shared_ptr<ui::DatePicker> date;
    int dateChanges = 0;
};

// An answer without "ok" counts as a failure, since the absent key reads as null and null is not
// true.
bool ok(const std::string& answer)
{
    return json::parse(answer)["ok"] == true;
}

// Gives empty text for an answer without an error, so a search in it simply finds nothing.
std::string error(const std::string& answer)
{
    return json::parse(answer).value("error", "");
}

class PickerCommandsTest : public ::testing::Test {
protected:
    velnor::test::TempHome home;
    std::shared_ptr<PickerApp> app = std::make_shared<PickerApp>();
};

}

TEST_F(PickerCommandsTest, PickPhotoAnswersTheOpenImagePicker)
{
    HeadlessHost host(app);
    auto photo = home.path() / "baby.png";
    ASSERT_TRUE(platform::Image::create(8, 6)->writePNG(photo));
    EXPECT_NE(error(host.execute("pick-photo " + photo.string())).find("no image picker is open"), std::string::npos);

    std::shared_ptr<platform::Image> picked;
    int cancels = 0;
    auto& picker = *host.services().imagePicker();
    // Each answer closes the picker, so it is opened again for the cancel case. The ASSERT inside
    // leaves this lambda alone, not the whole test.
    auto present = [&] {
        ASSERT_TRUE(picker.present(
            platform::ImagePicker::Source::PhotoLibrary, [&](const platform::ImagePicker::Pick& p) { picked = p.image; }, [&] { ++cancels; }));
    };
    present();
    // A file that is no photo is refused and the picker stays open.
    EXPECT_FALSE(ok(host.execute("pick-photo " + (home.path() / "none.jpg").string())));
    EXPECT_TRUE(picker.isPresented());
    EXPECT_TRUE(ok(host.execute("pick-photo " + photo.string())));
    // Stops the test here when no image arrived, as the next line dereferences it.
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->pixelWidth(), 8);

    present();
    EXPECT_TRUE(ok(host.execute("pick-photo cancel")));
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(picker.isPresented());

    EXPECT_TRUE(ok(host.execute("camera on")));
    EXPECT_TRUE(picker.isSourceTypeAvailable(platform::ImagePicker::Source::Camera));
    EXPECT_TRUE(ok(host.execute("camera off")));
    EXPECT_FALSE(picker.isSourceTypeAvailable(platform::ImagePicker::Source::Camera));
}

TEST_F(PickerCommandsTest, PickContactAndMailAnswerTheirOpenPanels)
{
    HeadlessHost host(app);
    // Even cancel is an error while no panel is open.
    EXPECT_FALSE(ok(host.execute("pick-contact cancel")));

    platform::PeoplePicker::Pick contact;
    host.services().peoplePicker()->present([&](const platform::PeoplePicker::Pick& p) { contact = p; });
    // The quotes make the full name one word, which leaves the number as the second.
    EXPECT_TRUE(ok(host.execute("pick-contact \"王 小明\" 13800138000")));
    EXPECT_EQ(contact.name, "王 小明");
    EXPECT_EQ(contact.phone, "13800138000");

    // Empty until the callback runs, so a result that never came cannot pass for Cancelled.
    std::optional<platform::MailResult> mailed;
    host.services().mail()->present({ "分享", "<p>hi</p>", true, { "a@example.com" } },
        [&](platform::MailResult result, const std::string&) { mailed = result; });
    EXPECT_TRUE(ok(host.execute("mail cancelled")));
    // The loop is run before the result is read, so a callback that was queued gets its turn.
    host.runUntilIdle();
    EXPECT_EQ(mailed, platform::MailResult::Cancelled);
}

TEST_F(PickerCommandsTest, PickDateAndPickRowSetTheVisiblePickersAsAPersonWould)
{
    // Set before the first local time is worked out: the start time, the command and the expected
    // date must all be read in the same zone.
    setenv("TZ", "Asia/Shanghai", 1);
    HeadlessHost host(app, platform::Clock::fromLocal(2011, 6, 10, 8, 0));
    EXPECT_TRUE(ok(host.execute("pick-date 2011-06-12 09:10")));
    EXPECT_EQ(app->date->date(), platform::Clock::fromLocal(2011, 6, 12, 9, 10));
    // One command sets day and time together and reports a single change.
    EXPECT_EQ(app->dateChanges, 1);
    // A date picker does not count as a picker view, although it is the one thing on the screen.
    EXPECT_NE(error(host.execute("pick-row 0")).find("no picker view"), std::string::npos);

    // A sheet holding a picker covers the date picker: pick-row reaches the sheet's picker.
    auto sheet = ui::ActionSheet::create("");
    auto rows = ui::PickerView::create({ 0, 44, 320, 216 });
    rows->setRows({ { "一", "二", "三" } });
    int changes = 0;
    rows->onValueChanged = [&] { ++changes; };
    auto content = ui::View::create({ 0, 0, 320, 260 });
    content->addSubview(rows);
    sheet->setContentView(content);
    sheet->showInView(app->screen->view());
    host.runUntilIdle();
    // Rows count from 0, so 2 is the third and last, "三", and 3 is out of range.
    EXPECT_TRUE(ok(host.execute("pick-row 2")));
    EXPECT_EQ(rows->selectedRow(0), 2);
    EXPECT_EQ(changes, 1);
    EXPECT_NE(error(host.execute("pick-row 3")).find("no row 3"), std::string::npos);
    // The date picker is still on the screen below, but the sheet in front keeps it out of reach,
    // just as it would for a finger.
    EXPECT_NE(error(host.execute("pick-date 2011-06-12")).find("no date picker"), std::string::npos);
    unsetenv("TZ");
}
