/*
 * Checks alerts and action sheets as a window shows them: queueing, layout, the routing of touches
 * and keys, and the reporting of presses. The window shows one panel at a time and brings up the
 * next when the visible one is pressed or dismissed. Tests mostly find a button by its title and
 * tap it, so hit testing takes part as well. A press is reported to a delegate or a callback,
 * while dismiss only closes the panel.
 */
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Alert.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace ui;

// Records presses of alerts and sheets in one list as pairs of tag and button index; the tag tells
// the panels apart.
class Listener : public AlertDelegate, public ActionSheetDelegate {
public:
    void clickedButtonAtIndex(Alert& alert, int index) override { pressed.push_back({ alert.tag(), index }); }
    void clickedButtonAtIndex(ActionSheet& sheet, int index) override { pressed.push_back({ sheet.tag(), index }); }
    std::vector<std::pair<int, int>> pressed;
};

TEST(Alert, AlertsQueueAndReportThePressedIndexToALiveDelegateOnly)
{
    auto window = Window::create();
    auto listener = std::make_shared<Listener>();
    auto first = Alert::create("提示", "这项功能你要注册后才能使用哦!", listener, "取消", { "注册" });
    first->setTag(1);
    auto second = Alert::create("", "登录成功", listener, "好");
    second->setTag(2);
    first->show();
    second->show();
    EXPECT_EQ(window->visibleAlert(), first);
    // The count covers only waiting alerts, so it is 1 for the second and leaves out the visible
    // one.
    EXPECT_EQ(window->queuedAlertCount(), 1u);
    // The cancel title takes index 0 and the others follow, so 注册 is button 1. With tag 1 its
    // press is recorded as { 1, 1 }.
    EXPECT_EQ(first->cancelButtonIndex(), 0);
    EXPECT_EQ(first->buttonTitle(1), "注册");

    // Pressed through the window as a person would: the button with that title.
    ASSERT_TRUE(window->tapView(window->findViewWithText("注册")));
    EXPECT_EQ(listener->pressed, (std::vector<std::pair<int, int>> { { 1, 1 } }));
    // The waiting alert comes up by itself once the first is answered.
    EXPECT_EQ(window->visibleAlert(), second);

    // The delegate is gone before the second alert is answered: nobody is told, nothing breaks.
    std::weak_ptr<Listener> watch = listener;
    listener.reset();
    // Both alerts still exist here and were given the listener, so a strong reference in either
    // would have kept it alive.
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(second->pressButton(0));
    EXPECT_EQ(window->visibleAlert(), nullptr);
    // The press before has closed the alert, so a second one is refused.
    EXPECT_FALSE(second->pressButton(0));
}

TEST(Alert, AVeryLongMessageIsCutSoTheButtonsStayOnScreen)
{
    auto window = Window::create();
    std::string message;
    // 400 times five characters make 2000, far more than a screen 480 high can show.
    for (int i = 0; i < 400; ++i)
        message += "很长的提示";
    auto alert = Alert::create("Zarnet百宝袋", message, {}, "OK");
    alert->show();
    EXPECT_LE(alert->frame().maxY(), 480);
    auto ok = window->findViewWithText("OK");
    ASSERT_NE(ok, nullptr);
    EXPECT_LE(ok->frameInWindow().maxY(), 480);
    EXPECT_TRUE(window->tapView(ok));
    EXPECT_EQ(window->visibleAlert(), nullptr);
}

TEST(Alert, AModalPanelTakesTouchesAwayFromTheScreen)
{
    auto window = Window::create();
    auto alert = Alert::create("提示", "消息", {}, "确定");
    alert->show();
    // This point lies near the bottom left corner. While the alert is up its layer takes the touch
    // even there, and after dismiss the same point belongs to the window's view again.
    auto hit = window->hitTest({ 5, 470 });
    ASSERT_NE(hit, nullptr);
    EXPECT_TRUE(hit->isDescendantOf(*window->alertLayer()));
    alert->dismiss(0);
    EXPECT_EQ(window->hitTest({ 5, 470 }), window->view());
}

