#include "platform/ui/AlertPanel.h"

#include "platform/base/Log.h"
#include "platform/base/MainThread.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"

namespace ui {

int AlertPanel::addButton(const std::string& title)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    m_buttons.push_back(title);
    m_needsLayout = true;
    return static_cast<int>(m_buttons.size()) - 1;
}

std::string AlertPanel::buttonTitle(int index) const
{
    if (index < 0 || index >= numberOfButtons())
        return {};
    return m_buttons[static_cast<std::size_t>(index)];
}

int AlertPanel::firstOtherButtonIndex() const
{
    for (int i = 0; i < numberOfButtons(); ++i)
        if (i != m_cancelIndex)
            return i;
    return -1;
}

void AlertPanel::show()
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    auto w = Window::keyWindow();
    if (!w) {
        platform::Log::error("an alert was shown with no window: " + m_title);
        return;
    }
    w->showAlert(std::static_pointer_cast<AlertPanel>(shared_from_this()));
}

bool AlertPanel::pressButton(int index)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    if (!m_visible || index < 0 || index >= numberOfButtons())
        return false;
    // The owner's callback may drop every other reference to the panel.
    auto self = std::static_pointer_cast<AlertPanel>(shared_from_this());
    notifyClicked(index);
    if (auto f = onButton)
        f(index);
    dismiss(index, true);
    return true;
}

void AlertPanel::dismiss(int buttonIndex, bool)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    auto self = std::static_pointer_cast<AlertPanel>(shared_from_this());
    auto w = window();
    if (!m_visible && !m_queued)
        return;
    bool wasVisible = m_visible;
    if (w)
        w->alertDismissed(*this);
    m_visible = false;
    m_queued = false;
    if (wasVisible)
        notifyDidDismiss(buttonIndex);
}

void AlertPanel::layoutPanel(Size screen)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    if (!m_needsLayout)
        return;
    m_needsLayout = false;
    removeAllSubviews();
    buildLayout(screen);
}

std::shared_ptr<Button> AlertPanel::makeButton(int index, Rect frame)
{
    auto b = Button::create(frame);
    b->setTitle(buttonTitle(index));
    b->setTag(index);
    // A weak reference avoids a cycle, because the panel owns the button and the button owns this
    // handler. The panel must already be held by a shared_ptr here.
    std::weak_ptr<AlertPanel> weak = std::static_pointer_cast<AlertPanel>(shared_from_this());
    b->onTap = [weak, index]() {
        if (auto panel = weak.lock())
            panel->pressButton(index);
    };
    addSubview(b);
    return b;
}

}
