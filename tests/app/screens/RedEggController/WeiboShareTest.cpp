/*
 * Exercises the Weibo share of the announcement screen against a started backend and judges it by
 * the screen stack, the alerts, the rows the backend stored and the keychain entry. A test opens
 * the screen first, then shares, logs in if the form comes up, and lets the post settle before it
 * looks at results. Where a cached authorization is needed, the tests log in through a WeiboClient
 * that uses a SinaWeibotest as its cache, so the keychain is what links that login to the later
 * share.
 */
#include "tests/app/screens/RedEggController/RedEggFixture.h"

#include "app/screens/RedEggController/SinaWeibotest.h"
#include "app/screens/RedEggController/WeiboLoginController.h"
#include "app/model/core/Settings.h"

#include "platform/base/Keychain.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"

#include "tests/support/BackendRows.h"

using velnor::test::RedEggFixture;

namespace {

class WeiboShare : public RedEggFixture {
protected:
    // The announcement screen with a photo, the Weibo settings pointing at the backend.
    void openWithPhoto(const std::string& key = {}, const std::string& secret = {})
    {
        // The backend has to run first, because its address, key and secret are read from
        // m_backend in the next lines.
        startBackend();
        Settings::shared().set(Settings::WeiboApiHost, m_backend->weiboBase());
        // An empty argument selects the backend's own value, so this helper cannot set an empty
        // key or secret. A test that needs empty ones writes the settings itself.
        Settings::shared().set(Settings::WeiboConsumerKey, key.empty() ? m_backend->weiboConsumerKey() : key);
        Settings::shared().set(Settings::WeiboConsumerSecret, secret.empty() ? m_backend->weiboConsumerSecret() : secret);
        openRedEgg();
        pickPhoto(landscapePhoto());
    }

    // Ends with either the login form or the announcement screen on top, depending on whether an
    // authorization was cached and on whether the server could be reached. Callers check which one
    // they got.
    void share()
    {
        tapTab(2);
        ASSERT_TRUE(host().alertPressText("分享到新浪微博"));
        host().advance(0.1);
        ASSERT_EQ(stack().back(), "SinaWeibotest");
        // The share screen starts its work after loadDelay; the extra half second takes the clock
        // past that point, so the result of the first step is already on the stack.
        host().advance(SinaWeibotest::loadDelay + 0.5);
    }

    // Expects the login form to be up already and does not judge the outcome, since it also serves
    // for wrong passwords. The caller looks at the stack afterwards.
    void logIn(const std::string& account, const std::string& password)
    {
        ASSERT_EQ(stack().back(), "WeiboLoginController");
        fill(WeiboLoginController::accountTag, account);
        fill(WeiboLoginController::passwordTag, password);
        ASSERT_TRUE(host().tapTag(WeiboLoginController::allowTag));
        host().advance(1);
    }

    // The post outlives the share screen, so this has to run before a test reads posts(), the
    // alert of a failed post or the keychain entry.
    void settlePost()
    {
        ASSERT_TRUE(host().settle(20));
        host().runUntilIdle();
    }

    // One row for each stored post, oldest first: the text, the consumer key it was sent with and
    // the picture's length. The values come back as strings, so a post without picture bytes would
    // show "0".
    std::vector<std::vector<std::string>> posts()
    {
        return velnor::test::backendRows(m_backend->dataDir(), "SELECT text, source, length(picture) FROM weibo_post ORDER BY id");
    }

    // A missing keychain entry and an empty one both read as "", which is what the tests take for
    // "no authorization left".
    std::string authData() { return platform::Keychain::get(SinaWeibotest::keychainName).value_or(""); }

    // Whether any file of the sandbox holds the text.
    bool sandboxHolds(const std::string& text)
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_home->path())) {
            if (!entry.is_regular_file())
                continue;
            // Each file is read whole and as binary, so plain text inside a database or a log is
            // found too. Text stored in an encoded form would not match.
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            if (s.str().find(text) != std::string::npos)
                return true;
        }
        return false;
    }
};

