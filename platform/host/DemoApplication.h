#pragma once

#include "platform/ui/Application.h"

#include <memory>

namespace ui {
class ViewController;
}

namespace platform::host {

// A stand-in app for the hosts until the real delegate is wired in: one screen with the
// name "Velnor Baby" on it. The benchmark of the headless start uses it as its simple screen.
class DemoApplication : public ui::Application {
public:
    static std::shared_ptr<DemoApplication> create();
    bool didFinishLaunching(ui::Window& window) override;

private:
    DemoApplication() = default;
    std::shared_ptr<ui::ViewController> m_screen;
};

}
