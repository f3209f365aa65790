/*
 * Holds one moment in time and shows it as two or three wheels, whose columns depend on the mode.
 * Every change of the date, the mode, the limits or the interval passes through normalized(),
 * which is what keeps m_date within the rules. A touch is turned into a column and a number of
 * rows, then goes through turnWheel(), stepped() and pickDate() before onValueChanged runs.
 * Drawing asks wheelText() for each row and changes nothing.
 */
#include "platform/ui/DatePicker.h"

#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"
#include "platform/base/MainThread.h"
#include "platform/graphics/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {

namespace {

constexpr double rowHeight = 36;

// Day 0 is Sunday. The double remainder also brings negative numbers into range: -1 gives 6,
// Saturday.
const char* weekdayName(int weekday)
{
    static const char* names[] = { "周日", "周一", "周二", "周三", "周四", "周五", "周六" };
    return names[(weekday % 7 + 7) % 7];
}

}

std::shared_ptr<DatePicker> DatePicker::create(Rect frame)
{
    auto p = std::shared_ptr<DatePicker>(new DatePicker(frame));
    p->m_date = p->normalized(platform::Clock::shared()->now());
    return p;
}

DatePicker::DatePicker(Rect frame)
    : Control(frame)
{
}

void DatePicker::setMode(DatePickerMode mode)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    m_mode = mode;
    m_date = normalized(m_date);
}

// A date that is not finite is ignored and the old one stays. No setter runs onValueChanged; only
// pickDate() does.
void DatePicker::setDate(double date, bool)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    if (std::isfinite(date))
        m_date = normalized(date);
}

void DatePicker::setMinimumDate(std::optional<double> date)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    m_minimum = date;
    m_date = normalized(m_date);
}

void DatePicker::setMaximumDate(std::optional<double> date)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    m_maximum = date;
    m_date = normalized(m_date);
}

void DatePicker::setMinuteInterval(int minutes)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    // A divisor of 60 makes the steps start afresh at each full hour: 15 is kept, while 25 becomes
    // 1. It also keeps zero out of the remainder taken with m_interval.
    m_interval = (minutes >= 1 && minutes <= 30 && 60 % minutes == 0) ? minutes : 1;
    m_date = normalized(m_date);
}

// Rounds to the interval first, then applies the minimum and last the maximum, so the maximum wins
// if the two conflict. With an interval of 15, 10:47:30 becomes 10:45:00; a minimum of 10:47 is
// raised to 11:00 and a maximum of 10:47 is lowered to 10:45. The limits are rounded too, or the
// result could fall between two steps.
double DatePicker::normalized(double date) const
{
    auto onInterval = [&](double d, bool up) {
        if (m_mode == DatePickerMode::Date)
            return d;
        platform::LocalTime t = platform::Clock::toLocal(d);
        int minute = t.minute - t.minute % m_interval;
        double r = platform::Clock::fromLocal(t.year, t.month, t.day, t.hour, minute, 0);
        // Rounding a limit inwards keeps the result within the limit.
        if (up && r < d)
            r = platform::Clock::fromLocal(t.year, t.month, t.day, t.hour, minute + m_interval, 0);
        return r;
    };
    double d = onInterval(date, false);
    if (m_minimum && d < *m_minimum) {
        if (m_mode == DatePickerMode::Date) {
            // The earliest day keeps the picked time of day only if that is not before the limit.
            d = *m_minimum;
        } else {
            d = onInterval(*m_minimum, true);
        }
    }
    if (m_maximum && d > *m_maximum)
        d = m_mode == DatePickerMode::Date ? *m_maximum : onInterval(*m_maximum, false);
    return d;
}

int DatePicker::wheelCount() const
{
    return m_mode == DatePickerMode::Time ? 2 : 3;
}

// Works on local calendar fields, so a step means a calendar unit and not a fixed number of
// seconds. The result may lie outside the limits; pickDate() corrects that, while wheelText()
// shows it as it is.
double DatePicker::stepped(double from, int column, int rows) const
{
    platform::LocalTime t = platform::Clock::toLocal(from);
    int y = t.year, mo = t.month, d = t.day, h = t.hour, mi = t.minute;
    // Keeps a value within 0 to n - 1 in both directions: wrap(-1, 24) is 23. Months and days
    // count from 1, so they are shifted down before the call and up after it.
    auto wrap = [](int v, int n) { return ((v % n) + n) % n; };
    switch (m_mode) {
    case DatePickerMode::Date:
        if (column == 0) {
            y += rows;
        } else if (column == 1) {
            // The month wheel turns on its own; the year stays.
            mo = wrap(mo - 1 + rows, 12) + 1;
        } else {
            d = wrap(d - 1 + rows, platform::calendar::daysInMonth(y, mo)) + 1;
        }
        // The new year or month may be shorter than the old day: 31 January turned one month on
        // becomes 28 or 29 February, not a day in March.
        d = std::min(d, platform::calendar::daysInMonth(y, mo));
        return platform::Clock::fromLocal(y, mo, d, h, mi, 0);
    case DatePickerMode::DateAndTime:
        // The day is left unwrapped so this wheel can cross months and years. It counts on
        // fromLocal() to carry the extra days, with 32 January meaning 1 February.
        if (column == 0)
            return platform::Clock::fromLocal(y, mo, d + rows, h, mi, 0);
        [[fallthrough]];
    case DatePickerMode::Time: {
        int hourColumn = m_mode == DatePickerMode::Time ? 0 : 1;
        // Hour and minute turn without carrying over: 23 goes to 0 on the same day, and with an
        // interval of 15, 45 goes to 0 in the same hour.
        if (column == hourColumn)
            h = wrap(h + rows, 24);
        else
            mi = wrap(mi - mi % m_interval + rows * m_interval, 60);
        return platform::Clock::fromLocal(y, mo, d, h, mi, 0);
    }
    }
    return from;
}

