/*
 * Puts one titled screen with a single centred label into the window and accepts the launch,
 * keeping its own reference to that screen.
 */
#include "platform/host/DemoApplication.h"

#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform::host {

std::shared_ptr<DemoApplication> DemoApplication::create()
{
    // std::make_shared could not reach the private constructor.
    return std::shared_ptr<DemoApplication>(new DemoApplication());
}

bool DemoApplication::didFinishLaunching(ui::Window& window)
{
    m_screen = ui::ViewController::create();
    m_screen->setTitle("Velnor Baby");
    auto view = m_screen->view();
    view->setBackgroundColor(ui::Color::rgb(1.0, 0.96, 0.93));
    // 20 points on the left plus 280 of width leave 20 on the right of a 320 point screen.
    auto label = ui::Label::create({ 20, 200, 280, 40 }, "Velnor Baby");
    label->setFont(ui::Font::boldSystemFont(24));
    label->setTextColor(ui::Color::rgb(0.843, 0.208, 0.451));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setTag(1);
    view->addSubview(label);
    window.setRootViewController(m_screen);
    return true;
}

}
