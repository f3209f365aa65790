#include "platform/host/WindowHost.h"

#include "platform/host/PlatformEvents.h"
#include "platform/host/SdlScreen.h"
#include "platform/host/SdlLibrary.h"
#include "platform/host/ServicePanel.h"

#include "platform/base/Clock.h"
#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/base/Workers.h"
#include "platform/graphics/Image.h"
#include "platform/services/ImagePicker.h"
#include "platform/services/MoviePlayer.h"
#include "platform/services/MpvPlayback.h"
#include "platform/services/PeoplePicker.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"


#include <algorithm>
#include <cstdlib>
#include <unistd.h>

namespace platform::host {

namespace {

constexpr double frameInterval = 1.0 / 60;
// Frames keep coming this long after a change, so an animation the renderer plays is seen.
constexpr double busyFrames = 0.5;
// Points scrolled per wheel notch.
constexpr double wheelStep = 20;
// How long the window waits for the app's workers when it closes.
constexpr double shutdownBoundSeconds = 5;
constexpr double noteSeconds = 2.5;
constexpr double hintSeconds = 6;

const char* const samplePush = R"({"aps":{"alert":"您有一条新的提醒","sound":"default"}})";

// VELNOR_FIRST_FRAME_FD names a descriptor that hears one line once the first frame is on the
// screen (the start benchmark times exec to that moment); it is closed afterwards.
void reportFirstFrame()
{
    const char* named = std::getenv("VELNOR_FIRST_FRAME_FD");
    if (!named || !*named)
        return;
    char* end = nullptr;
    const long fd = std::strtol(named, &end, 10);
    ::unsetenv("VELNOR_FIRST_FRAME_FD");
    if (*end != '\0' || fd < 3 || fd > 1024)
        return;
    const char line[] = "first frame presented\n";
    [[maybe_unused]] const ssize_t written = ::write(static_cast<int>(fd), line, sizeof line - 1);
    ::close(static_cast<int>(fd));
}

}

WindowHost::WindowHost(std::shared_ptr<ui::Application> app, const ServicesOptions& services, std::optional<double> scale)
    : m_app(std::move(app))
    , m_servicesOptions(services)
    , m_scale(scale)
{
}

WindowHost::~WindowHost()
{
    close();
}

bool WindowHost::open(std::string& error)
{
    if (m_open)
        return true;
    m_screen = SdlScreen::open("Velnor Baby", error, m_scale);
    if (!m_screen)
        return false;
    // SDL starts with text input on; it stays off until a field has focus.
    sdl().StopTextInput();
    Clock::setShared(std::make_shared<RealClock>());
    RunLoop::main().adoptCurrentThread();
    m_window = ui::Window::create();
    m_window->makeKey();
    m_window->setDisplayHandler([this] { draw(); });
    m_renderer = std::make_unique<ui::Renderer>(m_screen->scale());
    Log::info("window host: the screen is drawn at " + std::to_string(m_screen->scale()) + " pixels a point");
    m_services = Services::create(m_servicesOptions);
    Services::setShared(m_services);
    std::string pushError;
    // `velnor push` reaches the running app through the sandbox's push socket.
    if (!m_services->listenForLocalPush(&pushError))
        Log::info("window host: no local push socket: " + pushError);
    m_events = std::make_unique<PlatformEvents>(m_app, m_window, m_services);
    m_panel = std::make_unique<ServicePanel>(*m_services);
    std::string movieError;
    m_playback = MpvPlayback::create({}, &movieError);
    if (m_playback)
        // A new frame arrives as a task on the main loop, which makes the next turn draw.
        m_services->moviePlayer()->setPlayback(m_playback);
    else
        Log::info("window host: " + movieError);
    m_open = true;
    if (!m_app || !m_app->didFinishLaunching(*m_window)) {
        error = "the app did not launch";
        close();
        return false;
    }
    RunLoop::main().runUntilIdle();
    m_app->didBecomeActive();
    RunLoop::main().runUntilIdle();
    m_busyUntil = HostOverlay::steadyNow() + busyFrames;
    // In the status bar, where it covers no control and no alert.
    m_overlay.note("按 F1 或右键查看帮助和平台事件菜单", HostOverlay::steadyNow() + hintSeconds);
    draw();
    return true;
}

double WindowHost::scale() const
{
    return m_screen ? m_screen->scale() : 0;
}

void WindowHost::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_closed = true;
    if (m_textInput)
        sdl().StopTextInput();
    if (m_app)
        m_app->willTerminate();
    if (!Workers::joinAll(shutdownBoundSeconds))
        Log::error("window host: workers still running at shutdown");
    // Callbacks left behind would reach screens that are about to go.
    RunLoop::main().reset();
    if (m_playback) {
        m_services->moviePlayer()->stop();
        m_services->moviePlayer()->setPlayback(nullptr);
        m_playback.reset();
    }
    m_panel.reset();
    m_events.reset();
    m_renderer.reset();
    m_window.reset();
    Services::setShared(nullptr);
    m_services.reset();
    RunLoop::main().reset();
    m_screen.reset();
    sdl().Quit();
}

