#pragma once

#include "platform/ui/Control.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

enum class DatePickerMode { Time, Date, DateAndTime };

// Wheels for a date (year, month, day), a time (hour, minute) or both (day, hour, minute), in
// local time. The date is seconds since the epoch. It always keeps to the minute interval
// (minutes are a multiple of it, seconds zero; in Date mode the time of day is left alone)
// and to the minimum and maximum dates. onValueChanged runs when the user turns a wheel.
class DatePicker : public Control {
public:
    static std::shared_ptr<DatePicker> create(Rect frame = { 0, 0, 320, 216 });

    DatePickerMode mode() const { return m_mode; }
    void setMode(DatePickerMode mode);
    double date() const { return m_date; }
    void setDate(double epochSeconds, bool animated = false);
    std::optional<double> minimumDate() const { return m_minimum; }
    void setMinimumDate(std::optional<double> date);
    std::optional<double> maximumDate() const { return m_maximum; }
    void setMaximumDate(std::optional<double> date);
    // 1 to 30 and a divisor of 60; anything else is taken as 1.
    int minuteInterval() const { return m_interval; }
    void setMinuteInterval(int minutes);

    // As a person would: sets the date (kept to the rules) and runs onValueChanged.
    void pickDate(double epochSeconds);
    // Turns one wheel by `rows` (negative: back) and runs onValueChanged.
    void turnWheel(int column, int rows);
    int wheelCount() const;
    // The text a wheel shows at its centre, and `offset` rows away from it.
    std::string wheelText(int column, int offset = 0) const;

    void touchBegan(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void draw(platform::Canvas& canvas) const override;

protected:
    explicit DatePicker(Rect frame);

private:
    // The date with the wheel moved, before the rules are applied.
    double stepped(double from, int column, int rows) const;
    double normalized(double date) const;
    int columnAt(double x) const;
    std::vector<double> columnWidths() const;

    DatePickerMode m_mode = DatePickerMode::DateAndTime;
    double m_date = 0;
    std::optional<double> m_minimum;
    std::optional<double> m_maximum;
    int m_interval = 1;
    Point m_touchStart;
};

}
