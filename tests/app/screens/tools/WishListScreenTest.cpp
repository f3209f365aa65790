/*
 * Plays through the wish list pages, from quantities and custom names to the message and the
 * recipients, and compares the screen with the rows stored locally and on the backend. The
 * fixture's helpers carry out one step at a time and depend on the page that is open, so they
 * follow the pages: openWishList, the gift editors, writeMessage, addContact, then the send tap.
 * Tests that need the backend start it before openWishList. A list has 21 slots, five fixed gifts
 * and then the custom ones, stored as strings joined with commas or bars, which the expected rows
 * spell out.
 */
#include "tests/app/screens/shell/AppHarness.h"

#include "app/screens/account/LoginView.h"
#include "app/screens/shell/QuovisLogic.h"
#include "app/screens/tools/RecipientTable.h"
#include "app/screens/tools/WishList.h"
#include "app/screens/tools/giftContracts.h"
#include "app/screens/tools/giftDescription.h"
#include "app/screens/tools/giftMsgView.h"
#include "app/screens/tools/giftNumView.h"

#include "platform/base/Text.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"

#include "tests/support/BackendProcess.h"
#include "tests/support/BackendRows.h"

using velnor::test::AppHarness;
using velnor::test::BackendProcess;
using velnor::test::backendRows;
using Rows = std::vector<std::vector<std::string>>;

namespace {

constexpr const char* email = "mama@example.cn";
constexpr const char* password = "gift-secret-5";
const std::string noMore(15, '|'); // the 15 empty names after slot 6 of 21

// ",0" n times: the untouched quantities or marks at the end of a list.
std::string zeros(std::size_t n)
{
    // The text starts with a comma, so it must follow at least one value: "0,0,5,0,0,3" +
    // zeros(15) makes 6 + 15 = 21 entries.
    std::string text;
    for (std::size_t i = 0; i < n; ++i)
        text += ",0";
    return text;
}

// A level-4 user on the wish list ("小宝" is the baby's nickname unless told otherwise).
class WishListScreen : public AppHarness {
protected:
    // Kept out of the constructor so that tests which stay on the device need no server. It
    // registers the same email that openWishList stores in the profile.
    void startBackend()
    {
        m_backend = std::make_unique<BackendProcess>();
        useServers(m_backend->accountBase(), m_backend->dataBase());
        ASSERT_EQ(m_backend->registerAccount(email, password, "小红"), 1);
    }

    void openWishList(const std::string& babyNickname = "小宝")
    {
        // The profile comes first because the UPDATE needs its User row, and both come before
        // launch() so that the program starts with them.
        storeProfile(4, 0, email);
        sql("UPDATE User SET bNickname = '" + babyNickname + "'");
        launch();
        ASSERT_TRUE(host().tapPicture("gift_bt1.png"));
        ASSERT_EQ(stack().back(), "WishList");
    }

    std::shared_ptr<WishList> screen()
    {
        return std::dynamic_pointer_cast<WishList>(shell().topViewController());
    }

    std::string barTitle() { return screen()->title(); }

    // Scrolls the gift rows so that `view` shows, then taps it.
    void tapRowControl(const std::shared_ptr<ui::View>& view)
    {
        auto rows = screen()->scrollView();
        // Leaves the control 100 points below the top of the scroll area, but never scrolls above
        // the start: y = 350 gives offset 250, y = 40 gives 0.
        rows->setContentOffset({ 0, std::max(0.0, view->frame().y - 100) });
        ASSERT_TRUE(host().window().tapView(view));
        host().runUntilIdle();
    }

    void enterQuantity(std::size_t slot, const std::string& typed)
    {
        // `slot` counts from 0 over all gifts, so 2 is the third one. An empty `typed` confirms
        // the field without typing, which stores quantity 0.
        tapRowControl(screen()->numButArr()[slot]);
        ASSERT_EQ(barTitle(), "礼物数量");
        if (!typed.empty()) {
            ASSERT_TRUE(host().type(typed));
        }
        ASSERT_TRUE(host().tapPicture("next_bt.png"));
    }

    void nameCustomGift(std::size_t k, const std::string& name)
    {
        // `k` counts the custom gifts only. They follow the five fixed ones, so k = 0 is slot 5 in
        // label() and enterQuantity().
        tapRowControl(screen()->customButArr()[k]);
        // While a name is being edited the screen reports that field's index; after Return it goes
        // back to -1.
        ASSERT_EQ(screen()->nameFieldLocked(), static_cast<int>(k));
        ASSERT_TRUE(host().type(name));
        ASSERT_TRUE(host().pressReturn());
    }