void DatePicker::pickDate(double date)
{
    setDate(date);
    // Runs even if the rules brought the date back to what it was. The local copy lets the handler
    // replace onValueChanged.
    if (auto f = onValueChanged)
        f();
}

void DatePicker::turnWheel(int column, int rows)
{
    if (column < 0 || column >= wheelCount() || rows == 0)
        return;
    pickDate(stepped(m_date, column, rows));
}

std::string DatePicker::wheelText(int column, int offset) const
{
    double d = offset == 0 ? m_date : stepped(m_date, column, offset);
    platform::LocalTime t = platform::Clock::toLocal(d);
    char buf[48];
    switch (m_mode) {
    case DatePickerMode::Date:
        if (column == 0)
            std::snprintf(buf, sizeof buf, "%d年", t.year);
        else if (column == 1)
            std::snprintf(buf, sizeof buf, "%d月", t.month);
        else
            std::snprintf(buf, sizeof buf, "%d日", t.day);
        return buf;
    case DatePickerMode::DateAndTime:
        if (column == 0) {
            std::snprintf(buf, sizeof buf, "%d月%d日 %s", t.month, t.day, weekdayName(t.weekday));
            return buf;
        }
        [[fallthrough]];
    case DatePickerMode::Time: {
        int hourColumn = m_mode == DatePickerMode::Time ? 0 : 1;
        if (column == hourColumn)
            std::snprintf(buf, sizeof buf, "%d", t.hour);
        else
            std::snprintf(buf, sizeof buf, "%02d", t.minute);
        return buf;
    }
    }
    return {};
}

std::vector<double> DatePicker::columnWidths() const
{
    // Leaves a margin of 10 on each side; columnAt() and draw() start at 10 to match, so change
    // all three together. At 320 wide in Date mode the columns are 120, 90 and 90, ending at 130,
    // 220 and 310.
    double w = frame().width - 20;
    switch (m_mode) {
    case DatePickerMode::Date: return { w * 0.4, w * 0.3, w * 0.3 };
    case DatePickerMode::DateAndTime: return { w * 0.5, w * 0.25, w * 0.25 };
    case DatePickerMode::Time: return { w * 0.5, w * 0.5 };
    }
    return {};
}

int DatePicker::columnAt(double x) const
{
    double edge = 10;
    auto widths = columnWidths();
    for (std::size_t i = 0; i < widths.size(); ++i) {
        edge += widths[i];
        if (x < edge)
            return static_cast<int>(i);
    }
    // A touch in the right margin counts for the last wheel, as one in the left margin counts for
    // the first.
    return static_cast<int>(widths.size()) - 1;
}

void DatePicker::touchBegan(const Touch& touch)
{
    m_touchStart = touch.location;
}

void DatePicker::touchEnded(const Touch& touch)
{
    // A drag turns the wheel by the rows it passed; a tap above or below the middle row
    // brings the tapped row to the middle.
    int column = columnAt(m_touchStart.x);
    // The column comes from where the touch began, so drifting sideways does not switch wheels.
    // Moving more than 12 points is a drag: 40 down rounds to one row and gives -1, an earlier
    // value. Otherwise, at height 216, a tap at y 150 is 42 below the middle and gives +1. Zero
    // rows are dropped by turnWheel().
    double dy = touch.location.y - m_touchStart.y;
    int rows = std::abs(dy) > rowHeight / 3 ? -static_cast<int>(std::lround(dy / rowHeight))
                                             : static_cast<int>(std::lround((touch.location.y - frame().height / 2) / rowHeight));
    turnWheel(column, rows);
}

void DatePicker::draw(platform::Canvas& canvas) const
{
    Rect r { 0, 0, frame().width, frame().height };
    canvas.fillGradient(r, Color::rgb(0.16, 0.17, 0.22), Color::rgb(0.35, 0.36, 0.42));
    auto widths = columnWidths();
    double x = 10, mid = r.height / 2;
    canvas.save();
    canvas.clip(r.insetBy(0, 8));
    for (int c = 0; c < wheelCount(); ++c) {
        double w = widths[static_cast<std::size_t>(c)];
        Rect wheel { x + 1, 8, w - 2, r.height - 16 };
        canvas.fillGradient(wheel, Color::rgb(0.78, 0.78, 0.80), Color::white());
        canvas.fillRect({ wheel.x, mid - r.height / 4, wheel.width, r.height / 2 }, Color::white());
        for (int k = -2; k <= 2; ++k) {
            platform::TextSpec s { wheelText(c, k), Font::boldSystemFont(k == 0 ? 20 : 18) };
            s.width = w - 12;
            s.alignment = c == 0 ? TextAlignment::Right : TextAlignment::Center;
            canvas.drawText(s, { x + 6, mid + k * rowHeight - rowHeight / 2, w - 12, rowHeight },
                k == 0 ? Color::black() : Color::white(0.35), true);
        }
        x += w;
    }
    // Ends the clipping before the band is drawn. The band comes last and is translucent, so the
    // middle row stays readable through it.
    canvas.restore();
    // The selection band across all wheels.
    Rect band { 4, mid - rowHeight / 2 - 2, r.width - 8, rowHeight + 4 };
    canvas.fillRoundedRect(band, 4, Color::rgb(0.55, 0.60, 0.90, 0.25));
    canvas.strokeRoundedRect(band, 4, Color::rgb(0.35, 0.38, 0.55, 0.8), 1.5);
}

}
