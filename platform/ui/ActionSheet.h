#pragma once

#include "platform/ui/AlertPanel.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class ActionSheet;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void clickedButtonAtIndex(ActionSheet&, int /*index*/) {}
    virtual void willPresent(ActionSheet&) {}
    virtual void didDismissWithButtonIndex(ActionSheet&, int /*index*/) {}
};

enum class ActionSheetStyle { Default, BlackTranslucent, BlackOpaque };

// A sheet that rises from the bottom with a title and buttons, or holding a content view
// (a toolbar above a picker). With a content view the sheet takes the content's height
// unless setSheetHeight says otherwise.
class ActionSheet : public AlertPanel {
public:
    // Buttons in index order: the destructive one, the others, then the cancel one (each
    // only when not empty).
    static std::shared_ptr<ActionSheet> create(const std::string& title, std::weak_ptr<ActionSheetDelegate> delegate = {},
        const std::string& cancelButton = {}, const std::string& destructiveButton = {},
        const std::vector<std::string>& otherButtons = {});

    void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<ActionSheetDelegate> delegate() const { return m_delegate.lock(); }
    int destructiveButtonIndex() const { return m_destructiveIndex; }
    void setDestructiveButtonIndex(int index) { m_destructiveIndex = index; m_needsLayout = true; }
    ActionSheetStyle style() const { return m_style; }
    void setStyle(ActionSheetStyle style) { m_style = style; }

    // Content laid out from the sheet's top-left (a toolbar at y 0, a picker at y 44).
    void setContentView(std::shared_ptr<View> content);
    const std::shared_ptr<View>& contentView() const { return m_content; }
    // Height of the sheet in points; 0 works it out from the buttons or the content.
    void setSheetHeight(double height) { m_sheetHeight = height; m_needsLayout = true; }

    // Shows the sheet over the key window (the view only says where it was opened from).
    void showInView(const std::shared_ptr<View>& view);

    void draw(platform::Canvas& canvas) const override;

protected:
    explicit ActionSheet(Rect frame) : AlertPanel(frame) {}
    void notifyClicked(int index) override;
    void notifyWillPresent() override;
    void notifyDidDismiss(int index) override;
    void buildLayout(Size screen) override;

private:
    std::weak_ptr<ActionSheetDelegate> m_delegate;
    int m_destructiveIndex = -1;
    ActionSheetStyle m_style = ActionSheetStyle::Default;
    std::shared_ptr<View> m_content;
    double m_sheetHeight = 0;
};

}