TEST(Alert, AnAlertOverTheKeyboardTakesTapsThereAndKeepsKeysFromTheField)
{
    auto window = Window::create();
    auto field = TextField::create({ 10, 40, 200, 30 });
    window->view()->addSubview(field);
    // The field takes focus before the sheet is shown, so that the keyboard is already up when the
    // sheet covers it.
    ASSERT_TRUE(field->becomeFirstResponder());
    auto sheet = ActionSheet::create("", {}, "取消", "", { "短信", "微博" });
    sheet->show();
    auto cancel = window->findViewWithText("取消");
    ASSERT_NE(cancel, nullptr);
    // Guards the test's own premise: a cancel button outside the keyboard's area would make the
    // tap below prove nothing.
    ASSERT_TRUE(window->keyboardRect().contains(cancel->frameInWindow().center()));
    // typeText returns how many characters were taken: 0 under the sheet, 3 once it has closed.
    // The field kept its focus meanwhile, as nothing asks for it again.
    EXPECT_EQ(window->typeText("abc"), 0u);
    EXPECT_EQ(field->text(), "");
    // -1 is no button index, so a callback that never came cannot pass for a press of button 0.
    int pressed = -1;
    sheet->onButton = [&](int i) { pressed = i; };
    EXPECT_TRUE(window->tapView(cancel));
    EXPECT_EQ(pressed, sheet->cancelButtonIndex());
    EXPECT_EQ(window->typeText("abc"), 3u);
}

TEST(Alert, AnActionSheetHoldsAToolbarAndAPicker)
{
    auto window = Window::create();
    auto listener = std::make_shared<Listener>();
    auto sheet = ActionSheet::create("", listener);
    auto content = View::create({ 0, 0, 320, 260 });
    auto picker = PickerView::create({ 0, 44, 320, 216 });
    picker->setRows({ { "男", "女" } });
    // The row comes first, then the component. Starting on row 1 makes the later pick of row 0 a
    // real change.
    picker->selectRow(1, 0);
    int done = 0;
    auto toolbar = Toolbar::create();
    toolbar->setBarStyle(BarStyle::Black);
    // The sheet holds the content view, that view the toolbar, and the toolbar its actions. A
    // strong capture of the sheet would close the ring, and none of them would be freed.
    std::weak_ptr<ActionSheet> weakSheet = sheet;
    toolbar->setItems({ ToolbarItem::button("Cancel", [weakSheet] { if (auto s = weakSheet.lock()) s->dismiss(0); }),
        ToolbarItem::flexibleSpace(),
        ToolbarItem::button("Done", [&done, weakSheet] { ++done; if (auto s = weakSheet.lock()) s->dismiss(1); }) });
    content->addSubview(toolbar);
    content->addSubview(picker);
    sheet->setContentView(content);
    sheet->showInView(window->view());
    EXPECT_EQ(window->visibleAlert(), sheet);
    // The content is 260 high and stands at the foot of the screen: 480 - 260 = 220.
    EXPECT_EQ(sheet->frame(), (Rect { 0, 220, 320, 260 }));
    // "Done" sits at the right edge, "Cancel" at the left.
    auto doneButton = window->findViewWithText("Done");
    ASSERT_NE(doneButton, nullptr);
    EXPECT_GT(doneButton->frameInWindow().x, 200);
    EXPECT_LT(window->findViewWithText("Cancel")->frameInWindow().x, 20);
    EXPECT_TRUE(picker->pickRow(0));
    EXPECT_TRUE(window->tapView(doneButton));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(picker->selectedRow(0), 0);
    EXPECT_EQ(window->visibleAlert(), nullptr);
    // Dismissing is not a button press: the delegate heard nothing.
    EXPECT_TRUE(listener->pressed.empty());
}

}
