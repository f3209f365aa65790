/*
 * Drives a small demo app through the headless host, by script text, by single commands and by
 * direct calls, and compares the JSON answers with what the app recorded. Constructing a host
 * launches the app, so each test builds its host before it touches the screen. The app's screen
 * and its counters are the shared evidence: a command must both answer and leave its mark there.
 * Time is virtual and moves by command, while workers run on real threads and hand their results
 * back through the main run loop.
 */
#include "platform/host/AutomationSession.h"
#include "platform/host/AutomationState.h"
#include "platform/host/HeadlessHost.h"

#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Workers.h"
#include "platform/graphics/Image.h"
#include "platform/services/PushService.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <sstream>
#include <thread>
#include <tuple>

using nlohmann::json;
using platform::host::HeadlessHost;

namespace {

// Scripts below spell these tags out as plain digits, as in "focus-tag 3", so changing a value
// here means changing those strings too.
constexpr int labelTag = 1;
constexpr int buttonTag = 2;
constexpr int fieldTag = 3;

// One screen with a label, a button that changes the label and raises an alert, a text
// field that takes at most four characters, and a second button that starts a worker.
class DemoScreen : public ui::ViewController, public ui::AlertDelegate {
public:
    // viewDidLoad calls shared_from_this, which needs an object already owned by a shared_ptr; a
    // screen built on the stack would fail there.
    static std::shared_ptr<DemoScreen> create() { return std::make_shared<DemoScreen>(); }

    std::string className() const override { return "DemoScreen"; }

    void viewDidLoad() override
    {
        setTitle("首页");
        label = ui::Label::create({ 10, 40, 300, 30 }, "未改变");
        label->setTag(labelTag);
        view()->addSubview(label);

        auto button = ui::Button::create({ 10, 100, 140, 40 });
        button->setTitle("改变");
        button->setTag(buttonTag);
        // The screen holds its view, the view its buttons and the buttons these closures. A strong
        // pointer in a closure would close that ring and keep the screen alive for good.
        std::weak_ptr<DemoScreen> weak = std::static_pointer_cast<DemoScreen>(shared_from_this());
        button->onTap = [weak] {
            if (auto self = weak.lock()) {
                self->label->setText("已改变");
                // The first button, "确定", has index 0 and the extra one, "再来", index 1. Passing
                // self as the delegate brings the pressed index to clickedButtonAtIndex.
                auto alert = ui::Alert::create("提示", "已保存", self, "确定", { "再来" });
                // The tag is how the dump test finds the alert in the tree, and the alert command
                // reports it as well.
                alert->setTag(7);
                alert->show();
            }
        };
        view()->addSubview(button);

        auto work = ui::Button::create({ 170, 100, 140, 40 });
        work->setTitle("后台");
        work->onTap = [weak] {
            // The sleep is real time, not virtual, and leaves a window in which the label still
            // shows its old text. The label itself is changed in the posted callback, so views are
            // touched on the main loop and not on the worker's thread.
            platform::Workers::spawn("demo-work", [weak] {
                std::this_thread::sleep_for(std::chrono::milliseconds(80));
                platform::RunLoop::main().post([weak] {
                    if (auto self = weak.lock())
                        self->label->setText("完成");
                });
            });
        };
        view()->addSubview(work);

        field = ui::TextField::create({ 10, 160, 300, 30 });
        field->setTag(fieldTag);
        field->onReturn = [weak] {
            if (auto self = weak.lock())
                self->returns++;
            return true;
        };
        view()->addSubview(field);
    }

    void clickedButtonAtIndex(ui::Alert&, int index) override { pressed.push_back(index); }

    std::shared_ptr<ui::Label> label;
    std::shared_ptr<ui::TextField> field;
    std::vector<int> pressed;
    int returns = 0;
};

// The launch and push callbacks just record what arrives, so a test can tell a delivered event
// from one that was refused. The AutomationState half supplies facts for the top command: the
// fixed 0 and 2 come back as tabSet and tabSelected.
class DemoApp : public ui::Application, public platform::host::AutomationState {
public:
    bool didFinishLaunching(ui::Window& window) override
    {
        screen = DemoScreen::create();
        navigation = ui::NavigationController::create(screen);
        window.setRootViewController(navigation);
        return true;
    }
    void didBecomeActive() override { ++activations; }
    void didReceiveRemoteNotification(const std::string& payload) override { pushes.push_back(payload); }
    void didRegisterForRemoteNotifications(const std::string& token) override { tokens.push_back(token); }
    void didFailToRegisterForRemoteNotifications(const std::string& error) override { failures.push_back(error); }
    int automationTabSet() const override { return 0; }
    int automationTabSelected() const override { return 2; }
    // The pair is a class name and a title. While welcome is set, top reports "HomeView" as the
    // last stack entry and as the top, with "欢迎" as the title.
    std::vector<Overlay> automationOverlays() const override
    {
        if (welcome)
            return { { "HomeView", "欢迎" } };
        return {};
    }

