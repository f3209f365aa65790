/*
 * Shows weight and height as two stacked charts, each under a caption. loadView builds the views
 * once, and reload then fills them from the app status and the growth records. It runs at the end
 * of loadView and again at each appearance, so changes made on other screens show up on return.
 * One read of the records feeds both the curves and the captions, which keeps them in step.
 */
#include "app/screens/records/Track_GrowthChart.h"

#include "app/screens/records/GrowthChartView.h"
#include "app/model/records/GrowthCurve.h"

#include "app/model/core/AppStatus.h"
#include "app/screens/kit/BarLook.h"

#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace {

std::shared_ptr<ui::Label> captionLabel(ui::Rect frame, int tag)
{
    auto label = ui::Label::create(frame);
    label->setFont(ui::Font::boldSystemFont(13));
    label->setTextColor(BarLook::pink);
    label->setTag(tag);
    return label;
}

std::string caption(GrowthStandard::Measure measure, GrowthStandard::Sex sex, const std::vector<GrowthCurve::Point>& points)
{
    // An empty percentile text is taken as nothing to report, and the caption then says that there
    // is no record yet for that measure.
    std::string text = GrowthCurve::percentileText(measure, sex, points);
    if (!text.empty())
        return text;
    return measure == GrowthStandard::Measure::Weight ? "体重 暂无记录" : "身高 暂无记录";
}

}

std::shared_ptr<Track_GrowthChart> Track_GrowthChart::create()
{
    auto screen = std::shared_ptr<Track_GrowthChart>(new Track_GrowthChart());
    screen->setTitle(screenTitle);
    return screen;
}

void Track_GrowthChart::loadView()
{
    // The record strip covers the view from y 367 on.
    setView(ui::View::create({ 0, 0, ui::Window::width, ui::Window::height - ui::Window::statusBarHeight - 44 }));
    auto root = view();
    root->setBackgroundColor(ui::Color::white());
    m_weightText = captionLabel({ 12, 4, 296, 18 }, WeightText);
    m_weight = GrowthChartView::create({ 4, 22, 312, 158 });
    m_weight->setTag(WeightChart);
    m_lengthText = captionLabel({ 12, 184, 296, 18 }, LengthText);
    // The second chart ends at 202 + 158 = 360, just above the strip that starts at 367.
    m_length = GrowthChartView::create({ 4, 202, 312, 158 });
    m_length->setTag(LengthChart);
    for (const auto& child : std::initializer_list<std::shared_ptr<ui::View>> { m_weightText, m_weight, m_lengthText, m_length })
        root->addSubview(child);
    reload();
}

void Track_GrowthChart::viewWillAppear(bool)
{
    reload();
}

void Track_GrowthChart::reload()
{
    // reload is public and may be called before loadView has made the charts; the first chart
    // stands for all four views, since they are created together.
    if (!m_weight)
        return;
    auto status = AppStatus::singtonAppStatus();
    const auto sex = GrowthStandard::sexOf(status->BSex());
    const auto measurements = GrowthCurve::read(status->BBirthDay());
    // The months axis reaches the baby's age today even when the latest measurement is older.
    const int age = GrowthCurve::ageInDays(status->BBirthDay(), platform::calendar::now()).value_or(0);
    m_weight->setCurve(GrowthStandard::Measure::Weight, sex, measurements.weight, age);
    m_length->setCurve(GrowthStandard::Measure::LengthHeight, sex, measurements.length, age);
    m_weightText->setText(caption(GrowthStandard::Measure::Weight, sex, measurements.weight));
    m_lengthText->setText(caption(GrowthStandard::Measure::LengthHeight, sex, measurements.length));
}
