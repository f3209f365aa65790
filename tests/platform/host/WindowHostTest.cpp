#include "platform/host/HostOverlay.h"
#include "platform/host/WindowHost.h"
#include "platform/host/WindowScale.h"

#include "platform/graphics/Image.h"
#include "platform/services/MoviePlayer.h"
#include "platform/services/Services.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// A private X server for the test. Xvfb picks a free display itself and writes its number
// to a pipe once it takes connections, so neither a busy machine nor another test's server
// starting at the same moment can make the test use a display that is not its own.
class XvfbServer {
public:
    explicit XvfbServer(const std::string& screen = "800x1000x24")
    {
        std::string program = find("Xvfb");
        if (program.empty())
            return;
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The write end goes to the child as descriptor 3, the only copy that survives exec.
        posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
        std::vector<std::string> args { program, "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp" };
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const int spawned = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        if (spawned != 0) {
            m_pid = 0;
            close(ready[0]);
            return;
        }
        // The number and a newline once it is ready; end of file when it gave up. The bound
        // only ends a wait for a server that hangs.
        std::string number;
        pollfd waiting { ready[0], POLLIN, 0 };
        char c;
        while (poll(&waiting, 1, 60'000) == 1 && read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ready[0]);
        if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos) {
            m_display = ":" + number;
            m_ready = true;
        }
    }

    ~XvfbServer()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

    bool ready() const { return m_ready; }
    const std::string& display() const { return m_display; }

private:
    static std::string find(const std::string& name)
    {
        const char* path = std::getenv("PATH");
        std::string dirs = path ? path : "/usr/bin:/bin";
        for (std::size_t start = 0; start <= dirs.size();) {
            std::size_t end = dirs.find(':', start);
            if (end == std::string::npos)
                end = dirs.size();
            std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, end - start)) / name;
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate.string();
            start = end + 1;
        }
        return {};
    }

    pid_t m_pid = 0;
    std::string m_display;
    bool m_ready = false;
};

class TapApp : public ui::Application {
public:
    bool didFinishLaunching(ui::Window& window) override
    {
        screen = ui::ViewController::create();
        label = ui::Label::create({ 10, 60, 300, 30 }, "未点");
        screen->view()->addSubview(label);
        auto button = ui::Button::create({ 60, 200, 200, 60 });
        button->setTitle("点我");
        std::weak_ptr<ui::Label> weak = label;
        button->onTap = [weak] {
            if (auto l = weak.lock())
                l->setText("点过");
        };
        screen->view()->addSubview(button);
        field = ui::TextField::create({ 20, 120, 280, 30 });
        screen->view()->addSubview(field);
        window.setRootViewController(screen);
        return true;
    }

    void didBecomeActive() override { ++activations; }
    std::shared_ptr<ui::ViewController> screen;
    std::shared_ptr<ui::Label> label;
    std::shared_ptr<ui::TextField> field;
    int activations = 0;
};