    std::shared_ptr<DemoScreen> screen;
    std::shared_ptr<ui::NavigationController> navigation;
    int activations = 0;
    bool welcome = false;
    std::vector<std::string> pushes;
    std::vector<std::string> tokens;
    std::vector<std::string> failures;
};

// Runs a whole session over string streams and parses the output line by line. An answer that is
// not complete JSON on its own line makes json::parse throw, which fails the calling test.
std::vector<json> runScript(HeadlessHost& host, const std::string& script)
{
    std::istringstream in(script);
    std::ostringstream out;
    platform::host::AutomationSession::run(host, in, out);
    std::vector<json> answers;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);)
        answers.push_back(json::parse(line));
    return answers;
}

// Depth first, a node before its children, so the first match in tree order wins. The result
// points into the tree passed in and is valid as long as that tree lives and is not changed. Nodes
// must have "tag" and "children", since indexing a const json with an absent key is undefined.
const json* findByTag(const json& node, int tag)
{
    if (node["tag"] == tag)
        return &node;
    for (const auto& child : node["children"])
        if (const json* found = findByTag(child, tag))
            return found;
    return nullptr;
}

// GoogleTest builds a new fixture for each test, so counters start at zero. The home is declared
// first and so exists before the app and outlives it; a host, being a local of the test body, is
// gone before both.
class HeadlessHostTest : public ::testing::Test {
protected:
    velnor::test::TempHome home;
    std::shared_ptr<DemoApp> app = std::make_shared<DemoApp>();
};

}

TEST_F(HeadlessHostTest, LaunchesTheAppAndMakesItActiveOnAVirtualClock)
{
    double start = platform::Clock::fromLocal(2011, 6, 10, 8, 0);
    HeadlessHost host(app, start);
    EXPECT_TRUE(host.launched());
    EXPECT_EQ(app->activations, 1);
    EXPECT_TRUE(platform::Clock::shared()->isVirtual());
    // Exact equality holds because the virtual clock stands still between commands, however long
    // the launch took in real time.
    EXPECT_EQ(platform::Clock::shared()->now(), start);
}

TEST_F(HeadlessHostTest, AScriptRunAnswersEveryCommandOnOneJsonLine)
{
    HeadlessHost host(app);
    // The comment and the blank line produce no answer at all, so answers[0] belongs to the first
    // tap-text.
    auto answers = runScript(host, R"(# a comment, then a blank line

tap-text 改变
alert
alert-press 1
alert
frobnicate 1 2
tap 10
top
quit
tap-text 改变
)");
    // Seven commands and the quit; nothing after the quit runs.
    ASSERT_EQ(answers.size(), 8u) << json(answers).dump(1);
    EXPECT_EQ(answers[0], json::parse(R"({"ok":true})"));
    EXPECT_EQ(answers[1], json::parse(R"({"ok":true,"alert":{"title":"提示","message":"已保存","buttons":["确定","再来"],"tag":7}})"));
    EXPECT_EQ(answers[2], json::parse(R"({"ok":true})"));
    EXPECT_EQ(answers[3], json::parse(R"({"ok":true,"alert":null})"));
    // A failed command does not end the session: after the unknown name and the tap with one
    // coordinate missing, top still answers.
    EXPECT_EQ(answers[4]["ok"], false);
    EXPECT_NE(answers[4]["error"].get<std::string>().find("frobnicate"), std::string::npos);
    EXPECT_EQ(answers[5]["ok"], false);
    EXPECT_NE(answers[5]["error"].get<std::string>().find("tap X Y"), std::string::npos);
    EXPECT_EQ(answers[6], json::parse(R"({"ok":true,"stack":["DemoScreen"],"title":"首页","tabSet":0,"tabSelected":2,"top":"DemoScreen"})"));
    EXPECT_EQ(answers[7], json::parse(R"({"ok":true})"));

    // Pushed and presented screens follow the root; a screen laid over the stack comes last.
    auto pushed = DemoScreen::create();
    app->navigation->pushViewController(pushed, false);
    auto sheet = ui::ViewController::create();
    sheet->setTitle("模态");
    pushed->presentViewController(sheet, false);
    host.runUntilIdle();
    // Quit ends the reading of the script, not the host: execute still answers afterwards.
    EXPECT_EQ(json::parse(host.execute("top")), json::parse(R"({"ok":true,"stack":["DemoScreen","DemoScreen","ViewController"],"title":"模态","tabSet":0,"tabSelected":2,"top":"ViewController"})"));
    app->welcome = true;
    EXPECT_EQ(json::parse(host.execute("top"))["stack"].back(), "HomeView");
    EXPECT_EQ(json::parse(host.execute("top"))["title"], "欢迎");
    EXPECT_EQ(json::parse(host.execute("top"))["top"], "HomeView");

    EXPECT_EQ(app->screen->label->text(), "已改变");
    // One entry, from "alert-press 1" in the script.
    EXPECT_EQ(app->screen->pressed, std::vector<int> { 1 });
    EXPECT_TRUE(host.quitRequested());
}

