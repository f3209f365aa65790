#pragma once

#include "platform/ui/Control.h"

namespace ui {

// An on/off switch (94 x 27 points). A tap flips it and runs onValueChanged; setOn by the
// program tells nobody.
class Switch : public Control {
public:
    static std::shared_ptr<Switch> create(Point origin = {});

    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);
    // Flips it as a person would.
    void toggle();

    void touchEnded(const Touch& touch) override;
    void draw(platform::Canvas& canvas) const override;
    std::string displayedText() const override { return m_on ? "ON" : "OFF"; }

protected:
    explicit Switch(Rect frame);

private:
    bool m_on = false;
};

}
