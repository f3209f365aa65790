#pragma once

#include "platform/ui/AlertPanel.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class Alert;

class AlertDelegate {
public:
    virtual ~AlertDelegate() = default;
    virtual void clickedButtonAtIndex(Alert&, int /*index*/) {}
    virtual void willPresent(Alert&) {}
    virtual void didDismissWithButtonIndex(Alert&, int /*index*/) {}
};

// A centred alert with a title, a message and buttons; the delegate is held weakly, so an
// alert pressed after its delegate is gone tells nobody.
class Alert : public AlertPanel {
public:
    // Buttons in index order: the cancel button (when not empty) first, then the others.
    static std::shared_ptr<Alert> create(const std::string& title, const std::string& message,
        std::weak_ptr<AlertDelegate> delegate = {}, const std::string& cancelButton = {},
        const std::vector<std::string>& otherButtons = {});

    void setDelegate(std::weak_ptr<AlertDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<AlertDelegate> delegate() const { return m_delegate.lock(); }

    void draw(platform::Canvas& canvas) const override;

protected:
    explicit Alert(Rect frame) : AlertPanel(frame) {}
    void notifyClicked(int index) override;
    void notifyWillPresent() override;
    void notifyDidDismiss(int index) override;
    void buildLayout(Size screen) override;

private:
    std::weak_ptr<AlertDelegate> m_delegate;
};

}
