/*
 * Runs the app's shell: a navigation stack with a tab strip at the bottom whose look comes from
 * one picture per selected tab. ResetTabImages sets up the strip; a tap then goes through
 * didSelectItem, which swaps the picture, may pop to the root, and passes the tag to the delegate.
 * Pushed screens get their title label and, when enabled, their bar buttons in shouldPushItem.
 * IfTopController ties the bar's visibility to the stack's depth and tells the delegate when the
 * root is reached.
 */
#include "app/screens/kit/QuovisNAV.h"

#include "app/screens/kit/BarLook.h"
#include "app/screens/kit/QuovisNAVDelegate.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace {

constexpr double stripCentreX = 160;
constexpr double stripCentreY = 455.5;
constexpr double barButtonWidth = 44;
constexpr double barButtonHeight = 24;

// The shell's view starts under the status bar; the strip's numbers are window points.
double inShell(double windowY)
{
    return windowY - ui::Window::statusBarHeight;
}

}

std::shared_ptr<QuovisNAV> QuovisNAV::initWithRootViewController(const std::shared_ptr<ui::ViewController>& root)
{
    auto nav = std::shared_ptr<QuovisNAV>(new QuovisNAV());
    // Without a root the stack simply starts empty.
    if (root)
        nav->setViewControllers({ root }, false);
    return nav;
}

void QuovisNAV::loadView()
{
    // The base class goes first, because the bar styled next and the view that takes the strip
    // come from it.
    ui::NavigationController::loadView();
    BarLook::apply(*navigationBar());

    // The width is 0 until layoutStrip knows how many items there are.
    m_tab_bottom = ui::TabBar::create({ 0, inShell(stripTop), 0, stripHeight });
    m_tab_bottom->setDrawsItems(false);
    std::weak_ptr<QuovisNAV> weak = std::static_pointer_cast<QuovisNAV>(shared_from_this());
    m_tab_bottom->onSelect = [weak](const ui::TabBarItem& item) {
        if (auto self = weak.lock())
            self->didSelectItem(item.tag);
    };
    view()->addSubview(m_tab_bottom);

    // Drawn over the items; an image view takes no touches, so taps reach the items below.
    m_imgv_TabBarBG = ui::ImageView::create({ 0, inShell(stripTop), ui::Window::width, stripHeight });
    view()->addSubview(m_imgv_TabBarBG);
    // The root screen shows no bar.
    setNavigationBarHidden(true);
}

// Replaces the strip's tabs, pictures and selection. With rebuild false it only makes sure the
// view is loaded and leaves the strip as it was.
void QuovisNAV::ResetTabImages(const std::vector<std::string>& pictures, double itemWidth, int selected, bool rebuild,
    const std::string& noSelectionPicture)
{
    view();
    if (!rebuild)
        return;
    m_marr_TabBarBG = pictures;
    m_itemWidth = itemWidth;
    m_noSelectionPicture = noSelectionPicture;
    std::vector<ui::TabBarItem> items;
    // Each item's tag is its index in pictures, which is how didSelectItem finds the matching
    // picture.
    for (std::size_t i = 0; i < pictures.size(); ++i)
        items.push_back({ {}, {}, static_cast<int>(i) });
    m_tab_bottom->setItems(std::move(items));
    m_int_TabBarSelectItem = selected;
    // A selection outside the list, such as -1, selects no tab and shows noSelectionPicture.
    if (selected >= 0 && selected < static_cast<int>(pictures.size())) {
        m_tab_bottom->setSelectedIndex(selected);
        showStripPicture(pictures[static_cast<std::size_t>(selected)]);
    } else {
        m_tab_bottom->setSelectedIndex(-1);
        showStripPicture(noSelectionPicture);
    }
    layoutStrip();
}

void QuovisNAV::layoutStrip()
{
    // Centres the strip on x 160 and caps it at the window's width. Four items of 60 make it 240
    // wide with its left edge at 160 - 120 = 40.
    double width = std::min(ui::Window::width, static_cast<double>(m_marr_TabBarBG.size()) * m_itemWidth);
    m_tab_bottom->setFrame({ stripCentreX - width / 2, inShell(stripCentreY) - stripHeight / 2, width, stripHeight });
    m_tab_bottom->layoutSubviews();
}