TEST_F(HeadlessHostTest, DumpGivesTheTreeInWindowCoordinatesWithTheModalLayerLast)
{
    HeadlessHost host(app);
    // The tap comes before the dump so that the changed label and the open alert are both in the
    // tree.
    ASSERT_TRUE(host.tapTag(buttonTag));
    json answer = json::parse(host.execute("dump"));
    ASSERT_EQ(answer["ok"], true);
    const json& tree = answer["tree"];
    for (const char* key : { "class", "frame", "tag", "text", "picture", "hidden", "alpha", "enabled", "children" })
        EXPECT_TRUE(tree.contains(key)) << key;

    const json* label = findByTag(tree, labelTag);
    ASSERT_TRUE(label);
    EXPECT_EQ((*label)["class"], "Label");
    EXPECT_EQ((*label)["text"], "已改变");
    // The label sits at y 40 in a screen under the status bar and the navigation bar.
    auto frame = (*label)["frame"];
    EXPECT_EQ(frame[0], 10);
    EXPECT_EQ(frame[1], 40 + 20 + 44);
    EXPECT_EQ(frame[2], 300);

    // The alert shown by the tap is the last thing in the tree.
    const json* last = &tree;
    while (!(*last)["children"].empty())
        last = &(*last)["children"].back();
    const json* alert = findByTag(tree, 7);
    ASSERT_TRUE(alert);
    EXPECT_EQ((*alert)["class"], "Alert");
    std::vector<std::string> alertTexts;
    // A std::function, because the lambda has to call itself by name. It walks the whole alert, as
    // a button's title may sit on a nested node.
    std::function<void(const json&)> collect = [&](const json& node) {
        if (!node["text"].get<std::string>().empty())
            alertTexts.push_back(node["text"]);
        for (const auto& child : node["children"])
            collect(child);
    };
    collect(*alert);
    // Class names read as plain names, also for the window's own layers.
    std::function<void(const json&)> plainNames = [&](const json& node) {
        // DemoScreen lives in an unnamed namespace, which compilers may spell out as "(anonymous
        // namespace)" in a type's name; such text must not reach the dump.
        EXPECT_EQ(node["class"].get<std::string>().find("anonymous"), std::string::npos) << node["class"];
        for (const auto& child : node["children"])
            plainNames(child);
    };
    plainNames(tree);
    EXPECT_NE(std::find(alertTexts.begin(), alertTexts.end(), "确定"), alertTexts.end()) << alert->dump(1);
    // Passes when the alert is itself that last leaf, or when it lies anywhere inside the root's
    // last child, so the alert may have children of its own.
    EXPECT_TRUE(last == alert || findByTag(tree["children"].back(), 7)) << tree.dump(1);
}

