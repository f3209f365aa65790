/*
 * Keeps one on/off flag and paints the whole control from it. A finger lifted on or near the
 * switch goes through toggle, which flips the flag and then reports it, while setOn only stores
 * the value.
 */
#include "platform/ui/Switch.h"

#include "platform/base/MainThread.h"
#include "platform/graphics/Canvas.h"

namespace ui {

std::shared_ptr<Switch> Switch::create(Point origin)
{
    return std::shared_ptr<Switch>(new Switch({ origin.x, origin.y, 94, 27 }));
}

Switch::Switch(Rect frame)
    : Control(frame)
{
}

void Switch::setOn(bool on, bool)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    m_on = on;
}

void Switch::toggle()
{
    // A disabled switch neither flips nor reports.
    if (!isEnabled())
        return;
    m_on = !m_on;
    // Keeps the switch alive if the callback drops the last other reference to it.
    auto self = shared_from_this();
    if (auto f = onValueChanged)
        f();
}

void Switch::touchEnded(const Touch& touch)
{
    // The tap area reaches 10 points past each edge, so a finger lifted at y = -8 still counts.
    if (bounds().insetBy(-10, -10).contains(touch.location))
        toggle();
}

void Switch::draw(platform::Canvas& canvas) const
{
    Rect r { 0, 0, frame().width, frame().height };
    double radius = r.height / 2;
    Color track = m_on ? Color::rgb(0.843, 0.208, 0.451) : Color::white(0.93);
    canvas.fillRoundedRect(r, radius, track);
    canvas.strokeRoundedRect(r, radius, Color::rgb(0.55, 0.55, 0.58), 1);
    double knob = r.height - 2;
    // The knob keeps a 1 point margin: at 94 x 27 it is 25 wide and sits at x = 68 when on, x = 1
    // when off.
    Rect k { m_on ? r.width - knob - 1 : 1, 1, knob, knob };
    canvas.fillEllipse(k, Color::white());
    canvas.strokeRoundedRect(k, knob / 2, Color::rgb(0.6, 0.6, 0.62), 1);
    platform::TextSpec s { m_on ? "ON" : "OFF", Font::boldSystemFont(15) };
    // The text is centred in the part the knob leaves free.
    Rect label = m_on ? Rect { 0, 0, r.width - knob, r.height } : Rect { knob, 0, r.width - knob, r.height };
    s.width = label.width;
    s.alignment = TextAlignment::Center;
    canvas.drawText(s, label, m_on ? Color::white() : Color::gray(), true);
    if (!isEnabled())
        canvas.fillRoundedRect(r, radius, Color::white(1, 0.5));
}

}