    std::string label(std::size_t slot) { return screen()->numLblArr()[slot]->text(); }
    std::string selectPicture(std::size_t slot) { return screen()->selectButArr()[slot]->displayedPicture(); }

    // Next into the message, the message, Next into the recipients.
    void writeMessage(const std::string& message)
    {
        // Must start on the gift page. The title checks make sure that the text goes into the
        // message and that the recipients page is open at the end.
        ASSERT_TRUE(host().tapPicture("next_bt.png"));
        ASSERT_EQ(barTitle(), "写信息");
        ASSERT_TRUE(host().type(message));
        ASSERT_TRUE(host().tapPicture("next_bt.png"));
        ASSERT_EQ(barTitle(), "联系人");
    }

    void addContact(const std::string& name, const std::string& phone)
    {
        ASSERT_TRUE(host().tapPicture("bt_add.png"));
        // Answers the contact picker that the add button has just opened.
        ASSERT_TRUE(host().events().pickContact(name, phone));
    }

    Rows localRow()
    {
        // Tests pick single columns by position: 0 is the index list, 2 the quantities, 5 the
        // message and 6 the phone numbers.
        return rows("SELECT ItemsIndex, ItemsName, ItemsQty, ItemsSelection, ItemsDescription, MsgText, PhoneNumbers, UserID, NickName FROM WishList");
    }

    Rows serverRows()
    {
        // Reads the backend's own data directory, so startBackend() must have run. The nickname
        // comes first here and last in localRow().
        return backendRows(m_backend->dataDir(),
            "SELECT Nickname, ItemsIndex, ItemsName, ItemsQty, ItemsSelection, ItemsDescription, MsgText, PhoneNumbers FROM wish_list");
    }

