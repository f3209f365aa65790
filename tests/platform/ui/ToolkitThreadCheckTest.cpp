/*
 * Checks the rule that toolkit objects are used on the main thread alone, from both sides. The
 * fixture makes the test's own thread the main loop's thread, so objects built in a test body
 * count as made on the main thread. One test then runs toolkit calls on a worker and expects each
 * to abort the process with a message naming the call and the worker. The other has the worker
 * post its change to the main loop, which carries it out on the test's thread.
 */
#include "platform/base/RunLoop.h"
#include "platform/base/Workers.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NetworkActivity.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace ui;

class ToolkitThreadCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Death tests start the program afresh: a forked child of a threaded process may hang.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        platform::RunLoop::main().adoptCurrentThread();
        platform::RunLoop::main().reset();
    }
    void TearDown() override { platform::RunLoop::main().reset(); }
};

void onWorker(std::function<void()> body)
{
    platform::Workers::spawn("painter", std::move(body));
    // Joining before returning keeps the caller's locals alive while the body uses them by
    // reference.
    ASSERT_TRUE(platform::Workers::joinAll());
}

}

TEST_F(ToolkitThreadCheck, AWorkerThatTouchesTheToolkitAbortsNamingWhatItTouched)
{
    // The threadsafe style runs this test again from the top in each child process, so these
    // objects are built there too, on its main thread, and only the touch itself happens on the
    // worker.
    auto window = Window::create();
    auto root = ViewController::create();
    auto navigation = NavigationController::create(root);
    window->setRootViewController(navigation);
    auto view = View::create({ 0, 0, 10, 10 });
    auto parent = View::create();
    auto label = Label::create({}, "新的记录");
    auto alert = Alert::create("提示", "保存成功", {}, "好");
    auto pushed = ViewController::create();
    auto modal = ViewController::create();
    std::shared_ptr<View> released = View::create();
    Renderer renderer;
    struct Case {
        const char* what;
        std::function<void()> touch;
        const char* reported;
    };
    // The reported name is the function holding the check, which may lie below the one called:
    // addSubview is reported as View::insertSubview.
    std::vector<Case> cases {
        { "making a view", [] { View::create(); }, "View::View" },
        { "moving a view", [&] { view->setFrame({ 5, 5, 10, 10 }); }, "View::setFrame" },
        { "hiding a view", [&] { view->setHidden(true); }, "View::setHidden" },
        { "adding a subview", [&] { parent->addSubview(view); }, "View::insertSubview" },
        { "setting a label's text", [&] { label->setText("已上传"); }, "Label::setText" },
        { "showing an alert", [&] { alert->show(); }, "AlertPanel::show" },
        { "making a screen", [] { ViewController::create(); }, "ViewController::ViewController" },
        { "pushing a screen", [&] { navigation->pushViewController(pushed, false); }, "NavigationController::pushViewController" },
        { "popping a screen", [&] { navigation->popViewController(false); }, "NavigationController::popViewController" },
        { "presenting a screen", [&] { root->presentViewController(modal, false); }, "ViewController::presentViewController" },
        { "drawing a frame", [&] { renderer.render(*window); }, "Renderer::render" },
        { "animating", [] { View::animate(0.3, {}, [](bool) {}); }, "View::animate" },
        { "holding a network activity", [] { NetworkActivity activity; }, "NetworkActivity::NetworkActivity" },
        // The worker drops the last reference: the view would die there.
        { "releasing a view", [&] { released.reset(); }, "View::~View" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The object part of the pattern is optional, so a report without an address matches too.
        // With NDEBUG the macro expects no death and simply runs the statement in this process.
        EXPECT_DEBUG_DEATH(onWorker(c.touch),
            std::string("main thread check failed: .*") + c.reported + ".*( on object 0x[0-9a-f]+)? was called on thread [0-9]+ "
                + "\\(worker \"painter\"\\), not on the main thread");
    }
}

TEST_F(ToolkitThreadCheck, AWorkerHandsAChangeToTheMainLoopWhichMakesIt)
{
    auto window = Window::create();
    auto label = Label::create({}, "上传中");
    window->view()->addSubview(label);
    std::atomic<bool> done { false };
    // The worker has finished once this returns, yet the label changes only when runUntil below
    // runs the posted task. That task sets done last, so seeing it true means the text is already
    // set.
    onWorker([&] {
        platform::RunLoop::main().post([&] {
            label->setText("已上传");
            done = true;
        });
    });
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return done.load(); }, 5));
    EXPECT_EQ(label->text(), "已上传");
}