TEST_F(WeiboShare, APhotoWithoutTextIsPostedAfterTheLoginAndTheAuthorizationIsGoneAfterwards)
{
    openWithPhoto();
    share();
    // Nothing was typed, yet the text view holds this line by the time the login form is up. The
    // same line must arrive as the text of the post.
    EXPECT_EQ(screen()->textView()->text(), "via Zarnet团百宝袋");
    logIn("小红", "weibo-pass-1");
    EXPECT_EQ(stack().back(), "Tools_RedEgg");
    settlePost();
    EXPECT_FALSE(host().alert());

    const auto rows = posts();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "via Zarnet团百宝袋");
    EXPECT_EQ(rows[0][1], m_backend->weiboConsumerKey());
    EXPECT_NE(rows[0][2], "0");
    EXPECT_EQ(albumPictures().size(), 1u);

    EXPECT_EQ(authData(), "");
    // The access secret is taken from the backend's table because the app's keychain entry is
    // already empty here. It gives the search below a real value to look for.
    const auto secrets = velnor::test::backendRows(m_backend->dataDir(), "SELECT secret FROM weibo_token WHERE kind = 'access'");
    ASSERT_EQ(secrets.size(), 1u);
    EXPECT_FALSE(sandboxHolds(secrets[0][0]));
    EXPECT_FALSE(sandboxHolds("weibo-pass-1"));
    EXPECT_FALSE(logged(m_backend->weiboConsumerSecret()));
}

TEST_F(WeiboShare, ACachedAuthorizationPostsAtOnceAndChineseTextWithSpacesPasses)
{
    openWithPhoto();
    // An authorization made earlier, as the share's own login would have cached it.
    {
        // The aliasing constructor makes a cache pointer that shares ownership of the
        // SinaWeibotest, so the object lives as long as the engine uses it. The block releases
        // both local pointers before the share begins, which leaves the keychain to carry the
        // authorization over.
        auto earlier = SinaWeibotest::create();
        auto engine = platform::WeiboClient::create(m_backend->weiboBase(), m_backend->weiboConsumerKey(), m_backend->weiboConsumerSecret(),
            std::shared_ptr<platform::WeiboAuthorizationCache>(earlier, static_cast<platform::WeiboAuthorizationCache*>(earlier.get())));
        ASSERT_EQ(engine->logIn("小红", "weibo-pass-1").outcome, platform::WeiboClient::LoginOutcome::Authorized);
    }
    ASSERT_NE(authData(), "");

    ASSERT_TRUE(host().tapTag(Tools_RedEgg::textButTag));
    host().advance(1);
    // Spaces, a tilde and Chinese characters are where percent-encoding tends to differ: OAuth 1.0
    // wants %20 for a space, a bare ~ and the UTF-8 bytes encoded. If client and server disagreed
    // here, the signatures would not match.
    ASSERT_TRUE(host().type("宝宝 出生了 ~ 母子 平安"));
    ASSERT_TRUE(host().tapPicture("btnDone_Settings.png"));
    host().advance(1);
    share();
    EXPECT_EQ(stack().back(), "Tools_RedEgg") << "no login with a cached authorization";
    settlePost();
    EXPECT_FALSE(host().alert());
    const auto rows = posts();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "宝宝 出生了 ~ 母子 平安");
    // A cached authorization is good for one post as well: it is gone once the post is through.
    EXPECT_EQ(authData(), "");
}

TEST_F(WeiboShare, APostThatFailsAfterTheShareClosedIsStillReported)
{
    openWithPhoto();
    {
        auto earlier = SinaWeibotest::create();
        auto engine = platform::WeiboClient::create(m_backend->weiboBase(), m_backend->weiboConsumerKey(), m_backend->weiboConsumerSecret(),
            std::shared_ptr<platform::WeiboAuthorizationCache>(earlier, static_cast<platform::WeiboAuthorizationCache*>(earlier.get())));
        ASSERT_EQ(engine->logIn("小红", "weibo-pass-1").outcome, platform::WeiboClient::LoginOutcome::Authorized);
    }
    // Stopping the backend after the login leaves a cached authorization that needs no form, so
    // the share closes as usual and the failure shows up in the post alone.
    m_backend->stop();
    share();
    EXPECT_EQ(stack().back(), "Tools_RedEgg");
    settlePost();
    auto alert = host().alert();
    ASSERT_TRUE(alert) << "a failed post is never taken for a success";
    EXPECT_EQ(alert->title, "新浪微博");
    ASSERT_TRUE(host().alertPress(0));
    EXPECT_FALSE(host().alert());
    // The authorization is dropped after a failed post just as after a successful one.
    EXPECT_EQ(authData(), "");
}

