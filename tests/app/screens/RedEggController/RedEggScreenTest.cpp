/*
 * Drives the red egg announcement screen through taps, typing and picker events, without starting
 * a backend. The tests cover the text editor and its stored value, the photo frame, the navigation
 * bar after tab actions, the camera alert and the recipient list. State is read back from the live
 * screen objects and the user defaults after the host's clock has been advanced past the
 * transitions.
 */
#include "tests/app/screens/RedEggController/RedEggFixture.h"

#include "app/screens/RedEggController/contactsController.h"
#include "app/screens/RedEggController/eggTextController.h"

#include "platform/base/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextView.h"

using velnor::test::RedEggFixture;

namespace {

class RedEggScreen : public RedEggFixture {
protected:
    void openEditor()
    {
        ASSERT_TRUE(host().tapTag(Tools_RedEgg::textButTag));
        host().advance(1);
        ASSERT_EQ(stack().back(), "eggTextController");
    }

    // The picker sits inside a navigation controller that the announcement presents. The casts
    // turn an absent or different screen into a null pointer, which callers must check.
    std::shared_ptr<contactsController> recipients()
    {
        auto presented = screen()->presentedViewController();
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(presented);
        return nav ? std::dynamic_pointer_cast<contactsController>(nav->topViewController()) : nullptr;
    }
};

TEST_F(RedEggScreen, TheEditorKeepsOnlyAConfirmedTextAndBackShowsTheStoredOne)
{
    openRedEgg();
    EXPECT_EQ(screen()->textView()->text(), "") << "empty on opening, whatever is stored";

    openEditor();
    // An empty string means a text field has the focus and holds nothing; nullopt would not match.
    EXPECT_EQ(host().focusedText(), std::optional<std::string>(""));
    ASSERT_TRUE(host().type("宝宝出生啦"));
    ASSERT_TRUE(host().tapPicture("btnDone_Settings.png"));
    host().advance(1);
    EXPECT_EQ(screen()->textView()->text(), "宝宝出生啦");
    EXPECT_FALSE(screen()->busy());

    openEditor();
    EXPECT_EQ(host().focusedText(), std::optional<std::string>("宝宝出生啦"));
    // Typed but not confirmed: leaving by the back button must change neither the shown text nor
    // the stored one.
    ASSERT_TRUE(host().type("，没存"));
    ASSERT_TRUE(host().tapPicture("btnBack_Settings.png"));
    host().advance(1);
    EXPECT_EQ(screen()->textView()->text(), "宝宝出生啦");
    EXPECT_EQ(eggTextController::storedText(), "宝宝出生啦");
    EXPECT_EQ(stack().back(), "Tools_RedEgg");
}

TEST_F(RedEggScreen, AStoredTextThatIsNotTextCountsAsMissing)
{
    // A proper value is an array whose first element is a string. These miss it in four ways: a
    // number, a bare string, an array holding a boolean, and an empty array.
    const platform::PropertyList notText[] = {
        platform::PropertyList(std::int64_t(5)),
        platform::PropertyList("a bare string, not a list"),
        platform::PropertyList(platform::PropertyList::Array { platform::PropertyList(true) }),
        platform::PropertyList(platform::PropertyList::Array {}),
    };
    for (const auto& value : notText) {
        platform::UserDefaults::standard().setObject(eggTextController::defaultsKey, value);
        // This read also repairs the defaults, so it has to come before the stored object is
        // fetched below, which must then be an array with one empty string.
        EXPECT_EQ(eggTextController::storedText(), "");
        const auto stored = platform::UserDefaults::standard().objectForKey(eggTextController::defaultsKey);
        ASSERT_TRUE(stored);
        EXPECT_EQ(*stored, platform::PropertyList(platform::PropertyList::Array { platform::PropertyList("") }));
    }
}

TEST_F(RedEggScreen, ThePhotoFrameFollowsTheUprightShapeAndACancelKeepsThePhoto)
{
    openRedEgg();
    pickPhoto(landscapePhoto());
    // The landscape frame is 326 by 220 around the centre (157, 150): -6 + 163 and 40 + 110. The
    // portrait frame in the send tests swaps the sides around the same centre.
    EXPECT_EQ(screen()->babyView()->frame(), (ui::Rect { -6, 40, 326, 220 }));
    auto landscape = screen()->photo();

    // The screen stays busy while the picker is open; cancelling must clear that, or the flag
    // would outlive the picker.
    tapTab(0);
    EXPECT_TRUE(screen()->busy());
    ASSERT_TRUE(host().events().cancelPhotoPicker());
    EXPECT_FALSE(screen()->busy());
    EXPECT_EQ(screen()->photo(), landscape);
    EXPECT_EQ(screen()->modelView()->frame(), (ui::Rect { 0, 0, 320, 367 }));
}

TEST_F(RedEggScreen, EveryTabActionEndsWithTheNavigationBarAndItsBackButton)
{
    openRedEgg();
    auto nav = screen()->navigationController();
    ASSERT_TRUE(nav);
    struct Step {
        const char* what;
        std::function<void()> act;
    };
    // The steps run in order on one screen, so each begins with what the previous one left. An
    // ASSERT inside a lambda returns from that lambda alone: the loop goes on and the checks after
    // the step still run.
    const Step steps[] = {
        { "photo picked", [&] { pickPhoto(landscapePhoto()); } },
        { "picker cancelled", [&] { tapTab(0); ASSERT_TRUE(host().events().cancelPhotoPicker()); } },
        { "share menu cancelled", [&] { tapTab(2); ASSERT_TRUE(host().alertPressText("Cancel")); } },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        host().advance(1);
        EXPECT_FALSE(nav->isNavigationBarHidden());
    }
    // Pressed after all the steps, to show that the back button still leaves the screen and is not
    // merely drawn.
    ASSERT_TRUE(host().tapPicture("return_bt.png"));
    host().advance(1);
    EXPECT_NE(host().top().stack.back(), "Tools_RedEgg");
}

TEST_F(RedEggScreen, WithoutACameraTheCameraTabExplains)
{
    openRedEgg();
    tapTab(1);
    auto alert = host().alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "拍照提示");
    EXPECT_EQ(alert->message, "您的摄像头不存在或者不能正常工作！");
    EXPECT_EQ(alert->buttons, std::vector<std::string> { "确定" });
    // The alert replaces the camera, so no picker is open that could clear a busy flag later.
    EXPECT_FALSE(screen()->busy());
}

