#pragma once

#include "platform/host/CommandResult.h"

#include "platform/services/Services.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Clock;
class Image;
class Services;
class VirtualClock;
}

namespace ui {
class Application;
class Renderer;
class View;
class Window;
}

namespace platform::host {

class PlatformEvents;

// The alert or action sheet on screen, as a person reads it.
struct AlertState {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    int tag = 0;
};

// The movie player while it presents a video: the address and whether it plays or pauses.
struct PlayerState {
    std::string address;
    std::string state; // "playing" or "paused"
    bool fullscreen = false;
};

// The screens a person has navigated through, root first, with the top screen's title and
// the app's tab strip state (-1 when the app has none), and what the person sees in front of
// everything: the visible alert or action sheet, else the last of the stack.
struct StackState {
    std::vector<std::string> stack;
    std::string top;
    std::string title;
    int tabSet = -1;
    int tabSelected = -1;
};

// Runs the app without a display on a virtual clock and drives it the way a person would:
// taps, typing, swipes, alert buttons and platform events. Tests use the C++ calls; the
// automation protocol (`velnor --headless --script/--control`) reaches the same calls
// through execute(), which takes one command line and answers one line of JSON.
//
// Construction installs a virtual clock (at `start`, or the real time of now) as the
// shared clock and the phone services (made from `services`) as the shared ones, makes the
// calling thread the main loop's thread, opens a window and launches the app
// (didFinishLaunching, then didBecomeActive). Every command then serves
// the main loop until it is idle; time moves only through advance(). Destruction waits a
// bounded time for workers, drops leftover tasks and timers and puts the previous clock back.
class HeadlessHost {
public:
    explicit HeadlessHost(std::shared_ptr<ui::Application> app, std::optional<double> start = std::nullopt,
        const ServicesOptions& services = {});
    ~HeadlessHost();
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Whether the app's didFinishLaunching accepted the launch.
    bool launched() const { return m_launched; }
    ui::Window& window() { return *m_window; }
    const std::shared_ptr<ui::Window>& windowPointer() const { return m_window; }
    platform::VirtualClock& clock() { return *m_clock; }
    const std::shared_ptr<ui::Application>& application() const { return m_app; }
    platform::Services& services() { return *m_services; }

    // Touches, in window points.
    CommandResult tap(double x, double y);
    CommandResult tapTag(int tag);
    CommandResult tapText(const std::string& text);
    CommandResult tapPicture(const std::string& pictureName);
    // The same for the `ordinal`-th (from 1) match in reading order, for controls that share
    // a tag, text or picture (a list's rows); the calls above take the topmost match.
    CommandResult tapTag(int tag, int ordinal);
    CommandResult tapText(const std::string& text, int ordinal);
    CommandResult tapPicture(const std::string& pictureName, int ordinal);
    CommandResult swipe(double x1, double y1, double x2, double y2);

    // The keyboard.
    CommandResult focusTag(int tag);
    CommandResult type(const std::string& text);
    CommandResult deleteBackward(int count = 1);
    CommandResult pressReturn();
    // The text a person sees in the focused field; none when nothing has focus.
    std::optional<std::string> focusedText() const;

    // Time and background work.
    void advance(double seconds);
    // Until nothing is pending: background work (waited for in real time), timers and view
    // animations (the virtual clock is moved on to each). A failure says what was still
    // pending after `boundSeconds` of real time waited or virtual time moved (see Settler).
    CommandResult settle(double boundSeconds = 30);

    // Alerts and action sheets.
    std::optional<AlertState> alert() const;
    CommandResult alertPress(int index);
    CommandResult alertPressText(const std::string& buttonTitle);

    // The movie player: what it presents (none when it presents nothing), and the end of
    // playback as if the video had played to its end (nothing plays headless by itself).
    std::optional<PlayerState> player() const;
    CommandResult finishPlayback();

    StackState top() const;
    nlohmann::ordered_json dump() const;
    // Draws the screen at 2x; the image is reused by the next frame.
    std::shared_ptr<platform::Image> renderFrame();
    CommandResult screenshot(const std::filesystem::path& path);

    // Platform events and the answers of the platform's pickers and composers.
    PlatformEvents& events() { return *m_events; }

    // One automation command; the answer is a JSON object on one line, never an exception.
    std::string execute(const std::string& line);
    bool quitRequested() const { return m_quit; }
    void requestQuit() { m_quit = true; }

    // Serves posted tasks and due timers until none is left.
    void runUntilIdle();

private:
    CommandResult tapFound(const std::shared_ptr<ui::View>& view, const std::string& notFound);
    CommandResult tapNth(const std::shared_ptr<ui::View>& view, const std::string& command, int ordinal, std::size_t count,
        const std::string& what);
    // Success when typed keys reach the focused field, else why not (no focus, a panel in front).
    CommandResult keysReachField(const char* command) const;

    std::shared_ptr<platform::Clock> m_previousClock;
    std::shared_ptr<platform::VirtualClock> m_clock;
    std::shared_ptr<platform::Services> m_services;
    std::shared_ptr<ui::Application> m_app;
    std::shared_ptr<ui::Window> m_window;
    std::unique_ptr<ui::Renderer> m_renderer;
    std::unique_ptr<PlatformEvents> m_events;
    bool m_launched = false;
    bool m_quit = false;
};

}
