/*
 * Sets up the process-wide clock, main loop and services for one app, turns commands into calls on
 * its window, and takes it all down again in a fixed order. Taps, keys, swipes and alert presses
 * check their input first, act on the window, then serve the main loop until idle, so the caller
 * sees the effects when the call returns. Refusals come back as a CommandResult whose text starts
 * with the command's name. The queries read the window, app and services as they stand, without
 * serving the loop.
 */
#include "platform/host/HeadlessHost.h"

#include "platform/host/AutomationProtocol.h"
#include "platform/host/AutomationState.h"
#include "platform/host/PlatformEvents.h"
#include "platform/host/Settler.h"
#include "platform/host/ViewTreeDump.h"

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Workers.h"
#include "platform/services/Accelerometer.h"
#include "platform/services/MoviePlayer.h"
#include "platform/graphics/Image.h"
#include "platform/ui/AlertPanel.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace platform::host {

namespace {

// How long shutdown waits for workers the app left running.
constexpr double shutdownBoundSeconds = 5;

std::string describePoint(double x, double y)
{
    // std::to_string writes six decimals: 12.500000 is cut to 12.5, and 320.000000 to "320." and
    // then 320. The dot stops the trimming, so zeros of the whole part stay.
    auto number = [](double v) {
        std::string text = std::to_string(v);
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.')
            text.pop_back();
        return text;
    };
    return "(" + number(x) + ", " + number(y) + ")";
}

bool onScreen(double x, double y)
{
    // The right and bottom edges are already outside: on a 320 point width 319.5 passes and 320
    // does not. NaN and infinities are refused too.
    return std::isfinite(x) && std::isfinite(y) && x >= 0 && y >= 0 && x < ui::Window::width && y < ui::Window::height;
}

// The navigation stack seen from one controller: a navigation controller lists its screens,
// anything else itself; what is presented over it follows.
void collectStack(const std::shared_ptr<ui::ViewController>& controller, std::vector<std::string>& names,
    std::shared_ptr<ui::ViewController>& top)
{
    // Ends the recursion; names and top keep what was collected so far.
    if (!controller)
        return;
    // A navigation controller's own presented screen comes first; only without one is its top
    // screen asked. With screens A and B on the stack and B presenting C, the names become A, B, C
    // and top ends as C.
    std::shared_ptr<ui::ViewController> presented = controller->presentedViewController();
    if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(controller)) {
        for (const auto& screen : navigation->viewControllers())
            names.push_back(screen->className());
        // An empty navigation controller adds no name and counts as the top itself.
        top = navigation->topViewController() ? navigation->topViewController() : controller;
        if (!presented && top)
            presented = top->presentedViewController();
    } else {
        names.push_back(controller->className());
        top = controller;
    }
    // Without the second check a controller that reports itself as presented would recurse without
    // end.
    if (presented && presented != controller)
        collectStack(presented, names, top);
}

}

// The previous clock is saved before the virtual one is installed, since the destructor has to put
// it back. A null app is allowed: the host then has a window and services but never counts as
// launched.
HeadlessHost::HeadlessHost(std::shared_ptr<ui::Application> app, std::optional<double> start, const ServicesOptions& services)
    : m_previousClock(Clock::shared())
    , m_clock(std::make_shared<VirtualClock>(start ? *start : RealClock().now()))
    , m_app(std::move(app))
{
    // Comes before the services, window and app are made, so that what they read from the shared
    // clock is already virtual time.
    Clock::setShared(m_clock);
    RunLoop::main().adoptCurrentThread();
    m_services = Services::create(services);
    Services::setShared(m_services);
    // Still between `event shake`s, so that `settle` can finish on a screen that listens.
    m_services->accelerometer()->setReadingsAtRest(false);
    m_window = ui::Window::create();
    m_window->makeKey();
    m_renderer = std::make_unique<ui::Renderer>(2);
    m_events = std::make_unique<PlatformEvents>(m_app, m_window, m_services);
    if (m_app) {
        m_launched = m_app->didFinishLaunching(*m_window);
        // Work posted during the launch is done before the app is told it became active. After a
        // refused launch that call is left out, though the window and the host's commands stay
        // usable.
        runUntilIdle();
        if (m_launched)
            m_app->didBecomeActive();
    }
    runUntilIdle();
}