void pushWindowEvent(Uint8 which)
{
    SDL_Event event {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = which;
    SDL_PushEvent(&event);
}

void pushMouse(Uint32 type, int pointX, int pointY, double scale = 2)
{
    SDL_Event event {};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    // The window's logical box is the frame's pixels: two per point on the default display.
    event.button.x = static_cast<int>(pointX * scale);
    event.button.y = static_cast<int>(pointY * scale);
    SDL_PushEvent(&event);
}

void pushText(const char* utf8)
{
    SDL_Event event {};
    event.type = SDL_TEXTINPUT;
    SDL_strlcpy(event.text.text, utf8, sizeof(event.text.text));
    SDL_PushEvent(&event);
}

void pushComposition(const char* utf8)
{
    SDL_Event event {};
    event.type = SDL_TEXTEDITING;
    SDL_strlcpy(event.edit.text, utf8, sizeof(event.edit.text));
    SDL_PushEvent(&event);
}

void pushKey(SDL_Keycode key)
{
    SDL_Event event {};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

// DISPLAY names the server while it lives, then what it named before (or nothing), also when
// an assertion ends the test early.
class UsingDisplay {
public:
    explicit UsingDisplay(const std::string& display)
    {
        if (const char* previous = std::getenv("DISPLAY"))
            m_previous = previous;
        setenv("DISPLAY", display.c_str(), 1);
    }
    ~UsingDisplay()
    {
        if (m_previous)
            setenv("DISPLAY", m_previous->c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    UsingDisplay(const UsingDisplay&) = delete;
    UsingDisplay& operator=(const UsingDisplay&) = delete;

private:
    std::optional<std::string> m_previous;
};

}

TEST(WindowHost, OnASmallDisplayTheWindowFitsAtAFractionalScaleAndTapsLandWhereTheyPoint)
{
    XvfbServer server("1024x768x24");
    if (!server.ready())
        GTEST_SKIP() << "Xvfb is not available";
    velnor::test::TempHome home;
    const UsingDisplay display(server.display());
    for (const std::optional<double> asked : { std::optional<double>(), std::optional<double>(1) }) {
        auto app = std::make_shared<TapApp>();
        platform::host::WindowHost host(app, {}, asked);
        std::string error;
        ASSERT_TRUE(host.open(error)) << error;
        const double scale = asked ? *asked : 242.0 / 160;
        EXPECT_DOUBLE_EQ(host.scale(), scale);
        // The whole window, the status bar and the tab strip with it, fits the 768 pixels.
        EXPECT_LE(480 * host.scale() + platform::host::WindowScale::decorationAllowance, 768);
        pushMouse(SDL_MOUSEBUTTONDOWN, 160, 230, scale);
        pushMouse(SDL_MOUSEBUTTONUP, 160, 230, scale);
        for (int i = 0; i < 20 && app->label->text() != "点过"; ++i)
            host.step(0.05);
        EXPECT_EQ(app->label->text(), "点过");
        host.close();
    }
}

// The window SDL opened for the host (the only one there is).
SDL_Window* hostWindow()
{
    for (Uint32 id = 1; id < 64; ++id)
        if (SDL_Window* window = SDL_GetWindowFromID(id))
            return window;
    return nullptr;
}

TEST(WindowHost, AResizedWindowIsDrawnAtTheScaleThatFillsItOnBlackAndTapsLandThroughTheBars)
{
    XvfbServer server("1024x768x24");
    if (!server.ready())
        GTEST_SKIP() << "Xvfb is not available";
    velnor::test::TempHome home;
    const UsingDisplay display(server.display());
    {
        auto app = std::make_shared<TapApp>();
        platform::host::WindowHost host(app, {}, 1.0);
        std::string error;
        ASSERT_TRUE(host.open(error)) << error;
        SDL_Window* window = hostWindow();
        ASSERT_NE(window, nullptr);
        // Wider than the picture: it is drawn at 1.25 (400 x 600), 100 pixels of black each side.
        SDL_SetWindowSize(window, 600, 600);
        for (int i = 0; i < 40 && host.scale() != 1.25; ++i)
            host.step(0.05);
        ASSERT_DOUBLE_EQ(host.scale(), 1.25);
        host.step(0.05);
        SDL_Surface* shown = SDL_GetWindowSurface(window);
        ASSERT_NE(shown, nullptr);
        auto pixel = [&](int x, int y) {
            return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(shown->pixels) + y * shown->pitch)[x] & 0xFFFFFF;
        };
        EXPECT_EQ(pixel(50, 300), 0u);
        EXPECT_EQ(pixel(560, 300), 0u);
        EXPECT_NE(pixel(300, 300), 0u) << "the screen's white is drawn in the middle";
        SDL_Event event {};
        for (Uint32 type : { SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP }) {
            event.type = type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            // Near the button's right end: a tap not mapped through the bar would miss it.
            event.button.x = 100 + static_cast<int>(250 * 1.25);
            event.button.y = static_cast<int>(230 * 1.25);
            SDL_PushEvent(&event);
        }
        for (int i = 0; i < 20 && app->label->text() != "点过"; ++i)
            host.step(0.05);
        EXPECT_EQ(app->label->text(), "点过");
        host.close();
    }
}

TEST(WindowHost, OpensUnderXvfbDrawsTakesTapsTypingAndAMovieAndCloses)
{
    XvfbServer server;
    if (!server.ready())
        GTEST_SKIP() << "Xvfb is not available";
    velnor::test::TempHome home;
    const UsingDisplay display(server.display());

    auto app = std::make_shared<TapApp>();
    {
        platform::host::WindowHost host(app);
        std::string error;
        ASSERT_TRUE(host.open(error)) << error;
        EXPECT_GE(host.framesShown(), 1u);

        pushMouse(SDL_MOUSEBUTTONDOWN, 160, 230);
        pushMouse(SDL_MOUSEBUTTONUP, 160, 230);
        for (int i = 0; i < 20 && app->label->text() != "点过"; ++i)
            host.step(0.05);
        EXPECT_EQ(app->label->text(), "点过");

        // A tap on the field (y 120 in a screen under the 20-point status bar) focuses it and turns SDL's text input on; typed text and
        // Backspace reach the field.
        pushMouse(SDL_MOUSEBUTTONDOWN, 160, 155);
        pushMouse(SDL_MOUSEBUTTONUP, 160, 155);
        for (int i = 0; i < 20 && !SDL_IsTextInputActive(); ++i)
            host.step(0.05);
        EXPECT_TRUE(SDL_IsTextInputActive());
        pushText("宝宝");
        pushText("ok");
        pushKey(SDLK_BACKSPACE);
        for (int i = 0; i < 20 && app->field->text() != "宝宝o"; ++i)
            host.step(0.05);
        EXPECT_EQ(app->field->text(), "宝宝o");

        // An input method's composition shows in the field; only its commit becomes text.
        pushComposition("bao");
        for (int i = 0; i < 20 && app->field->markedText() != "bao"; ++i)
            host.step(0.05);
        EXPECT_EQ(app->field->markedText(), "bao");
        EXPECT_EQ(app->field->text(), "宝宝o");
        pushText("宝");
        for (int i = 0; i < 20 && app->field->text() != "宝宝o宝"; ++i)
            host.step(0.05);
        EXPECT_EQ(app->field->text(), "宝宝o宝");
        EXPECT_EQ(app->field->markedText(), "");

        // A click on a key of the on-screen keyboard types as the physical key does.
        auto* window = host.window();
        for (const auto& key : window->keyboard().keys(*app->field, window->keyboardRect()))
            if (key.label == "q") {
                pushMouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(key.frame.center().x), static_cast<int>(key.frame.center().y));
                pushMouse(SDL_MOUSEBUTTONUP, static_cast<int>(key.frame.center().x), static_cast<int>(key.frame.center().y));
            }
        for (int i = 0; i < 20 && app->field->text() != "宝宝o宝q"; ++i)
            host.step(0.05);
        EXPECT_EQ(app->field->text(), "宝宝o宝q");

        // F1 opens the help card; a click on its "F4" line makes the app active, as F4 does.
        int activeBeforeMenu = app->activations;
        pushKey(SDLK_F1);
        host.step(0.05);
        platform::Rect card = platform::host::HostOverlay::helpCard();
        bool clicked = false;
        platform::host::HostOverlay probe;
        probe.toggleHelp();
        for (double y = card.y; y < card.maxY() && !clicked; y += 2)
            if (probe.menuKeyAt({ 160, y }) == 4) {
                pushMouse(SDL_MOUSEBUTTONDOWN, 160, static_cast<int>(y) + 4);
                pushMouse(SDL_MOUSEBUTTONUP, 160, static_cast<int>(y) + 4);
                clicked = true;
            }
        for (int i = 0; i < 20 && app->activations == activeBeforeMenu; ++i)
            host.step(0.05);
        EXPECT_EQ(app->activations, activeBeforeMenu + 1);
        EXPECT_EQ(app->field->text(), "宝宝o宝q") << "the menu click reached the app";

        // A movie the app plays fills the window; Escape closes it and the app is told.
        auto photo = home.path() / "still.png";
        ASSERT_TRUE(platform::Image::create(64, 48)->writePNG(photo));
        auto& player = *platform::Services::shared().moviePlayer();
        std::optional<platform::MoviePlayer::FinishReason> finished;
        player.onPlaybackFinished = [&](platform::MoviePlayer::FinishReason reason) { finished = reason; };
        player.setContentURL(photo.string());
        player.setFullscreen(true);
        player.play();
        for (int i = 0; i < 40 && !(player.loadState() & platform::MoviePlayer::Playable); ++i)
            host.step(0.05);
        EXPECT_TRUE(player.isPresentingContent());
        pushKey(SDLK_ESCAPE);
        for (int i = 0; i < 20 && !finished; ++i)
            host.step(0.05);
        EXPECT_EQ(finished, platform::MoviePlayer::FinishReason::UserExited);
        EXPECT_FALSE(player.isPresentingContent());

        // Coming back to the window after leaving it makes the app active again; focus it
        // gets without having lost it does not.
        int activeBefore = app->activations;
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        host.step(0.05);
        EXPECT_EQ(app->activations, activeBefore);
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        for (int i = 0; i < 20 && app->activations == activeBefore; ++i)
            host.step(0.05);
        EXPECT_EQ(app->activations, activeBefore + 1);

        SDL_Event quit {};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        bool open = true;
        for (int i = 0; i < 20 && open; ++i)
            open = host.step(0.05);
        EXPECT_FALSE(open);
        host.close();
    }
}
