#pragma once

#include "platform/host/CommandResult.h"
#include "platform/host/HostOverlay.h"

#include "platform/services/Services.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

union SDL_Event;

namespace ui {
class Application;
class Renderer;
class Window;
}

namespace platform {
class MpvPlayback;
}

namespace platform::host {

class PlatformEvents;
class SdlScreen;
class ServicePanel;

// Runs the app in a desktop window on the real clock. The mouse is a finger (press, drag,
// release: taps, drags, swipes, a row's swipe-to-delete), the wheel scrolls, the keyboard
// types into the focused field through SDL text input (so an input method works), with
// Backspace and Return. Function keys send the platform's events; F1 or a right click shows
// the help card, whose event lines are a menu (HostOverlay). While the
// app has a photo chooser, the address book or the mail composer open, the host shows it as
// a list over the screen (ServicePanel) and input goes there. A movie the app plays fills
// the window (libmpv) until it ends or Escape closes it.
// Frames are drawn when something happened, at most 60 a second; between events the host
// sleeps in SDL until the next timer is due.
class WindowHost {
public:
    // `scale`: the window's pixels per point (--scale); by default the largest that fits the display.
    explicit WindowHost(std::shared_ptr<ui::Application> app, const ServicesOptions& services = {}, std::optional<double> scale = {});
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // Opens the window and launches the app. False with the reason when there is no display
    // or the app refused to launch.
    bool open(std::string& error);
    // One turn of the loop: waits at most `maxWaitSeconds` for input or a timer, handles
    // what came, runs due work and draws a frame when one is needed. False once the window
    // was closed.
    bool step(double maxWaitSeconds = 0.25);
    // Ends the app: tells it, waits a bounded time for its workers, closes the window.
    void close();
    // open(), step() until the window closes, close(). The process's exit status.
    int run();

    std::uint64_t framesShown() const { return m_frames; }
    // The window's pixels per point, once open.
    double scale() const;
    ui::Window* window() const { return m_window.get(); }

private:
    void handle(const SDL_Event& event);
    // Input while a platform panel is open goes to the panel; true when it took the event.
    bool handlePanel(const SDL_Event& event);
    // A left click while the help card shows goes to the card; true when it took the event.
    bool handleHelpClick(const SDL_Event& event);
    void handleKey(const SDL_Event& event);
    void menuAction(int functionKey);
    void syncTextInput();
    void draw();
    // Whether the movie player is on screen, and its keys while it is.
    bool moviePresented() const;
    bool handleMovieKey(const SDL_Event& event);
    // Whether a view animation is playing, so frames must keep coming.
    bool animating() const;
    CommandResult pickFirstContact();
    void report(const std::string& done, const CommandResult& result);

    std::shared_ptr<ui::Application> m_app;
    ServicesOptions m_servicesOptions;
    std::optional<double> m_scale;
    std::shared_ptr<Services> m_services;
    std::shared_ptr<ui::Window> m_window;
    std::unique_ptr<ui::Renderer> m_renderer;
    std::unique_ptr<SdlScreen> m_screen;
    std::unique_ptr<PlatformEvents> m_events;
    std::unique_ptr<ServicePanel> m_panel;
    std::shared_ptr<MpvPlayback> m_playback;
    HostOverlay m_overlay;
    bool m_open = false;
    bool m_closed = false;
    bool m_mouseDown = false;
    // The left button went down on the help card; its release belongs to the card too.
    bool m_helpClick = false;
    bool m_inBackground = false;
    bool m_textInput = false;
    const void* m_textInputTarget = nullptr;
    bool m_cameraOn = true;
    // Where the mouse was last, in points.
    Point m_last;
    // Steady seconds: of the last frame, and until when frames keep coming after a change
    // (the renderer may be animating it).
    double m_lastFrame = -1;
    double m_busyUntil = 0;
    int m_lastMinute = -1;
    std::uint64_t m_frames = 0;
};

}