HeadlessHost::~HeadlessHost()
{
    // The app is told first, while its window, the shared services and the virtual clock are all
    // still in place. An app that refused the launch gets no such call.
    if (m_app && m_launched)
        m_app->willTerminate();
    if (!Workers::joinAll(shutdownBoundSeconds))
        Log::error("headless host: workers still running at shutdown");
    // Callbacks the workers posted would reach screens that are about to go.
    RunLoop::main().reset();
    // The events object was made from the app, window and services, so it goes before them.
    m_events.reset();
    m_renderer.reset();
    m_window.reset();
    m_app.reset();
    // The shared pointer is cleared before the host lets go of its own. Unlike the clock, earlier
    // shared services are not put back.
    Services::setShared(nullptr);
    m_services.reset();
    // Drops what was posted while the objects above were being released, before the clock changes
    // under it.
    RunLoop::main().reset();
    Clock::setShared(m_previousClock);
}

void HeadlessHost::runUntilIdle()
{
    RunLoop::main().runUntilIdle();
}

CommandResult HeadlessHost::tap(double x, double y)
{
    // Only the position is checked; a tap that lands on nothing still counts as success.
    if (!onScreen(x, y))
        return CommandResult::failure("tap: " + describePoint(x, y) + " is outside the 320 x 480 screen");
    m_window->tap({ x, y });
    runUntilIdle();
    return {};
}

CommandResult HeadlessHost::tapFound(const std::shared_ptr<ui::View>& view, const std::string& notFound)
{
    // A view that was not found and one the window would not tap give the same failure text.
    if (!view || !m_window->tapView(view))
        return CommandResult::failure(notFound);
    runUntilIdle();
    return {};
}

CommandResult HeadlessHost::tapTag(int tag)
{
    return tapFound(m_window->findViewWithTag(tag), "tap-tag: no visible, enabled view with tag " + std::to_string(tag));
}

CommandResult HeadlessHost::tapText(const std::string& text)
{
    return tapFound(m_window->findViewWithText(text), "tap-text: no visible, enabled view shows \"" + text + "\"");
}

CommandResult HeadlessHost::tapPicture(const std::string& pictureName)
{
    return tapFound(m_window->findViewWithPicture(pictureName), "tap-picture: no visible, enabled view shows the picture \"" + pictureName + "\"");
}

// The callers' arguments are worked out before the tap, so the count describes the window as it
// was searched. With two matches, tap-tag 5 3 fails with "no match 3 among the 2 visible, enabled
// views with tag 5".
CommandResult HeadlessHost::tapNth(const std::shared_ptr<ui::View>& view, const std::string& command, int ordinal,
    std::size_t count, const std::string& what)
{
    return tapFound(view,
        command + ": no match " + std::to_string(ordinal) + " among the " + std::to_string(count) + " visible, enabled views " + what);
}

CommandResult HeadlessHost::tapTag(int tag, int ordinal)
{
    return tapNth(m_window->findViewWithTag(tag, ordinal), "tap-tag", ordinal, m_window->countViewsWithTag(tag),
        "with tag " + std::to_string(tag));
}

CommandResult HeadlessHost::tapText(const std::string& text, int ordinal)
{
    return tapNth(m_window->findViewWithText(text, ordinal), "tap-text", ordinal, m_window->countViewsWithText(text),
        "that show \"" + text + "\"");
}

CommandResult HeadlessHost::tapPicture(const std::string& pictureName, int ordinal)
{
    return tapNth(m_window->findViewWithPicture(pictureName, ordinal), "tap-picture", ordinal,
        m_window->countViewsWithPicture(pictureName), "that show the picture \"" + pictureName + "\"");
}