TEST_F(HeadlessHostTest, TypingGoesThroughTheFocusedFieldAndErrorsNameTheCommand)
{
    HeadlessHost host(app);
    // No field has the focus yet, so typing is refused instead of being dropped silently.
    EXPECT_EQ(json::parse(host.execute("type 你好"))["ok"], false);
    EXPECT_EQ(host.execute("focus-tag 3"), R"({"ok":true})");
    EXPECT_EQ(host.execute("type 你好 baby"), R"({"ok":true})");
    EXPECT_EQ(app->screen->field->text(), "你好 baby");
    EXPECT_EQ(host.execute("delete 4"), R"({"ok":true})");
    // Deleting four characters took "baby" and left the space after "你好". The quotes keep the new
    // leading space, so the text ends up with two spaces in a row.
    EXPECT_EQ(host.execute("type \" 宝宝\""), R"({"ok":true})");
    EXPECT_EQ(app->screen->field->text(), "你好  宝宝");
    EXPECT_EQ(host.execute("return"), R"({"ok":true})");
    EXPECT_EQ(app->screen->returns, 1);

    // An alert in front keeps the keys from the field, and the answers say so.
    ASSERT_TRUE(host.tapText("改变"));
    ASSERT_TRUE(host.alert());
    for (std::string line : { "type x", "delete", "return" }) {
        json answer = json::parse(host.execute(line));
        EXPECT_EQ(answer["ok"], false) << line;
        std::string name = line.substr(0, line.find(' '));
        // rfind with start position 0 can match at the beginning alone, so this asks whether the
        // error starts with the command's name and a colon.
        EXPECT_EQ(answer.value("error", "").rfind(name + ": ", 0), 0u) << answer;
    }
    EXPECT_EQ(app->screen->field->text(), "你好  宝宝");
    EXPECT_EQ(app->screen->returns, 1);
    // Closing the alert gives the keys back to the field, which kept its focus: the next type
    // needs no focus-tag. It also leaves no alert open, which the alert-press cases in the table
    // below rely on to fail.
    ASSERT_TRUE(host.alertPress(0));
    EXPECT_EQ(host.execute("type x"), R"({"ok":true})");
    EXPECT_EQ(app->screen->field->text(), "你好  宝宝x");
    EXPECT_EQ(host.execute("delete"), R"({"ok":true})");

    struct Case {
        const char* line;
        const char* named;
    };
    // The second string must occur somewhere in the error. Usually it is the command's name, but a
    // line that fails to parse reports the unclosed quote, and an empty name is an unknown
    // command. The tap at x 400 misses a screen 320 points wide, and focus-tag 1 names the label,
    // not a field.
    for (const Case& c : std::initializer_list<Case> {
             { "focus-tag 1", "focus-tag" },
             { "tap-tag 99", "tap-tag" },
             { "tap-text 没有", "tap-text" },
             { "tap 400 10", "tap" },
             { "delete 0", "delete" },
             { "alert-press 0", "alert-press" },
             { "alert-press-text 确定", "alert-press-text" },
             { "advance -1", "advance" },
             { "type \"open", "unclosed" },
             { "event push [1]", "event push" },
             { "event token 12ab", "event token" },
             { "event nonsense", "event" },
             { "pick-date 2011-02-30", "pick-date" },
             { "mail maybe", "mail" },
             { "\"\" tap 1 2", "unknown command" },
         }) {
        json answer = json::parse(host.execute(c.line));
        EXPECT_EQ(answer["ok"], false) << c.line;
        EXPECT_NE(answer["error"].get<std::string>().find(c.named), std::string::npos) << c.line << ": " << answer;
    }
}

