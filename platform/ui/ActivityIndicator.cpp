#include "platform/ui/ActivityIndicator.h"

#include "platform/base/Clock.h"
#include "platform/base/MainThread.h"
#include "platform/graphics/Canvas.h"

#include <cmath>

namespace ui {

std::shared_ptr<ActivityIndicator> ActivityIndicator::create(ActivityIndicatorStyle style)
{
    auto a = std::shared_ptr<ActivityIndicator>(new ActivityIndicator(style));
    a->setHidden(true);
    return a;
}

ActivityIndicator::ActivityIndicator(ActivityIndicatorStyle style)
    : View(style == ActivityIndicatorStyle::WhiteLarge ? Rect { 0, 0, 37, 37 } : Rect { 0, 0, 20, 20 })
    , m_style(style)
{
    setUserInteractionEnabled(false);
}

void ActivityIndicator::startAnimating()
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    m_animating = true;
    setHidden(false);
}

void ActivityIndicator::stopAnimating()
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    m_animating = false;
    if (m_hidesWhenStopped)
        setHidden(true);
}

void ActivityIndicator::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // Turning the option off does not bring a hidden wheel back; startAnimating() does.
    if (hides && !m_animating)
        setHidden(true);
}

void drawSpinner(platform::Canvas& canvas, Point centre, double radius, const Color& color, bool spinning)
{
    // At 2.25 seconds, 27 modulo 12 makes spoke 3 the bright one; a stopped wheel keeps spoke 0.
    int lead = spinning ? static_cast<int>(std::fmod(platform::Clock::shared()->now() * 12, 12)) : 0;
    canvas.save();
    canvas.translate(centre.x, centre.y);
    for (int i = 0; i < 12; ++i) {
        double a = i * M_PI / 6;
        // Adding 12 keeps the remainder from going negative: with lead 0, spoke 1 has age 11 and
        // alpha of about 0.15.
        int age = (lead - i + 12) % 12;
        double alpha = 1.0 - age / 13.0;
        Point from { std::sin(a) * radius * 0.45, -std::cos(a) * radius * 0.45 };
        Point to { std::sin(a) * radius * 0.95, -std::cos(a) * radius * 0.95 };
        canvas.drawLine(from, to, color.withAlpha(alpha), std::max(1.5, radius / 5));
    }
    canvas.restore();
}

void ActivityIndicator::draw(platform::Canvas& canvas) const
{
    View::draw(canvas);
    Rect r { 0, 0, frame().width, frame().height };
    Color base = m_style == ActivityIndicatorStyle::Gray ? Color::gray() : Color::white();
    drawSpinner(canvas, { r.width / 2, r.height / 2 }, std::min(r.width, r.height) / 2, base, m_animating);
}

}