CommandResult HeadlessHost::swipe(double x1, double y1, double x2, double y2)
{
    // Both ends are checked before anything is touched, so a refused swipe has no effect.
    if (!onScreen(x1, y1) || !onScreen(x2, y2))
        return CommandResult::failure("swipe: " + describePoint(x1, y1) + " to " + describePoint(x2, y2) + " leaves the 320 x 480 screen");
    m_window->swipe({ x1, y1 }, { x2, y2 });
    runUntilIdle();
    return {};
}

CommandResult HeadlessHost::focusTag(int tag)
{
    // Buttons and labels may share a field's tag: only a text input is looked for.
    auto input = std::dynamic_pointer_cast<ui::TextInput>(
        m_window->findView([tag](const ui::View& v) { return v.tag() == tag && dynamic_cast<const ui::TextInput*>(&v) != nullptr; }));
    if (!input)
        return CommandResult::failure("focus-tag: no visible text field or text view with tag " + std::to_string(tag));
    // A field that already has focus is not asked again. The loop is served even after a refusal,
    // so work posted by the attempt is done before the answer.
    bool focused = input->isFirstResponder() || input->becomeFirstResponder();
    runUntilIdle();
    if (!focused)
        return CommandResult::failure("focus-tag: the field with tag " + std::to_string(tag) + " refused focus");
    return {};
}

CommandResult HeadlessHost::keysReachField(const char* command) const
{
    // Focus is checked first, so with neither a focused field nor a clear screen the answer names
    // the missing focus.
    if (!m_window->focusedInput())
        return CommandResult::failure(std::string(command) + ": no text field or text view has focus");
    // The panel in front takes the keyboard away; nothing typed would reach the field.
    if (m_window->visibleAlert())
        return CommandResult::failure(std::string(command) + ": an alert or action sheet is in front of the field");
    return {};
}

CommandResult HeadlessHost::type(const std::string& text)
{
    if (CommandResult keys = keysReachField("type"); !keys)
        return keys;
    // Characters the field's change rule refuses are simply not typed, as on the phone.
    m_window->typeText(text);
    runUntilIdle();
    return {};
}

CommandResult HeadlessHost::deleteBackward(int count)
{
    if (count < 1)
        return CommandResult::failure("delete: the count must be 1 or more");
    if (CommandResult keys = keysReachField("delete"); !keys)
        return keys;
    // The loop is served after each key, so the app reacts to one deletion before the next. If the
    // field loses focus after the first of three, the rest are dropped and the command still
    // succeeds.
    for (int i = 0; i < count && m_window->focusedInput(); ++i) {
        m_window->keyBackspace();
        runUntilIdle();
    }
    return {};
}

CommandResult HeadlessHost::pressReturn()
{
    if (CommandResult keys = keysReachField("return"); !keys)
        return keys;
    m_window->keyReturn();
    runUntilIdle();
    return {};
}

std::optional<std::string> HeadlessHost::focusedText() const
{
    auto input = m_window->focusedInput();
    if (!input)
        return std::nullopt;
    return input->displayedText();
}

void HeadlessHost::advance(double seconds)
{
    // Negative values and NaN both fail the comparison and become 0, so virtual time is never
    // asked to run backwards.
    RunLoop::main().runFor(seconds > 0 ? seconds : 0);
}

CommandResult HeadlessHost::settle(double boundSeconds)
{
    return Settler::settleAll(boundSeconds);
}

std::optional<AlertState> HeadlessHost::alert() const
{
    auto panel = m_window->visibleAlert();
    if (!panel)
        return std::nullopt;
    // A copy, which stays valid after the panel is dismissed.
    return AlertState { panel->title(), panel->message(), panel->buttonTitles(), panel->tag() };
}

CommandResult HeadlessHost::alertPress(int index)
{
    auto panel = m_window->visibleAlert();
    if (!panel)
        return CommandResult::failure("alert-press: no alert or action sheet is shown");
    // Buttons count from 0: with two buttons 0 and 1 pass, and 2 is refused.
    if (index < 0 || index >= panel->numberOfButtons())
        return CommandResult::failure("alert-press: no button " + std::to_string(index) + " (the alert has "
            + std::to_string(panel->numberOfButtons()) + ")");
    if (!panel->pressButton(index))
        return CommandResult::failure("alert-press: button " + std::to_string(index) + " could not be pressed");
    runUntilIdle();
    return {};
}