// All seven buttons share one tag, title and picture, so the three ways to address a button meet
// the same candidates. Four of them count: the clipped, the disabled and the hidden one are passed
// over.
TEST_F(HeadlessHostTest, AnOrdinalTapsTheNthMatchInReadingOrderAndNoneKeepsTheTopmost)
{
    HeadlessHost host(app);
    ui::View& view = *app->screen->view();
    std::vector<std::string> tapped;
    auto add = [&](ui::View& parent, const std::string& name, ui::Rect frame) {
        auto button = ui::Button::createWithPicture(frame, "plus.png");
        button->setTitle("加");
        button->setTag(40);
        // The name is copied into the closure because the string that add receives may be a
        // temporary that ends with the call; tapped outlives the buttons' use and is taken by
        // reference.
        button->onTap = [&tapped, name] { tapped.push_back(name); };
        parent.addSubview(button);
        return button;
    };
    // Behind, a strip that clips its match out of sight; above the grid, a disabled and a
    // hidden match; the grid of two rows is added neither in reading order nor first in front.
    auto strip = ui::View::create({ 0, 350, 320, 20 });
    strip->setClipsToBounds(true);
    view.addSubview(strip);
    // The strip is 20 points high and the button starts 40 points down inside it, so clipping
    // leaves nothing of it to see.
    add(*strip, "clipped", { 10, 40, 100, 30 });
    add(view, "disabled", { 10, 200, 100, 30 })->setEnabled(false);
    add(view, "hidden", { 170, 200, 100, 30 })->setHidden(true);
    // Reading order goes row by row, left to right: a and b at y 250, then c and d at y 300. They
    // are added as c, a, d, b, which puts b in front.
    for (const auto& [name, x, y] : { std::tuple { "c", 10, 300 }, { "a", 10, 250 }, { "d", 170, 300 }, { "b", 170, 250 } })
        add(view, name, { double(x), double(y), 100, 30 });

    // Without a number the frontmost match, b, is tapped. Numbers count from 1 in reading order,
    // so 1 is a, 2 is b, 3 is c and 4 is d, whichever way the button is addressed.
    for (const char* line : { "tap-tag 40", "tap-tag 40 1", "tap-picture plus.png 2", "tap-text 加 3", "tap-text \"加\" 4", "tap-tag 40 4" })
        EXPECT_EQ(host.execute(line), R"({"ok":true})") << line;
    EXPECT_EQ(tapped, (std::vector<std::string> { "b", "a", "b", "c", "d", "d" }));

    EXPECT_EQ(json::parse(host.execute("tap-tag 40 5"))["error"], "tap-tag: no match 5 among the 4 visible, enabled views with tag 40");
    for (const char* line : { "tap-tag 40 0", "tap-tag 40 x", "tap-tag 40 1 2", "tap-picture plus.png -1" })
        EXPECT_NE(json::parse(host.execute(line))["error"].get<std::string>().find("usage: "), std::string::npos) << line;
    // Two words whose second is no number stay one text, as without an ordinal.
    EXPECT_EQ(json::parse(host.execute("tap-text 加 加"))["error"], "tap-text: no visible, enabled view shows \"加 加\"");
    // Still the six taps from the first loop: none of the refused commands pressed a button.
    EXPECT_EQ(tapped.size(), 6u);
}

TEST_F(HeadlessHostTest, AdvanceFiresTimersInTheOrderTheyFallDue)
{
    HeadlessHost host(app, 1000);
    std::vector<std::string> fired;
    auto& loop = platform::RunLoop::main();
    loop.after(5, [&] { fired.push_back("5s"); });
    loop.after(2, [&] { fired.push_back("2s-a"); });
    loop.after(2, [&] { fired.push_back("2s-b"); });
    // Set at 2.5 s for 1 s later, so it falls due at 3.5 s. That holds only if the clock stops at
    // each due time on the way; a single jump to the end would start the inner timer far too late.
    loop.after(2.5, [&] { loop.after(1, [&] { fired.push_back("3.5s"); }); });

    EXPECT_EQ(host.execute("advance 1.5"), R"({"ok":true})");
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(host.execute("advance 10"), R"({"ok":true})");
    // Timers due at the same moment fire in the order they were set, and the inner one overtakes
    // the 5 s timer that was set before it.
    EXPECT_EQ(fired, (std::vector<std::string> { "2s-a", "2s-b", "3.5s", "5s" }));
    EXPECT_EQ(host.clock().now(), 1011.5);
}

TEST_F(HeadlessHostTest, SettleWaitsForTheWorkerAndDeliversItsCallback)
{
    HeadlessHost host(app);
    ASSERT_TRUE(host.tapText("后台"));
    // The worker is still asleep or its callback still queued, so the tap alone changes nothing on
    // the screen.
    EXPECT_EQ(app->screen->label->text(), "未改变");
    EXPECT_EQ(host.execute("settle 10"), R"({"ok":true})");
    EXPECT_EQ(app->screen->label->text(), "完成");
    EXPECT_EQ(platform::Workers::running(), 0u);
}