int WindowHost::run()
{
    std::string error;
    if (!open(error)) {
        Log::error("velnor: " + error);
        return 1;
    }
    while (step())
        ;
    close();
    return 0;
}

bool WindowHost::step(double maxWaitSeconds)
{
    if (!m_open)
        return false;
    auto& loop = RunLoop::main();
    double now = HostOverlay::steadyNow();

    // Sleep until input, the next timer, the next frame while busy, or the bound. Work posted
    // from a worker does not wake SDL, so the wait stays short while workers run.
    double wait = maxWaitSeconds;
    double nextTimer = loop.secondsToNextTimer();
    if (nextTimer >= 0)
        wait = std::min(wait, nextTimer);
    if (now < m_busyUntil || m_overlay.isActive(now) || animating())
        wait = std::min(wait, std::max(0.0, m_lastFrame + frameInterval - now));
    if (Workers::running() > 0 || loop.hasPendingTasks())
        wait = std::min(wait, 0.01);

    bool changed = false;
    SDL_Event event;
    if (sdl().WaitEventTimeout(&event, static_cast<int>(wait * 1000))) {
        handle(event);
        changed = true;
        while (m_open && sdl().PollEvent(&event))
            handle(event);
    }
    if (!m_open)
        return false;
    if (loop.runUntilIdle() > 0)
        changed = true;
    syncTextInput();

    now = HostOverlay::steadyNow();
    if (changed)
        m_busyUntil = now + busyFrames;
    // The status bar's time changes once a minute.
    int minute = Clock::shared()->localNow().minute;
    bool due = changed || now < m_busyUntil || m_overlay.isActive(now) || animating() || minute != m_lastMinute;
    if (due && now - m_lastFrame >= frameInterval)
        draw();
    return !m_closed;
}

bool WindowHost::animating() const
{
    return ui::Animator::shared().isAnimating(Clock::shared()->now());
}

bool WindowHost::moviePresented() const
{
    return m_playback && m_services->moviePlayer()->isPresentingContent();
}

bool WindowHost::handleMovieKey(const SDL_Event& event)
{
    if (!moviePresented() || event.type != SDL_KEYDOWN)
        return false;
    auto& player = *m_services->moviePlayer();
    switch (event.key.keysym.sym) {
    case SDLK_ESCAPE:
        player.finishPlayback(MoviePlayer::FinishReason::UserExited);
        return true;
    case SDLK_SPACE:
        if (player.playbackState() == MoviePlayer::PlaybackState::Playing)
            player.pause();
        else
            player.play();
        return true;
    default:
        return false;
    }
}

void WindowHost::draw()
{
    // A playing movie fills the window; the app's screen waits under it. The app's frame is
    // drawn on the window's own pixels where the screen has them, else apart.
    std::shared_ptr<Image> apart;
    Image* frame = nullptr;
    if (moviePresented() && m_playback->hasFrame())
        apart = m_playback->renderFrame(m_screen->pixelWidth(), m_screen->pixelHeight());
    if (!apart) {
        frame = m_screen->frameTarget();
        if (frame)
            m_renderer->render(*m_window, *frame, m_screen->holdsLastFrame());
        else
            apart = m_renderer->render(*m_window);
    }
    if (apart)
        frame = apart.get();
    if (!frame)
        return;
    double now = HostOverlay::steadyNow();
    if (m_panel->isActive())
        m_panel->draw(*frame);
    if (m_overlay.isActive(now))
        m_overlay.draw(*frame, now);
    if (apart)
        m_screen->present(*apart);
    else
        m_screen->present();
    if (m_frames == 0)
        reportFirstFrame();
    m_lastFrame = now;
    m_lastMinute = Clock::shared()->localNow().minute;
    ++m_frames;
}

