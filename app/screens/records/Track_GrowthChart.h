#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

namespace ui {
class Label;
}
class GrowthChartView;

// The baby's weight and height on the WHO charts of the baby's sex, by age from the birthday,
// with the percentile of the latest measurement of each written above its chart.
class Track_GrowthChart : public ui::ViewController {
public:
    enum Tag { WeightChart = 51, LengthChart = 52, WeightText = 53, LengthText = 54 };
    static constexpr const char* screenTitle = "成长曲线";

    static std::shared_ptr<Track_GrowthChart> create();

    // Reads the growth records again and redraws both charts.
    void reload();
    const std::shared_ptr<GrowthChartView>& weightChart() const { return m_weight; }
    const std::shared_ptr<GrowthChartView>& lengthChart() const { return m_length; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override { return "Track_GrowthChart"; }

private:
    Track_GrowthChart() = default;

    std::shared_ptr<GrowthChartView> m_weight;
    std::shared_ptr<GrowthChartView> m_length;
    std::shared_ptr<ui::Label> m_weightText;
    std::shared_ptr<ui::Label> m_lengthText;
};