TEST_F(RedEggScreen, ARecipientNumberTooShortIsRefusedAtThePickWithAnAlert)
{
    openRedEgg();
    openRecipients();
    addContact("李红", "139 1234 5678");
    addContact("客服", "1-2");
    auto alert = host().alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "提示");
    // "1-2" comes down to two digits, too few for a number. The alert quotes it as the contact
    // holds it, so the user can recognise the entry.
    EXPECT_NE(alert->message.find("1-2"), std::string::npos) << alert->message;
    ASSERT_TRUE(host().alertPress(0));
    // The same contact again replaces its number; the list keeps one row each.
    addContact("李红", "138-0013-8000");
    // Fetched once and used to the end: the picker stays open through all the picks below.
    auto list = recipients();
    ASSERT_TRUE(list);
    // One row proves two things: the short number was not added, and the second pick of the same
    // name replaced 13912345678.
    EXPECT_EQ(list->selectedPerson()->recipients(), (std::vector<RecipientList::Recipient> { { "李红", "13800138000" } }));

    // Another contact with a listed number: the listed recipient stays, and the person is told.
    addContact("李妈妈", "138 0013 8000");
    alert = host().alert();
    ASSERT_TRUE(alert);
    // The message gives the cleaned number and the name already listed with it, not the name just
    // picked.
    EXPECT_EQ(alert->message, "号码13800138000已在收件人中（李红），没有重复添加。");
    ASSERT_TRUE(host().alertPress(0));
    EXPECT_EQ(list->selectedPerson()->recipients(), (std::vector<RecipientList::Recipient> { { "李红", "13800138000" } }));

    // A swipe on the row offers its deletion, which removes the recipient.
    addContact("王小明", "13912345678");
    // A leftward swipe at the height of the first row, so 李红 goes and 王小明 remains.
    ASSERT_TRUE(host().swipe(280, 86, 60, 86));
    ASSERT_TRUE(host().tapText("删除"));
    EXPECT_EQ(list->selectedPerson()->recipients(), (std::vector<RecipientList::Recipient> { { "王小明", "13912345678" } }));
}

}