bool WindowHost::handlePanel(const SDL_Event& event)
{
    if (!m_panel->isActive())
        return false;
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
            const Point at = m_screen->toPoints(event.button.x, event.button.y);
            auto line = m_panel->lineAt(at.x, at.y);
            if (line) {
                CommandResult result = m_panel->choose(*line);
                if (!result)
                    report({}, result);
            }
        }
        return true;
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_TEXTINPUT:
    case SDL_TEXTEDITING:
        // A finger that went down on the app before the panel opened still ends there.
        return !(m_mouseDown && event.type == SDL_MOUSEBUTTONUP) && event.type != SDL_MOUSEMOTION;
    case SDL_KEYDOWN: {
        SDL_Keycode key = event.key.keysym.sym;
        if (key >= SDLK_1 && key <= SDLK_9) {
            const auto line = m_panel->choosableLine(static_cast<std::size_t>(key - SDLK_1));
            CommandResult result = line ? m_panel->choose(*line) : CommandResult::failure("no such line");
            if (!result)
                report({}, result);
            return true;
        }
        if (key == SDLK_ESCAPE && !m_overlay.isHelpShown()) {
            m_panel->cancel();
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

bool WindowHost::handleHelpClick(const SDL_Event& event)
{
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT && m_overlay.isHelpShown()) {
        // The help card is a menu: a click on a line runs it, any other click closes it.
        auto key = m_overlay.menuKeyAt(m_screen->toPoints(event.button.x, event.button.y));
        m_overlay.hideHelp();
        if (key && *key != 1)
            menuAction(*key);
        m_helpClick = true;
        return true;
    }
    if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT && m_helpClick) {
        m_helpClick = false;
        return true;
    }
    return false;
}

void WindowHost::handle(const SDL_Event& event)
{
    if (handleMovieKey(event) || handleHelpClick(event) || handlePanel(event))
        return;
    // Touches do not reach the app under a playing movie.
    if (moviePresented() && (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_TEXTINPUT || event.type == SDL_TEXTEDITING
            || event.type == SDL_MOUSEWHEEL))
        return;
    switch (event.type) {
    case SDL_QUIT:
        m_closed = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            m_closed = true;
        // A resized window is drawn at the scale that fills it, not stretched.
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && m_screen->followWindowSize()) {
            m_renderer = std::make_unique<ui::Renderer>(m_screen->scale());
            draw();
        }
        // A finger cannot stay down on a window that lost the mouse.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && m_mouseDown) {
            m_mouseDown = false;
            m_window->touchCancel();
        }
        // Leaving the window is the desktop's way of sending the app to the background;
        // coming back to it makes the app active again, as a phone app returning to the front.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            m_inBackground = true;
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && m_inBackground) {
            m_inBackground = false;
            m_events->becomeActive();
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        m_last = m_screen->toPoints(event.button.x, event.button.y);
        if (event.button.button == SDL_BUTTON_LEFT) {
            m_mouseDown = true;
            m_window->touchDown(m_last);
        } else if (event.button.button == SDL_BUTTON_RIGHT) {
            m_overlay.toggleHelp();
        }
        break;
    case SDL_MOUSEMOTION:
        m_last = m_screen->toPoints(event.motion.x, event.motion.y);
        if (m_mouseDown)
            m_window->touchMove(m_last);
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && m_mouseDown) {
            m_mouseDown = false;
            m_window->touchUp(m_screen->toPoints(event.button.x, event.button.y));
        }
        break;
    case SDL_MOUSEWHEEL: {
        double dx = event.wheel.x;
        double dy = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            dx = -dx;
            dy = -dy;
        }
        // A notch up shows what is above (the offset shrinks); a push to the right shows
        // what is to the right (the offset grows).
        m_window->wheel(m_last, dx * wheelStep, -dy * wheelStep);
        break;
    }
    case SDL_TEXTINPUT:
        m_window->textInput(event.text.text);
        break;
    case SDL_TEXTEDITING:
        // What the input method is still composing shows in the field until it commits.
        m_window->setMarkedText(event.edit.text);
        break;
    case SDL_KEYDOWN:
        handleKey(event);
        break;
    default:
        break;
    }
}