void QuovisNAV::showStripPicture(const std::string& picture)
{
    // An empty name clears the picture rather than looking up an image without a name.
    if (picture.empty())
        m_imgv_TabBarBG->setImage(nullptr);
    else
        m_imgv_TabBarBG->setImageNamed(picture);
}

std::string QuovisNAV::stripPicture() const
{
    return m_imgv_TabBarBG ? m_imgv_TabBarBG->pictureName() : std::string();
}

void QuovisNAV::didSelectItem(int tag)
{
    // The delegate called at the end may let go of the shell, so self holds it until the method
    // returns.
    auto self = shared_from_this();
    m_int_TabBarSelectItem = tag;
    // A tag without a picture leaves the current strip picture in place.
    if (tag >= 0 && tag < static_cast<int>(m_marr_TabBarBG.size()))
        showStripPicture(m_marr_TabBarBG[static_cast<std::size_t>(tag)]);
    // Popping comes before the delegate call, so the delegate finds the stack already back at its
    // root.
    if (m_bool_NeedToPop)
        popToRootViewController(false);
    setNavigationBarHidden(true);
    if (auto d = myDelegate())
        d->QuovisNAVdidSelectItem(tag);
}

bool QuovisNAV::shouldPushItem(ui::ViewController& controller)
{
    if (m_bool_EnableBtn)
        NewButton(controller);
    IfTopController();
    // The title is copied into the label here, so a later change of the controller's title does
    // not reach this label.
    auto title = ui::Label::create({ 0, 0, 100, 30 }, controller.title());
    title->setFont(ui::Font::boldSystemFont(20));
    title->setTextColor(BarLook::pink);
    title->setBackgroundColor(ui::Color::clear());
    title->setTextAlignment(ui::TextAlignment::Center);
    controller.navigationItem().setTitleView(title);
    return true;
}

void QuovisNAV::NewButton(ui::ViewController& screen)
{
    ui::NavigationItem& item = screen.navigationItem();
    // The standard back button would otherwise compete with the app's own, which runs LeftBtnDown.
    item.setHidesBackButton(true);
    auto back = ui::Button::createWithPicture({ 0, 0, barButtonWidth, barButtonHeight }, "return_bt.png");
    std::weak_ptr<QuovisNAV> weak = std::static_pointer_cast<QuovisNAV>(shared_from_this());
    // The shell holds the screen, the screen its button and the button this action; a strong
    // capture would close that circle.
    back->onTap = [weak] {
        if (auto self = weak.lock())
            self->LeftBtnDown();
    };
    item.setLeftView(back);
    // Blank until ResetNav gives it a picture and an action.
    auto right = ui::Button::create({ 0, 0, barButtonWidth, barButtonHeight });
    right->setHidden(true);
    item.setRightView(right);
}

void QuovisNAV::LeftBtnDown()
{
    auto self = shared_from_this();
    // The pop must come first, since IfTopController judges by the depth that remains.
    popViewController(false);
    IfTopController();
    // From here on, a tab selection pops to the root before the delegate is told.
    m_bool_NeedToPop = true;
}

void QuovisNAV::IfTopController()
{
    if (viewControllers().size() <= 1) {
        setNavigationBarHidden(true);
        if (auto d = myDelegate())
            d->QuovisNAVTopController();
    } else {
        setNavigationBarHidden(false);
    }
}

// Gives the visible screen's right bar button a picture and an action, so the screen it is meant
// for must already be showing. With no visible screen it does nothing.
void QuovisNAV::ResetNav(const std::string& picture, std::function<void()> action)
{
    auto screen = visibleViewController();
    if (!screen)
        return;
    // Empty when the screen was pushed without NewButton or has another kind of view there; a new
    // button then takes that place.
    auto right = std::dynamic_pointer_cast<ui::Button>(screen->navigationItem().rightView());
    if (!right) {
        right = ui::Button::create({ 0, 0, barButtonWidth, barButtonHeight });
        screen->navigationItem().setRightView(right);
    }
    right->setHidden(false);
    right->setImageNamed(picture);
    // The button keeps the action, so one that captures its own screen strongly would keep that
    // screen alive.
    right->onTap = std::move(action);
    refreshNavigationBar();
}

// Does nothing: right-button taps run the action given to ResetNav.
void QuovisNAV::RightBtnDown(int)
{
}