TEST_F(WeiboShare, CancellingTheLoginPostsNothingAndADenialAsksAgain)
{
    openWithPhoto();
    share();
    ASSERT_EQ(stack().back(), "WeiboLoginController");
    ASSERT_TRUE(host().tapTag(WeiboLoginController::denyTag));
    host().advance(1);
    EXPECT_EQ(stack().back(), "WeiboLoginController") << "a denial offers the login again";
    // A wrong password for a known account keeps the form with the server's word.
    {
        // No account was registered in this test, so this login makes the name known with its
        // right password. It gets no cache, which keeps its authorization away from the share.
        auto engine = platform::WeiboClient::create(m_backend->weiboBase(), m_backend->weiboConsumerKey(), m_backend->weiboConsumerSecret(), {});
        ASSERT_EQ(engine->logIn("小红", "weibo-pass-1").outcome, platform::WeiboClient::LoginOutcome::Authorized);
    }
    logIn("小红", "wrong");
    EXPECT_EQ(stack().back(), "WeiboLoginController");
    ASSERT_TRUE(host().tapText("取消"));
    host().advance(1);
    EXPECT_EQ(stack().back(), "Tools_RedEgg");
    // Nothing should be under way after the cancel. Settling gives a stray post the time to
    // arrive, so that the empty table below means something.
    settlePost();
    EXPECT_TRUE(posts().empty());
    EXPECT_FALSE(host().alert());
}

TEST_F(WeiboShare, TheLoginFormDrawsItsSpinnerOnceBeforeItsCallsBlock)
{
    openWithPhoto();
    share();
    // A denial brings up a new form, so the form is looked up at each draw.
    auto form = [&]() -> std::shared_ptr<WeiboLoginController> {
        // The form is the top of a navigation controller presented over the last controller of the
        // shell. A failed cast at either step yields null, which stands for "no form shown".
        auto presented = std::dynamic_pointer_cast<ui::NavigationController>(shell().viewControllers().back()->presentedViewController());
        return presented ? std::dynamic_pointer_cast<WeiboLoginController>(presented->topViewController()) : nullptr;
    };
    ASSERT_TRUE(form());
    std::vector<bool> spinningAtDraw;
    // Each draw adds one entry, and a draw without a form counts as false. The handler refers to
    // locals of this test and is therefore removed at the end.
    host().window().setDisplayHandler([&] {
        auto shown = form();
        spinningAtDraw.push_back(shown && shown->spinner()->isAnimating() && !shown->spinner()->isHidden());
    });
    ASSERT_TRUE(host().tapTag(WeiboLoginController::denyTag));
    host().advance(1);
    {
        auto engine = platform::WeiboClient::create(m_backend->weiboBase(), m_backend->weiboConsumerKey(), m_backend->weiboConsumerSecret(), {});
        ASSERT_EQ(engine->logIn("小红", "weibo-pass-1").outcome, platform::WeiboClient::LoginOutcome::Authorized);
    }
    logIn("小红", "wrong");
    // The denial accounts for the first entry and the refused login for the second; the engine's
    // own login does not go through the window. A further draw, or one without the spinner, would
    // change the vector and fail the comparison.
    EXPECT_EQ(spinningAtDraw, (std::vector<bool> { true, true })) << "one draw with the spinner before each call";
    ASSERT_TRUE(form());
    EXPECT_FALSE(form()->spinner()->isAnimating());
    host().window().setDisplayHandler({});
}

