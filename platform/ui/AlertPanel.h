#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Button;
class Label;

// What alerts and action sheets share: a title, a message, buttons by index, a cancel
// button index, a tag (the view's), and a modal place in the window: one panel is shown at a
// time, the others wait in order. Pressing a button tells the owner, then dismisses the
// panel and shows the next one. A panel keeps itself alive while shown or waiting.
class AlertPanel : public View {
public:
    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title) { m_title = title; m_needsLayout = true; }
    const std::string& message() const { return m_message; }
    void setMessage(const std::string& message) { m_message = message; m_needsLayout = true; }

    // Adds a button and returns its index.
    int addButton(const std::string& title);
    const std::vector<std::string>& buttonTitles() const { return m_buttons; }
    int numberOfButtons() const { return static_cast<int>(m_buttons.size()); }
    std::string buttonTitle(int index) const;
    // -1 when there is none.
    int cancelButtonIndex() const { return m_cancelIndex; }
    void setCancelButtonIndex(int index) { m_cancelIndex = index; m_needsLayout = true; }
    int firstOtherButtonIndex() const;

    // Shows the panel in the key window (queued behind a visible one).
    void show();
    // Whether it is the panel on screen now.
    bool isVisible() const { return m_visible; }
    bool isQueued() const { return m_queued; }
    // Presses a button as a person would: the owner is told the index, then the panel goes.
    // Returns false for an index out of range or a panel that is not visible.
    bool pressButton(int index);
    // Takes the panel away as if `index` had been pressed, without telling clickedButton.
    void dismiss(int buttonIndex, bool animated = true);

    // For owners without a delegate: runs after the delegate's clickedButton.
    std::function<void(int)> onButton;

    // Builds the button and label subviews for the current texts (the window calls it).
    void layoutPanel(Size screen);

protected:
    explicit AlertPanel(Rect frame) : View(frame) {}
    virtual void notifyClicked(int index) = 0;
    virtual void notifyWillPresent() {}
    virtual void notifyDidDismiss(int index) = 0;
    virtual void buildLayout(Size screen) = 0;
    std::shared_ptr<Button> makeButton(int index, Rect frame);

    bool m_needsLayout = true;

private:
    friend class Window;

    std::string m_title;
    std::string m_message;
    std::vector<std::string> m_buttons;
    int m_cancelIndex = -1;
    bool m_visible = false;
    bool m_queued = false;
};

}