CommandResult HeadlessHost::alertPressText(const std::string& buttonTitle)
{
    auto panel = m_window->visibleAlert();
    if (!panel)
        return CommandResult::failure("alert-press-text: no alert or action sheet is shown");
    const auto& titles = panel->buttonTitles();
    for (std::size_t i = 0; i < titles.size(); ++i) {
        // The title must match exactly, and of several equal titles the first is pressed.
        // Returning at once matters, because the press serves the loop and may change what is on
        // screen.
        if (titles[i] == buttonTitle) {
            CommandResult result = alertPress(static_cast<int>(i));
            // Relies on alertPress() starting its errors with its own command name: "alert-press:
            // button 1 ..." becomes "alert-press-text: button 1 ...".
            if (!result)
                result.error.replace(0, std::string("alert-press").size(), "alert-press-text");
            return result;
        }
    }
    return CommandResult::failure("alert-press-text: the alert has no button \"" + buttonTitle + "\"");
}

std::optional<PlayerState> HeadlessHost::player() const
{
    const auto& movie = m_services->moviePlayer();
    if (!movie || !movie->isPresentingContent())
        return std::nullopt;
    // While content is presented, a state other than Playing is reported as paused.
    bool playing = movie->playbackState() == MoviePlayer::PlaybackState::Playing;
    return PlayerState { movie->contentURL(), playing ? "playing" : "paused", movie->isFullscreen() };
}

CommandResult HeadlessHost::finishPlayback()
{
    const auto& movie = m_services->moviePlayer();
    // The test is whether a video is presented, not whether it runs, so a paused one can be
    // finished too.
    if (!movie || !movie->isPresentingContent())
        return CommandResult::failure("player finish: no video is playing");
    movie->finishPlayback(MoviePlayer::FinishReason::PlaybackEnded);
    // Lets the app's reaction to the end of playback run before the command answers.
    runUntilIdle();
    return {};
}

StackState HeadlessHost::top() const
{
    StackState state;
    std::shared_ptr<ui::ViewController> topController;
    collectStack(m_window->rootViewController(), state.stack, topController);
    if (topController) {
        state.title = topController->title();
        // A screen without a title of its own is named by its navigation item.
        if (state.title.empty())
            state.title = topController->navigationItem().title();
    }
    // Gives null for an app without this interface, and for no app at all; the tab values then
    // stay -1.
    if (auto* app = dynamic_cast<const AutomationState*>(m_app.get())) {
        state.tabSet = app->automationTabSet();
        state.tabSelected = app->automationTabSelected();
        for (const auto& overlay : app->automationOverlays()) {
            state.stack.push_back(overlay.className);
            // Each overlay replaces the title, even with an empty one, so the last one's stands.
            state.title = overlay.title;
        }
    }
    // The panel takes over only the top name; the stack and title still describe the screens
    // behind it. With screens A and B under an alert, the stack is A, B and top is the alert's
    // class.
    if (auto panel = m_window->visibleAlert())
        state.top = panel->className();
    else if (!state.stack.empty())
        state.top = state.stack.back();
    return state;
}

nlohmann::ordered_json HeadlessHost::dump() const
{
    return ViewTreeDump::window(*m_window);
}

std::shared_ptr<platform::Image> HeadlessHost::renderFrame()
{
    return m_renderer->render(*m_window);
}

CommandResult HeadlessHost::screenshot(const std::filesystem::path& path)
{
    if (path.empty())
        return CommandResult::failure("screenshot: no file named");
    auto frame = renderFrame();
    // A frame that could not be drawn and a file that could not be written give the same failure.
    if (!frame || !frame->writePNG(path))
        return CommandResult::failure("screenshot: cannot write " + path.string());
    return {};
}

// A blank or comment line answers nothing but still serves the loop here.
std::string HeadlessHost::execute(const std::string& line)
{
    // What finished while the previous command's answer was read is delivered first, as the
    // phone would have delivered it meanwhile.
    runUntilIdle();
    return AutomationProtocol::execute(*this, line);
}

}