TEST_F(WeiboShare, AStoppedServerOrAWrongSecretGivesOneAlertAndTheRedEggAgain)
{
    // The empty key falls back to the backend's own, so the secret is the one value that is wrong.
    openWithPhoto("", "0123456789abcdef0123456789abcdef");
    share();
    // The wrong secret is refused at the request token: no login loop.
    auto alert = host().alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "新浪微博");
    ASSERT_TRUE(host().alertPress(0));
    host().advance(1);
    EXPECT_FALSE(host().alert());
    EXPECT_EQ(stack().back(), "Tools_RedEgg");

    // With the right secret back in place, the stopped backend is what the second alert comes
    // from.
    Settings::shared().set(Settings::WeiboConsumerSecret, m_backend->weiboConsumerSecret());
    m_backend->stop();
    share();
    alert = host().alert();
    ASSERT_TRUE(alert);
    ASSERT_TRUE(host().alertPress(0));
    host().advance(1);
    EXPECT_FALSE(host().alert());
    EXPECT_EQ(stack().back(), "Tools_RedEgg");
}

// The settings are written here instead of through openWithPhoto, which would replace the empty
// values by the backend's.
TEST_F(WeiboShare, WithoutAConsumerKeyNothingIsSent)
{
    startBackend();
    Settings::shared().set(Settings::WeiboApiHost, m_backend->weiboBase());
    Settings::shared().set(Settings::WeiboConsumerKey, "");
    Settings::shared().set(Settings::WeiboConsumerSecret, "");
    openRedEgg();
    share();
    auto alert = host().alert();
    ASSERT_TRUE(alert);
    ASSERT_TRUE(host().alertPress(0));
    EXPECT_EQ(stack().back(), "Tools_RedEgg");
    // No row of any kind means that not even a request token was issued.
    EXPECT_TRUE(velnor::test::backendRows(m_backend->dataDir(), "SELECT token FROM weibo_token").empty());
}

}

TEST_F(WeiboShare, AnAuthorizationTheServerNoLongerTakesIsSaidInChineseAndOffersTheLoginAgain)
{
    openWithPhoto();
    {
        auto earlier = SinaWeibotest::create();
        auto engine = platform::WeiboClient::create(m_backend->weiboBase(), m_backend->weiboConsumerKey(), m_backend->weiboConsumerSecret(),
            std::shared_ptr<platform::WeiboAuthorizationCache>(earlier, static_cast<platform::WeiboAuthorizationCache*>(earlier.get())));
        ASSERT_EQ(engine->logIn("小红", "weibo-pass-1").outcome, platform::WeiboClient::LoginOutcome::Authorized);
    }
    // The cached token, as if the server had revoked it since.
    std::string cached = authData();
    const auto at = cached.find("oauth_token=");
    ASSERT_NE(at, std::string::npos);
    // Inserted right behind the equals sign, this turns "oauth_token=abc" into
    // "oauth_token=revokedabc": the entry keeps its form but names a token the backend does not
    // know. The equals sign in the search keeps "oauth_token_secret=" from matching.
    cached.insert(at + std::string("oauth_token=").size(), "revoked");
    platform::Keychain::set(SinaWeibotest::keychainName, cached);

    share();
    // The cached token is taken as it is when the share opens, so the refusal is seen after the
    // post has been tried.
    settlePost();
    auto alert = host().alert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "新浪微博");
    EXPECT_EQ(alert->message, platform::WeiboClient::authorizationRefusedMessage);
    EXPECT_EQ(alert->buttons, (std::vector<std::string> { "取消", "重新登录" }));
    EXPECT_TRUE(posts().empty());

    ASSERT_TRUE(host().alertPressText("重新登录"));
    // The alert's button leads straight to the share screen. The steps of share() are repeated
    // here without its tab and its menu.
    host().advance(0.1);
    ASSERT_EQ(stack().back(), "SinaWeibotest");
    host().advance(SinaWeibotest::loadDelay + 0.5);
    logIn("小红", "weibo-pass-1");
    settlePost();
    EXPECT_FALSE(host().alert());
    // Exactly one row: the refused attempt left none, and the second went through once.
    EXPECT_EQ(posts().size(), 1u);
}