void WindowHost::handleKey(const SDL_Event& event)
{
    SDL_Keycode key = event.key.keysym.sym;
    switch (key) {
    case SDLK_BACKSPACE:
        m_window->keyBackspace();
        break;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        m_window->keyReturn();
        break;
    case SDLK_ESCAPE:
        m_overlay.hideHelp();
        break;
    case SDLK_v:
        // A paste goes in as one insertion, as on the phone.
        if ((event.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) && m_window->focusedInput() && sdl().HasClipboardText()) {
            char* text = sdl().GetClipboardText();
            if (text) {
                m_window->textInput(text);
                sdl().free(text);
            }
        }
        break;
    default:
        if (key >= SDLK_F1 && key <= SDLK_F8 && !event.key.repeat)
            menuAction(1 + static_cast<int>(key - SDLK_F1));
        break;
    }
}

void WindowHost::menuAction(int functionKey)
{
    switch (functionKey) {
    case 1:
        m_overlay.toggleHelp();
        break;
    case 2:
        report("摇一摇", m_events->shake());
        break;
    case 3:
        report("已发送推送消息", m_events->push(samplePush));
        break;
    case 4:
        report("回到前台", m_events->becomeActive());
        break;
    case 5: {
        // The first photo the open picker offers (the camera takes its own).
        auto photos = m_services->imagePicker()->photos();
        report("已选择照片", m_events->pickPhoto(photos.empty() ? std::filesystem::path() : photos.front()));
        break;
    }
    case 6:
        report("已选择联系人", pickFirstContact());
        break;
    case 7:
        report("邮件已发送", m_events->mailResult("sent"));
        break;
    case 8: {
        bool on = !m_cameraOn;
        CommandResult result = m_events->setCameraAvailable(on);
        if (result)
            m_cameraOn = on;
        report(on ? "相机：开" : "相机：关", result);
        break;
    }
    default:
        break;
    }
}

CommandResult WindowHost::pickFirstContact()
{
    // The first person of the book with a phone number, and that number.
    auto& picker = *m_services->peoplePicker();
    if (!picker.isPresented())
        return CommandResult::failure("pick-contact: no address-book picker is open");
    for (std::size_t i = 0; i < picker.people().size(); ++i) {
        picker.selectPerson(i);
        if (picker.selectedPerson() && !picker.selectedPerson()->phones.empty() && picker.selectPhone(0))
            return {};
        picker.back();
    }
    return CommandResult::failure("pick-contact: the address book has nobody with a phone number");
}

void WindowHost::report(const std::string& done, const CommandResult& result)
{
    m_overlay.note(result ? done : result.error, HostOverlay::steadyNow() + noteSeconds);
    if (!result)
        Log::info("window host: " + result.error);
}

void WindowHost::syncTextInput()
{
    auto input = m_window->focusedInput();
    if (input && input.get() != m_textInputTarget) {
        // The input method's candidate box goes beside the field being edited.
        Rect frame = input->frameInWindow();
        SDL_Rect rect { static_cast<int>(frame.x * m_screen->scale()), static_cast<int>(frame.y * m_screen->scale()),
            static_cast<int>(frame.width * m_screen->scale()), static_cast<int>(frame.height * m_screen->scale()) };
        sdl().SetTextInputRect(&rect);
        if (!m_textInput)
            sdl().StartTextInput();
        m_textInput = true;
    } else if (!input && m_textInput) {
        sdl().StopTextInput();
        m_textInput = false;
    }
    // Only compared, never followed: the field may be gone by the next turn.
    m_textInputTarget = input.get();
}

}
