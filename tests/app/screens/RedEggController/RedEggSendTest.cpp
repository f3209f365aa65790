/*
 * Follows an announcement from the screen to the backend's outbox: pick a photo, write a text,
 * choose recipients, send, then wait for the alert. Results are read in three places, namely the
 * alert, the outbox table and the photo album, and the log is searched for passwords. Further
 * tests cover incomplete input, a screen closed before the answer, a refused account, a blank
 * e-mail and no server.
 */
#include "tests/app/screens/RedEggController/RedEggFixture.h"

#include "app/screens/RedEggController/contactsController.h"
#include "app/model/tools/Photo.h"

#include "platform/base/Text.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextView.h"

using velnor::test::RedEggFixture;

namespace {

class RedEggSend_ : public RedEggFixture {
};

// Forty-five characters with punctuation, 135 bytes in UTF-8, so it exceeds the limit of 30 and a
// cut has to respect character boundaries.
const std::string fortyFive = "宝宝出生啦！母子平安，体重三千二百克，身长五十厘米，感谢大家的关心和祝福，欢迎来看宝宝哦！";

TEST_F(RedEggSend_, AnIncompleteAnnouncementGetsItsMessageAndSendsNothing)
{
    startBackend();
    openRedEgg();

    // The order matters because one screen serves all the cases. A picked photo stays, so the
    // cases without one come first. The last case needs the recipient of the second to be
    // forgotten when the picker opens again.
    const struct {
        bool photo;
        bool contact;
        const char* message;
    } cases[] = {
        { false, false, "因联系人为空且宝宝图像为空，发送红鸡蛋MMS失败！" },
        { false, true, "因宝宝图像为空，发送红鸡蛋MMS失败！" },
        { true, false, "因联系人为空，发送红鸡蛋MMS失败！" },
    };
    for (const auto& c : cases) {
        if (c.photo)
            pickPhoto(landscapePhoto());
        openRecipients();
        if (c.contact)
            addContact("李红", "139 1234 5678");
        pressSend();
        auto alert = host().alert();
        ASSERT_TRUE(alert) << c.message;
        EXPECT_EQ(alert->title, "发送提示");
        EXPECT_EQ(alert->message, c.message);
        EXPECT_EQ(alert->buttons, std::vector<std::string> { "确定" });
        ASSERT_TRUE(host().alertPress(0));
        EXPECT_EQ(stack().back(), "Tools_RedEgg");
        EXPECT_FALSE(screen()->busy());
    }
    // Gives a send started by mistake time to arrive before the outbox and the album are found
    // empty.
    settleSend();
    EXPECT_TRUE(outbox().empty());
    EXPECT_TRUE(albumPictures().empty());
}

TEST_F(RedEggSend_, AComposedAnnouncementReachesTheOutboxUprightWithItsCutTextAndCleanNumbers)
{
    startBackend();
    openRedEgg();
    pickPhoto(rotatedPhoto());
    // Stored 200 x 100 but upright 100 x 200: the portrait frame.
    EXPECT_EQ(screen()->babyView()->frame(), (ui::Rect { 47, -13, 220, 326 }));
    EXPECT_EQ(screen()->modelView()->frame(), (ui::Rect { 0, 0, 320, 367 }));

    ASSERT_TRUE(host().tapTag(Tools_RedEgg::textButTag));
    host().advance(1);
    ASSERT_TRUE(host().focusedText());
    ASSERT_TRUE(host().type(fortyFive));
    ASSERT_TRUE(host().tapPicture("btnDone_Settings.png"));
    host().advance(1);
    const std::string thirty = platform::text::cut(fortyFive, 30);
    // The text is already cut when the editor closes, so the user sees what will be sent.
    EXPECT_EQ(screen()->textView()->text(), thirty);

    openRecipients();
    addContact("王小明", "+86 (138) 0013-8000");
    addContact("李红", "139 1234 5678");
    pressSend();
    EXPECT_FALSE(host().alert()) << "the outcome waits for the answer";
    settleSend();

    auto alert = host().alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "发送提示");
    EXPECT_EQ(alert->message, "发送红鸡蛋MMS成功！");
    // The tag is 0 after a success; the test without a server expects 1 after a failure.
    EXPECT_EQ(screen()->sendMMStag(), 0);

