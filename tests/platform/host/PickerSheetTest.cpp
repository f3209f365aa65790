/*
 * Drives date and row sheets through a headless host: a test builds a sheet, shows it and sends
 * the host text commands such as "pick-date" or "tap-text", whose JSON replies tell whether they
 * worked. The outcome comes back through the sheet's onDone and onCancel callbacks, which write
 * into locals of the test. The loop runs until idle after a show, before the first command is
 * sent.
 */
#include "platform/host/HeadlessHost.h"

#include "platform/base/Clock.h"
#include "platform/ui/Application.h"
#include "platform/ui/PickerSheet.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

using nlohmann::json;
using platform::host::HeadlessHost;

namespace {

class SheetApp : public ui::Application {
public:
    bool didFinishLaunching(ui::Window& window) override
    {
        screen = ui::ViewController::create();
        window.setRootViewController(screen);
        return true;
    }
    std::shared_ptr<ui::ViewController> screen;
};

// Boils the JSON reply down to one string: "ok", or the error text, or "?" when a failed reply
// carries no error. Tests compare it whole or search it for a phrase.
std::string answer(HeadlessHost& host, const std::string& command)
{
    json a = json::parse(host.execute(command));
    return a["ok"] == true ? "ok" : a.value("error", "?");
}

class PickerSheetTest : public ::testing::Test {
protected:
    // Runs before the test body, so the zone is already fixed when the body builds its local dates
    // and they don't depend on the machine.
    void SetUp() override { setenv("TZ", "Asia/Shanghai", 1); }
    void TearDown() override { unsetenv("TZ"); }
    velnor::test::TempHome home;
    std::shared_ptr<SheetApp> app = std::make_shared<SheetApp>();
};

}

TEST_F(PickerSheetTest, ADateSheetHandsThePickedDateOverOnDoneOnlyAndGoesEitherWay)
{
    HeadlessHost host(app, platform::Clock::fromLocal(2011, 6, 10, 8, 0));
    struct Case {
        ui::DatePickerMode mode;
        const char* pick;
        const char* button;
        double picked; // 0: onDone must not run
    } cases[] = {
        { ui::DatePickerMode::Date, "pick-date 2011-06-01", "Done", platform::Clock::fromLocal(2011, 6, 1) },
        { ui::DatePickerMode::DateAndTime, "pick-date 2011-06-12 09:10", "Done", platform::Clock::fromLocal(2011, 6, 12, 9, 10) },
        { ui::DatePickerMode::DateAndTime, "pick-date 2011-06-12 09:10", "Cancel", 0 },
    };
    for (const Case& c : cases) {
        auto sheet = ui::PickerSheet::forDate(c.mode, platform::Clock::fromLocal(2011, 6, 10, 8, 0));
        // The picked 09:10 lies on a five-minute step, so it can come back exactly as it was sent.
        sheet->datePicker()->setMinuteInterval(5);
        double picked = 0;
        int cancels = 0;
        sheet->onDone = [&](ui::PickerSheet& s) { picked = s.date(); };
        sheet->onCancel = [&] { ++cancels; };
        sheet->show();
        // Taken before the reset so that the test can watch the sheet's lifetime without
        // prolonging it.
        std::weak_ptr<ui::PickerSheet> weak = sheet;
        sheet.reset(); // the sheet keeps itself while shown
        host.runUntilIdle();
        EXPECT_EQ(answer(host, c.pick), "ok");
        EXPECT_EQ(picked, 0) << "turning the wheels tells nobody before Done";
        EXPECT_EQ(answer(host, std::string("tap-text ") + c.button), "ok");
        host.runUntilIdle();
        EXPECT_EQ(picked, c.picked) << c.pick << " " << c.button;
        // One button runs one callback: the Cancel case has picked 0 and expects one cancel, the
        // Done cases expect none.
        EXPECT_EQ(cancels, c.picked == 0 ? 1 : 0);
        EXPECT_TRUE(weak.expired()) << "the sheet is gone after " << c.button;
        // The same kind of command that worked above must now fail, which shows the picker has
        // left the screen with its sheet.
        EXPECT_NE(answer(host, "pick-date 2011-06-01").find("no date picker"), std::string::npos);
    }
}

TEST_F(PickerSheetTest, ARowSheetPreselectsItsRowKeptToTheListAndHandsOverTheRowPicked)
{
    HeadlessHost host(app);
    struct Case {
        int preselected;
        int expectedSelection;
    } cases[] = { { 1, 1 }, { 7, 1 }, { -3, 0 } };
    for (const Case& c : cases) {
        auto sheet = ui::PickerSheet::forRows({ "男", "女" }, c.preselected);
        EXPECT_EQ(sheet->selectedRow(), c.expectedSelection);
        EXPECT_EQ(sheet->pickerView()->numberOfComponents(), 1);
    }

    auto sheet = ui::PickerSheet::forRows({ "男", "女" }, 0);
    std::string picked;
    sheet->onDone = [&](ui::PickerSheet& s) { picked = s.selectedText(); };
    sheet->show();
    host.runUntilIdle();
    EXPECT_EQ(answer(host, "pick-row 1"), "ok");
    // Rows count from zero, so 2 is one past the end. The refused pick leaves row 1 chosen, and
    // that is what Done hands over.
    EXPECT_NE(answer(host, "pick-row 2").find("no row 2"), std::string::npos);
    EXPECT_EQ(answer(host, "tap-text Done"), "ok");
    EXPECT_EQ(picked, "女");
    // This test keeps its own reference to the sheet, so it can still question it after Done.
    EXPECT_FALSE(sheet->isVisible());
    // Done on a sheet no longer shown does nothing.
    picked.clear();
    sheet->done();
    EXPECT_TRUE(picked.empty());
}