    std::unique_ptr<BackendProcess> m_backend;
};

TEST_F(WishListScreen, QuantitiesACustomGiftAndADescriptionAreSavedAndTheButtonsShowWhatIsSaved)
{
    openWishList();
    EXPECT_EQ(barTitle(), "礼物愿望");
    // Only the five fixed gifts have a selection button, hence the limit.
    for (std::size_t t = 0; t < 5; ++t)
        EXPECT_EQ(selectPicture(t), "egg_w.png") << t;

    // Quantity 5 for slot 3 shows at once; its mark waits for the next redraw.
    ASSERT_NO_FATAL_FAILURE(enterQuantity(2, "5"));
    EXPECT_EQ(label(2), "5");
    EXPECT_EQ(selectPicture(2), "egg_w.png");
    EXPECT_EQ(barTitle(), "礼物愿望");

    // A custom slot takes a quantity only once it has a name; a gift with none cannot be wanted.
    tapRowControl(screen()->numButArr()[6]);
    EXPECT_EQ(alertMessage(), "请先输入您需要的礼物！");
    ASSERT_TRUE(host().alertPress(0));
    EXPECT_FALSE(screen()->numView());
    tapRowControl(screen()->selectButArr()[0]);
    EXPECT_EQ(alertMessage(), "请先确定您需要的礼物数量！");
    ASSERT_TRUE(host().alertPress(0));

    // Naming slot 6 gives it quantity 1; the redraw that follows marks slot 3 and its button shows it.
    ASSERT_NO_FATAL_FAILURE(nameCustomGift(0, "积木"));
    EXPECT_EQ(screen()->nameFieldLocked(), -1);
    EXPECT_EQ(screen()->scrollView()->frame(), (ui::Rect { 0, 63, 320, 304 }));
    EXPECT_EQ(label(5), "1");
    EXPECT_EQ(selectPicture(2), "egg_r.png");
    // Custom slot 6 is wanted by its quantity (it has no selection button).
    ASSERT_NO_FATAL_FAILURE(enterQuantity(5, "3"));

    // The description of slot 1 takes no "|".
    tapRowControl(screen()->writeButArr()[0]);
    EXPECT_EQ(barTitle(), "礼物描述");
    ASSERT_TRUE(host().focusTag(giftDescription::textViewTag));
    // Descriptions are stored in one string with "|" between slots, so a bar inside a text would
    // shift all the slots after it. The typed bar is dropped and the text is saved as 不锈钢碗.
    ASSERT_TRUE(host().type("不锈钢|碗"));
    ASSERT_TRUE(host().tapPicture("next_bt.png"));
    EXPECT_EQ(screen()->writeButArr()[0]->displayedPicture(), "gift_4.png");
    EXPECT_EQ(screen()->writeButArr()[1]->displayedPicture(), "gift_5.png");

    tapRowControl(host().window().findViewWithPicture("gift_bc.png"));
    EXPECT_EQ(alertMessage(), "礼物愿望清单保存成功");
    // Quantities 5 and 3 and their marks sit in places 3 and 6. A plain save leaves the index
    // column at 1 to 15, while a send writes 1 to 21, as the sending test shows.
    EXPECT_EQ(localRow(),
        (Rows { { "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", "餐具|浴具|寝具|玩具|衣物|积木" + noMore, "0,0,5,0,0,3" + zeros(15),
            "0,0,1,0,0,1" + zeros(15), "不锈钢碗" + std::string(20, '|'), "", "", email, "小宝" } }));
}

TEST_F(WishListScreen, TheEditorsTakeOnlyWhatTheStoredListsCanHold)
{
    openWishList();
    // Two digits at most, nothing else; an empty field confirms quantity 0.
    tapRowControl(screen()->numButArr()[1]);
    // The comma and the letter are refused, and the 3 would be a third digit, so 12 remains.
    ASSERT_TRUE(host().type("1,2x3"));
    EXPECT_EQ(screen()->numView()->field()->text(), "12");
    ASSERT_TRUE(host().tapPicture("next_bt.png"));
    EXPECT_EQ(label(1), "12");
    tapRowControl(screen()->selectButArr()[1]);
    EXPECT_EQ(selectPicture(1), "egg_r.png");
    // Quantity 0 also clears the mark set just before, since a gift with no quantity cannot be
    // wanted.
    ASSERT_NO_FATAL_FAILURE(enterQuantity(1, ""));
    EXPECT_EQ(label(1), "");
    EXPECT_EQ(selectPicture(1), "egg_w.png");
    EXPECT_EQ(screen()->gifts().giftNumArr()[1], "0");

    // A name: at most 20 characters and no "|" (focus-tag finds the field, whose tag a quantity
    // button and label share).
    ASSERT_TRUE(host().focusTag(3));
    ASSERT_TRUE(host().type("小|推车"));
    // The first three characters are 小推车 after the bar is dropped, so 17 of the 30 letters fit
    // into the limit of 20. The limit counts characters, not bytes.
    ASSERT_TRUE(host().type(std::string(30, 'a')));
    const auto typed = screen()->customTextFieldArr()[3]->text();
    EXPECT_EQ(typed, "小推车" + std::string(17, 'a'));
    ASSERT_TRUE(host().pressReturn());
    // Custom field 3 is slot 5 + 3 = 8 in the full list.
    EXPECT_EQ(screen()->gifts().name(8), typed);

    // The message: at most 25 characters of the result, deletions always.
    ASSERT_TRUE(host().tapPicture("next_bt.png"));
    // The text has 28 characters and the last three are cut. Deleting three more leaves 22, and
    // the new character makes 23, which is within the limit.
    ASSERT_TRUE(host().type("宝宝满月啦，欢迎亲朋好友来看看我们家的小宝贝哦！谢谢大家"));
    EXPECT_EQ(platform::text::length(screen()->msgView()->text()), 25u);
    ASSERT_TRUE(host().deleteBackward(3));
    ASSERT_TRUE(host().type("呀"));
    EXPECT_EQ(screen()->msgView()->text(), "宝宝满月啦，欢迎亲朋好友来看看我们家的小宝贝呀");
    // Back drops the edit.
    ASSERT_TRUE(host().tapPicture("return_bt.png"));
    EXPECT_EQ(barTitle(), "礼物愿望");
    EXPECT_EQ(screen()->gifts().msgText(), "");
}

TEST_F(WishListScreen, AMessageAndTwoContactsAreSentWithTheirNumbersAndStoredLocally)
{
    ASSERT_NO_FATAL_FAILURE(startBackend());
    openWishList();
    ASSERT_NO_FATAL_FAILURE(nameCustomGift(1, "学步车"));
    ASSERT_NO_FATAL_FAILURE(writeMessage("宝宝满月啦"));
    ASSERT_NO_FATAL_FAILURE(addContact("王小明", "138 0013 8000"));
    // Back and forth again: every visit to the recipients starts with none.
    ASSERT_TRUE(host().tapPicture("return_bt.png"));
    EXPECT_EQ(barTitle(), "礼物愿望");
    EXPECT_FALSE(screen()->contractsView());
    ASSERT_TRUE(host().tapPicture("next_bt.png"));
    EXPECT_EQ(screen()->msgView()->text(), "宝宝满月啦");
    ASSERT_TRUE(host().tapPicture("next_bt.png"));
    EXPECT_TRUE(screen()->gifts().recipients()->empty());

    // The same contact once, with the newer number; a value with no digits is refused.
    ASSERT_NO_FATAL_FAILURE(addContact("外婆", "+86 139-1234-5678"));
    ASSERT_NO_FATAL_FAILURE(addContact("舅舅", "(010) 6552-1234"));
    ASSERT_NO_FATAL_FAILURE(addContact("外婆", "+86 139-0000-1111"));
    ASSERT_NO_FATAL_FAILURE(addContact("没有号码", "无"));
    EXPECT_EQ(alertMessage(), RecipientList::refusalText("无"));
    ASSERT_TRUE(host().alertPress(0));
    ASSERT_NO_FATAL_FAILURE(addContact("表姐", "13700000000"));
    // Five contacts were offered: one replaced an earlier entry and one was refused, which leaves
    // three rows.
    EXPECT_EQ(screen()->contractsView()->table()->tableView()->numberOfRows(0), 3);
    // A swipe removes a row.
    ASSERT_TRUE(host().swipe(280, 176, 60, 176));
    ASSERT_TRUE(host().tapText("删除"));
    // The replaced contact keeps its first place in the order and only its number changes.
    EXPECT_EQ(screen()->gifts().recipients()->joinedNumbers(), "8613900001111;01065521234");
    EXPECT_EQ(barTitle(), "联系人");

    // The send blocks the main thread: the screen is drawn once first, showing the spinner.
    int draws = 0;
    bool waitingDrawn = false;
    // The handler runs at each draw and records whether the spinner turns and input is locked at
    // that moment. After the send both are over, so a check made then could not see them.
    host().window().setDisplayHandler([&] {
        ++draws;
        auto spinner = screen()->contractsView()->spinner();
        waitingDrawn = spinner && spinner->isAnimating() && !host().window().isUserInteractionEnabled();
    });
    ASSERT_TRUE(host().tapPicture("mms_send.png"));
    EXPECT_EQ(draws, 1);
    EXPECT_TRUE(waitingDrawn);
    EXPECT_EQ(alertMessage(), "发送成功！");
    EXPECT_TRUE(host().window().isUserInteractionEnabled());
    EXPECT_EQ(barTitle(), "礼物愿望");
    EXPECT_FALSE(screen()->contractsView());
    EXPECT_FALSE(screen()->msgView());
    // Five names, an empty sixth, the seventh, then 14 empty ones: 6 + 14 = 20 bars for 21 slots.
    const std::string names = "餐具|浴具|寝具|玩具|衣物||学步车" + std::string(14, '|');
    const std::string index = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21";
    // Naming the seventh gift was enough to give it quantity 1 and its mark, with no tap on its
    // quantity button.
    EXPECT_EQ(serverRows(),
        (Rows { { "小宝", index, names, "0,0,0,0,0,0,1" + zeros(14), "0,0,0,0,0,0,1" + zeros(14), std::string(20, '|'),
            "宝宝满月啦", "8613900001111;01065521234" } }));
    EXPECT_EQ(localRow()[0][6], "8613900001111;01065521234");
    EXPECT_EQ(localRow()[0][0], index);
}

TEST_F(WishListScreen, ASendWithNothingWantedOrNoBabyNicknameSaysTheListIsIncompleteAndSendsNothing)
{
    ASSERT_NO_FATAL_FAILURE(startBackend());
    // Each case leaves out one thing only, while the message and the recipient are filled in for
    // both, so the refusal can come only from the part that is absent.
    const struct {
        const char* what;
        const char* nickname;
        bool wantGift;
    } cases[] = {
        { "nothing wanted", "小宝", false },
        { "no baby nickname", "", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from fresh local data, but the backend is shared by both, so its table
        // must still be empty after the second.
        newSandbox();
        openWishList(c.nickname);
        if (c.wantGift) {
            ASSERT_NO_FATAL_FAILURE(nameCustomGift(0, "积木"));
        }
        ASSERT_NO_FATAL_FAILURE(writeMessage("宝宝满月啦"));
        ASSERT_NO_FATAL_FAILURE(addContact("外婆", "13912345678"));
        ASSERT_TRUE(host().tapPicture("mms_send.png"));
        EXPECT_EQ(alertMessage(), "您所填写的信息不完整，无法上传礼物清单！");
        EXPECT_TRUE(host().window().isUserInteractionEnabled());
        ASSERT_TRUE(host().alertPress(0));
        EXPECT_EQ(barTitle(), "礼物愿望");
        EXPECT_FALSE(screen()->contractsView());
        EXPECT_TRUE(serverRows().empty());
        // The refused send does not keep the message in the local row either.
        EXPECT_EQ(localRow()[0][5], "");
    }
}

TEST_F(WishListScreen, ASaveMakesAMissingRowAndSaysSoWhenTheRowCannotBeWritten)
{
    openWishList();
    auto save = host().window().findViewWithPicture("gift_bc.png");
    // No table, then a table without its row: each is made and the save lands.
    for (const char* loss : { "DROP TABLE WishList", "DELETE FROM WishList" }) {
        SCOPED_TRACE(loss);
        sql(loss);
        ASSERT_NO_FATAL_FAILURE(enterQuantity(4, "2"));
        tapRowControl(save);
        EXPECT_EQ(alertMessage(), "礼物愿望清单保存成功");
        ASSERT_TRUE(host().alertPress(0));
        // Exactly one row: the save made what was lost and did not add a second.
        ASSERT_EQ(localRow().size(), 1u);
        // Ten characters cover the first five quantities with their commas.
        EXPECT_EQ(localRow()[0][2].substr(0, 10), "0,0,0,0,2,");
    }

    // The trigger makes each UPDATE on the table fail while reading still works, so the test can
    // check below that the old quantity 2 is still there and not 7.
    sql("CREATE TRIGGER refuse BEFORE UPDATE ON WishList BEGIN SELECT RAISE(ABORT, 'refused'); END");
    ASSERT_NO_FATAL_FAILURE(enterQuantity(4, "7"));
    tapRowControl(save);
    EXPECT_EQ(alertMessage(), "礼物愿望清单保存失败");
    EXPECT_EQ(localRow()[0][2].substr(0, 10), "0,0,0,0,2,");
}

TEST_F(WishListScreen, LeavingWithBackDiscardsWhatWasNotSavedAndAFirstLoginElsewhereRestoresWhatWasSent)
{
    ASSERT_NO_FATAL_FAILURE(startBackend());
    openWishList();
    // Confirmed in the editor but not saved, so it exists only in the open screen and must be gone
    // when the list is opened again.
    ASSERT_NO_FATAL_FAILURE(enterQuantity(0, "4"));
    ASSERT_TRUE(host().tapPicture("return_bt.png"));
    EXPECT_EQ(stack().back(), "HViewViewController");
    ASSERT_TRUE(host().tapPicture("gift_bt1.png"));
    EXPECT_EQ(label(0), "");

    ASSERT_NO_FATAL_FAILURE(nameCustomGift(2, "摇铃"));
    ASSERT_NO_FATAL_FAILURE(writeMessage("谢谢"));
    ASSERT_NO_FATAL_FAILURE(addContact("外婆", "13912345678"));
    ASSERT_TRUE(host().tapPicture("mms_send.png"));
    ASSERT_EQ(alertMessage(), "发送成功！");

    // The local data is new but the backend keeps running, so whatever the list shows after the
    // login must have come from the server.
    newSandbox();
    launch();
    ASSERT_TRUE(host().tapPicture("login_bt.png"));
    fill(LoginView::emailTag, email);
    fill(LoginView::passwordTag, password);
    ASSERT_TRUE(host().tapTag(LoginView::confirmButtonTag));
    ASSERT_EQ(alertMessage(), "登录成功");
    ASSERT_TRUE(host().alertPress(0));
    host().advance(0.5);
    ASSERT_TRUE(host().settle(20));
    host().runUntilIdle();
    // Opens the list directly instead of by the button on the home screen.
    QuovisLogic::LoadWishViewController();
    ASSERT_TRUE(screen());
    EXPECT_EQ(screen()->customTextFieldArr()[2]->text(), "摇铃");
    // The third custom gift is slot 5 + 2 = 7; its quantity 1 came from naming it and went to the
    // server with the send.
    EXPECT_EQ(label(7), "1");
    EXPECT_EQ(screen()->gifts().msgText(), "谢谢");
    EXPECT_EQ(screen()->gifts().contractArr(), (std::vector<std::string> { "13912345678" }));
}

}
