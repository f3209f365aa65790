#pragma once

#include "app/screens/account/WelcomePanel.h"

#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>

// The welcome screen laid over the shell while no user is stored: a background and two
// buttons, quick registration and login, each adding its panel on top. The panels close it.
class HomeView : public ui::ViewController, public WelcomeOwner {
public:
    static std::shared_ptr<HomeView> create();

    void logIn();
    void reg();
    // Takes the welcome screen with its panels away; the shell below becomes visible.
    void close() override;
    // Runs once the welcome screen has been taken away.
    std::function<void()> onClosed;

    void loadView() override;
    std::string className() const override { return "HomeView"; }

protected:
    HomeView() = default;
};