    const auto rows = outbox();
    ASSERT_EQ(rows.size(), 1u);
    // The announcement's words travel in the content column, and the text column stays empty.
    EXPECT_EQ(rows[0].content, thirty);
    EXPECT_EQ(rows[0].text, "");
    // Brackets, blanks and hyphens are dropped, a leading plus is kept, and a semicolon joins the
    // numbers in the order they were picked.
    EXPECT_EQ(rows[0].phoneNumbers, "+8613800138000;13912345678");
    auto sent = platform::Image::decode(rows[0].picture);
    ASSERT_TRUE(sent);
    // The picture is sent at 130 by 97 whatever its shape: the upright 100 by 200 photo is
    // squeezed, not cropped or framed.
    EXPECT_EQ(sent->pixelWidth(), 130);
    EXPECT_EQ(sent->pixelHeight(), 97);
    // Upright the photo is red above blue; stretched as stored it would be red left of blue.
    const std::uint32_t top = sent->pixel(65, 25), bottom = sent->pixel(65, 72);
    // The samples lie about a quarter and three quarters down, at x 65 in the middle. The bounds
    // are loose because scaling and JPEG compression shift the colours.
    EXPECT_GT((top >> 16) & 0xFF, 180u) << std::hex << top;
    EXPECT_LT(top & 0xFF, 100u) << std::hex << top;
    EXPECT_GT(bottom & 0xFF, 180u) << std::hex << bottom;

    const auto album = albumPictures();
    // The send also leaves one copy in the album, at the size that was sent.
    ASSERT_EQ(album.size(), 1u);
    auto saved = platform::Image::load(album[0]);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->pixelWidth(), 130);
    EXPECT_EQ(saved->pixelHeight(), 97);

    // The password went in the form, never to the log.
    EXPECT_FALSE(logged(password));
    EXPECT_TRUE(logged("SendMMS.php"));
}

TEST_F(RedEggSend_, TheOutcomeIsShownAfterTheScreenIsGoneAndARefusalIsReported)
{
    // A send answered late, after the user left the announcement.
    startBackend({ "--fault-delay-ms", "300" });
    openRedEgg();
    pickPhoto(landscapePhoto());
    openRecipients();
    addContact("李红", "13912345678");
    pressSend();
    // A weak pointer, so the test itself does not keep the screen alive.
    std::weak_ptr<Tools_RedEgg> gone = screen();
    // The strip's tabs hid the bar; the shell's back goes home all the same.
    shell().LeftBtnDown();
    host().runUntilIdle();
    // Checked before the answer is awaited. It shows that the alert below is raised without the
    // announcement screen and that the pending send does not hold on to it.
    EXPECT_TRUE(gone.expired());
    settleSend();
    auto alert = host().alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "发送红鸡蛋MMS成功！");
    ASSERT_TRUE(host().alertPress(0));
    EXPECT_EQ(outbox().size(), 1u);

    // A refused message (here: the server no longer takes the stored password) is reported.
    ASSERT_TRUE(UserPassword::store("changed-elsewhere"));
    AppStatus::singtonAppStatus()->checkUerInfo();
    ASSERT_TRUE(host().tapPicture("Notice_bt1.png"));
    pickPhoto(landscapePhoto());
    openRecipients();
    addContact("李红", "13912345678");
    pressSend();
    shell().LeftBtnDown();
    settleSend();
    alert = host().alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "网络忙，发送红鸡蛋MMS失败，请稍候重试。");
    // Still the one row from the first send: the refused message left nothing behind.
    EXPECT_EQ(outbox().size(), 1u);
    EXPECT_FALSE(logged("changed-elsewhere"));
}

// An account whose stored e-mail is blank (the account server no longer registers one, but an
// older account may have it) sends no announcement: it would be filed under nobody.
TEST_F(RedEggSend_, AnAnnouncementThatNamesNoAccountIsNotSent)
{
    startBackend();
    // The account is registered under the usual address, but the profile holds three blanks, so
    // the e-mail is not empty and still names nobody.
    openRedEgg("   ");
    pickPhoto(landscapePhoto());
    openRecipients();
    addContact("李红", "13912345678");
    pressSend();
    settleSend();
    // The user gets the same busy message as for a refusal or an unreachable server.
    EXPECT_EQ(alertMessage(), "网络忙，发送红鸡蛋MMS失败，请稍候重试。");
    EXPECT_TRUE(outbox().empty());
}

TEST_F(RedEggSend_, AStoppedServerGivesTheBusyMessage)
{
    // startBackend is left out on purpose here, as it both starts the server and points the app at
    // it.
    openRedEgg();
    pickPhoto(landscapePhoto());
    openRecipients();
    addContact("李红", "13912345678");
    pressSend();
    settleSend();
    auto alert = host().alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message, "网络忙，发送红鸡蛋MMS失败，请稍候重试。");
    // The screen was not left this time, so its tag can still be read; 1 marks the failed send.
    EXPECT_EQ(screen()->sendMMStag(), 1);
}

}
