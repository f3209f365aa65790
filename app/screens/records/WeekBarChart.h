#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// A bar chart of the seven days of a week: per day one bar of stacked segments (one segment for
// a plain bar), with its value written above it and the chart's title at the top left.
class WeekBarChart : public ui::View {
public:
    struct Column {
        std::vector<std::pair<double, ui::Color>> segments;
        std::string text;
    };
    // Where the day columns sit in the chart's own coordinates (the screen puts its day
    // buttons over the same places).
    static constexpr double columnsLeft = 26;
    static constexpr double columnWidth = 40;

    static std::shared_ptr<WeekBarChart> create(ui::Rect frame);

    void setColumns(std::string title, std::vector<Column> columns);
    const std::vector<Column>& columns() const { return m_columns; }
    const std::string& title() const { return m_title; }
    std::string displayedText() const override { return m_title; }

    void draw(platform::Canvas& canvas) const override;

private:
    explicit WeekBarChart(ui::Rect frame)
        : View(frame)
    {
    }
    std::string m_title;
    std::vector<Column> m_columns;
};
