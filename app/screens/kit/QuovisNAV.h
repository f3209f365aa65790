#pragma once

#include "platform/ui/NavigationController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QuovisNAVDelegate;

namespace ui {
class Button;
class ImageView;
class TabBar;
}

// The app's one navigation stack: the home screen at its root, a navigation bar with the
// title picture, a custom back and right button on every pushed screen, and below the screens
// a tab strip made of invisible items under one picture that shows the whole strip with the
// selected tab highlighted. What a tab opens is not decided here: the choice goes to
// myDelegate (the app delegate), which hands it to QuovisLogic.
class QuovisNAV : public ui::NavigationController {
public:
    static std::shared_ptr<QuovisNAV> initWithRootViewController(const std::shared_ptr<ui::ViewController>& root);

    // Tab strip: `pictures` (one per tab) become the set; one invisible item per picture,
    // tagged 0, 1, 2 ...; the strip shows pictures[selected], or `noSelectionPicture` when
    // `selected` is no item. The items are `itemWidth` wide, centred under the screen.
    void ResetTabImages(const std::vector<std::string>& pictures, double itemWidth, int selected, bool rebuild,
        const std::string& noSelectionPicture);
    // A tap on an item of the strip.
    void didSelectItem(int tag);

    // Custom bar buttons of a pushed screen: the back picture on the left, an empty right button.
    void NewButton(ui::ViewController& screen);
    void LeftBtnDown();
    // At the root: hides the bar and tells myDelegate; deeper: shows the bar.
    void IfTopController();
    // Fills the right button of the visible screen with `picture`; a tap runs `action`
    // (bind it weakly to its target).
    void ResetNav(const std::string& picture, std::function<void()> action);
    void RightBtnDown(int tag);

    void setMyDelegate(std::weak_ptr<QuovisNAVDelegate> delegate) { m_myDelegate = std::move(delegate); }
    std::shared_ptr<QuovisNAVDelegate> myDelegate() const { return m_myDelegate.lock(); }

    int int_TabBarSelectItem() const { return m_int_TabBarSelectItem; }
    bool bool_NeedToPop() const { return m_bool_NeedToPop; }
    void setBool_NeedToPop(bool value) { m_bool_NeedToPop = value; }
    bool bool_EnableBtn() const { return m_bool_EnableBtn; }
    void setBool_EnableBtn(bool value) { m_bool_EnableBtn = value; }
    const std::vector<std::string>& marr_TabBarBG() const { return m_marr_TabBarBG; }
    const std::shared_ptr<ui::TabBar>& tab_bottom() const { return m_tab_bottom; }
    const std::shared_ptr<ui::ImageView>& imgv_TabBarBG() const { return m_imgv_TabBarBG; }
    // The picture the strip shows now.
    std::string stripPicture() const;

    void loadView() override;
    std::string className() const override { return "QuovisNAV"; }

    // Geometry of the strip in window points.
    static constexpr double stripTop = 431;
    static constexpr double stripHeight = 49;

protected:
    QuovisNAV() = default;
    bool shouldPushItem(ui::ViewController& controller) override;

private:
    void layoutStrip();
    void showStripPicture(const std::string& picture);

    std::shared_ptr<ui::TabBar> m_tab_bottom;
    std::shared_ptr<ui::ImageView> m_imgv_TabBarBG;
    std::vector<std::string> m_marr_TabBarBG;
    std::string m_noSelectionPicture;
    double m_itemWidth = 0;
    int m_int_TabBarSelectItem = 0;
    std::weak_ptr<QuovisNAVDelegate> m_myDelegate;
    bool m_bool_NeedToPop = true;
    bool m_bool_EnableBtn = true;
};