TEST_F(HeadlessHostTest, SettleMovesTheClockThroughTimersAndAnimationsUntilNothingIsPending)
{
    HeadlessHost host(app, 1000);
    std::vector<std::string> fired;
    auto& loop = platform::RunLoop::main();
    // A delayed step that starts background work whose callback sets a later timer.
    loop.after(2, [&] {
        fired.push_back("2s");
        // With the clock at 1002, settle has to wait for this worker and run its posted callback
        // before moving time on. The timer set there then falls due at 1005, which the check on
        // the clock confirms.
        platform::Workers::spawn("settle-chain", [&] {
            platform::RunLoop::main().post([&] { loop.after(3, [&] { fired.push_back("5s"); }); });
        });
    });
    EXPECT_EQ(host.execute("settle"), R"({"ok":true})");
    EXPECT_EQ(fired, (std::vector<std::string> { "2s", "5s" }));
    EXPECT_EQ(host.clock().now(), 1005);

    // A view animation is pending until it ends.
    ui::View::animate(0.75, [&] { app->screen->label->setAlpha(0); });
    EXPECT_EQ(host.execute("settle"), R"({"ok":true})");
    EXPECT_EQ(host.clock().now(), 1005.75);
    EXPECT_FALSE(ui::Animator::shared().isAnimating(host.clock().now()));

    // A timer that sets itself again never settles: the bound stops it, the clock moved by it.
    int ticks = 0;
    std::function<void()> tick = [&] {
        ++ticks;
        loop.after(0.5, tick);
    };
    loop.after(0.5, tick);
    json answer = json::parse(host.execute("settle 4"));
    EXPECT_EQ(answer["ok"], false);
    EXPECT_NE(answer["error"].get<std::string>().find("a timer is still pending after moving the clock 4 s"), std::string::npos) << answer;
    // 1005.75 plus the bound of 4 s. Ticks come every 0.5 s, which makes 8, with the last one due
    // exactly at the bound and still fired.
    EXPECT_EQ(host.clock().now(), 1009.75);
    EXPECT_EQ(ticks, 8);
    // A ninth tick is still queued and refers to ticks and tick, locals that end with this
    // function, so the loop must drop it before the test returns.
    platform::RunLoop::main().reset();
}

TEST_F(HeadlessHostTest, ScreenshotWritesAPngOfTheScreenAtTwiceItsSize)
{
    HeadlessHost host(app);
    auto path = home.path() / "shot.png";
    EXPECT_EQ(host.execute("screenshot " + path.string()), R"({"ok":true})");
    auto image = platform::Image::load(path);
    ASSERT_TRUE(image);
    // The screen is 320 by 480 points, drawn at two pixels a point.
    EXPECT_EQ(image->pixelWidth(), 640);
    EXPECT_EQ(image->pixelHeight(), 960);

    // Neither directory exists, so the file cannot be written, and the command has to report that
    // in its answer.
    json failed = json::parse(host.execute("screenshot " + (home.path() / "no" / "such" / "shot.png").string()));
    EXPECT_EQ(failed["ok"], false);
}

TEST_F(HeadlessHostTest, PlatformEventsReachTheApp)
{
    HeadlessHost host(app);
    EXPECT_EQ(host.execute("event become-active"), R"({"ok":true})");
    // The first activation came from the launch and the second from the event.
    EXPECT_EQ(app->activations, 2);
    EXPECT_EQ(host.execute(R"(event push {"aps": {"alert": "检查提醒"}})"), R"({"ok":true})");
    ASSERT_EQ(app->pushes.size(), 1u);
    EXPECT_EQ(json::parse(app->pushes[0])["aps"]["alert"], "检查提醒");
    // Valid JSON, but without an "aps" object: the push is refused and the app never sees it.
    EXPECT_EQ(json::parse(host.execute(R"(event push {"alert": "x"})"))["ok"], false);
    EXPECT_EQ(app->pushes.size(), 1u);

    // The printed form of a token reaches the app as lower-case hex.
    std::string hex = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    // Eight groups of eight digits make the 64 of hex; brackets and spaces are dropped and the
    // capitals lowered.
    EXPECT_EQ(host.execute("event token <01234567 89ABCDEF 01234567 89abcdef 01234567 89abcdef 01234567 89abcdef>"), R"({"ok":true})");
    host.runUntilIdle();
    EXPECT_EQ(app->tokens, std::vector<std::string> { hex });

    // A failure event reaches an app whose registration finished long ago, and one that is
    // registering gets the failure instead of its token.
    EXPECT_EQ(host.execute("event token-failure"), R"({"ok":true})");
    host.runUntilIdle();
    EXPECT_EQ(app->failures.size(), 1u);
    host.services().push()->registerForTypes(platform::PushService::Sound | platform::PushService::Alert);
    EXPECT_EQ(host.execute("event token-failure"), R"({"ok":true})");
    // Moving the clock gives a token that was still on its way the chance to arrive; the token
    // count staying at 1 shows that the failure replaced it.
    host.advance(1);
    EXPECT_EQ(app->failures.size(), 2u);
    EXPECT_EQ(app->tokens.size(), 1u);
}
