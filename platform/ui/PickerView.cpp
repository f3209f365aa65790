/*
 * Keeps one selected row per component and draws the rows around it as wheels. Counts and titles
 * are asked for at each use, from the data source and delegate while the source lives and
 * otherwise from the fixed rows. Since those counts can change between calls, the stored selection
 * is brought back into range before it is written and clamped again when read. A touch moves
 * nothing until it ends; then it becomes a step of whole rows that goes through pickRow.
 */
#include "platform/ui/PickerView.h"

#include "platform/base/MainThread.h"
#include "platform/graphics/Canvas.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double rowHeight = 36;

}

std::shared_ptr<PickerView> PickerView::create(Rect frame)
{
    return std::shared_ptr<PickerView>(new PickerView(frame));
}

PickerView::PickerView(Rect frame)
    : Control(frame)
{
}

void PickerView::setRows(std::vector<std::vector<std::string>> components)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    m_rows = std::move(components);
    clampSelection();
}

void PickerView::reloadAllComponents()
{
    // Titles and counts are not cached, so only the selection can be out of date.
    VELNOR_ASSERT_MAIN_THREAD(this);
    clampSelection();
}

int PickerView::numberOfComponents() const
{
    if (auto s = m_dataSource.lock())
        return std::max(0, s->numberOfComponents(const_cast<PickerView&>(*this)));
    return static_cast<int>(m_rows.size());
}

int PickerView::numberOfRows(int component) const
{
    if (component < 0 || component >= numberOfComponents())
        return 0;
    if (auto s = m_dataSource.lock())
        return std::max(0, s->numberOfRows(const_cast<PickerView&>(*this), component));
    return static_cast<int>(m_rows[static_cast<std::size_t>(component)].size());
}

std::string PickerView::titleForRow(int row, int component) const
{
    if (row < 0 || row >= numberOfRows(component))
        return {};
    // With a live data source the fixed rows must not be indexed, as their shape may differ from
    // the source's; without a delegate the title stays empty.
    if (m_dataSource.lock()) {
        if (auto d = m_delegate.lock())
            return d->titleForRow(const_cast<PickerView&>(*this), row, component);
        return {};
    }
    return m_rows[static_cast<std::size_t>(component)][static_cast<std::size_t>(row)];
}

// Fits the selection to the current counts: new components start at row 0, and row 7 of a wheel
// now 5 rows long becomes 4. An empty component stores 0, though selectedRow reports -1 for it.
void PickerView::clampSelection()
{
    int n = numberOfComponents();
    m_selected.resize(static_cast<std::size_t>(std::max(0, n)), 0);
    for (int c = 0; c < n; ++c) {
        int rows = numberOfRows(c);
        int& s = m_selected[static_cast<std::size_t>(c)];
        s = rows == 0 ? 0 : std::clamp(s, 0, rows - 1);
    }
}

int PickerView::selectedRow(int component) const
{
    if (component < 0 || component >= numberOfComponents() || numberOfRows(component) == 0)
        return -1;
    // Setting a data source does not resize the selection, so a component may have no entry yet.
    if (static_cast<std::size_t>(component) >= m_selected.size())
        return 0;
    return std::clamp(m_selected[static_cast<std::size_t>(component)], 0, numberOfRows(component) - 1);
}

void PickerView::selectRow(int row, int component, bool)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    clampSelection();
    if (component < 0 || component >= numberOfComponents() || row < 0 || row >= numberOfRows(component))
        return;
    m_selected[static_cast<std::size_t>(component)] = row;
}

bool PickerView::pickRow(int row, int component)
{
    clampSelection();
    if (component < 0 || component >= numberOfComponents() || row < 0 || row >= numberOfRows(component))
        return false;
    m_selected[static_cast<std::size_t>(component)] = row;
    // Keeps the view alive if a callback drops its last owner.
    auto self = shared_from_this();
    if (auto d = m_delegate.lock())
        d->didSelectRow(*this, row, component);
    if (auto f = onValueChanged)
        f();
    return true;
}

void PickerView::touchBegan(const Touch& touch)
{
    m_touchStart = touch.location;
}

void PickerView::touchEnded(const Touch& touch)
{
    int n = numberOfComponents();
    if (n == 0 || frame().width <= 0)
        return;
    // The column is where the touch began: at x 200 in a 320 wide view of two, 200 / 160 gives
    // component 1. The clamp covers touches on or past the edges.
    int component = std::clamp(static_cast<int>(m_touchStart.x / (frame().width / n)), 0, n - 1);
    double dy = touch.location.y - m_touchStart.y;
    // Moving over 12 points is a drag: 80 up gives +2 rows. Less is a tap, measured from the
    // middle: y 150 of 216 gives +1.
    int rows = std::abs(dy) > rowHeight / 3 ? -static_cast<int>(std::lround(dy / rowHeight))
                                             : static_cast<int>(std::lround((touch.location.y - frame().height / 2) / rowHeight));
    if (rows == 0)
        return;
    int count = numberOfRows(component);
    // In an empty component the clamp gives row 0, which pickRow refuses.
    pickRow(std::clamp(selectedRow(component) + rows, 0, std::max(0, count - 1)), component);
}

void PickerView::draw(platform::Canvas& canvas) const
{
    Rect r { 0, 0, frame().width, frame().height };
    canvas.fillGradient(r, Color::rgb(0.16, 0.17, 0.22), Color::rgb(0.35, 0.36, 0.42));
    int n = numberOfComponents();
    double mid = r.height / 2;
    double w = n > 0 ? (r.width - 20) / n : 0;
    canvas.save();
    canvas.clip(r.insetBy(0, 8));
    for (int c = 0; c < n; ++c) {
        double x = 10 + c * w;
        Rect wheel { x + 1, 8, w - 2, r.height - 16 };
        canvas.fillGradient(wheel, Color::rgb(0.78, 0.78, 0.80), Color::white());
        canvas.fillRect({ wheel.x, mid - r.height / 4, wheel.width, r.height / 2 }, Color::white());
        int sel = selectedRow(c);
        for (int k = -2; k <= 2; ++k) {
            int row = sel + k;
            if (row < 0 || row >= numberOfRows(c))
                continue;
            platform::TextSpec s { titleForRow(row, c), Font::boldSystemFont(k == 0 ? 22 : 20) };
            s.width = w - 16;
            s.alignment = TextAlignment::Center;
            canvas.drawText(s, { x + 8, mid + k * rowHeight - rowHeight / 2, w - 16, rowHeight },
                k == 0 ? Color::black() : Color::white(0.35), true);
        }
    }
    canvas.restore();
    // Drawn last and translucent, so the selected row shows through.
    if (m_indicator) {
        Rect band { 4, mid - rowHeight / 2 - 2, r.width - 8, rowHeight + 4 };
        canvas.fillRoundedRect(band, 4, Color::rgb(0.55, 0.60, 0.90, 0.25));
        canvas.strokeRoundedRect(band, 4, Color::rgb(0.35, 0.38, 0.55, 0.8), 1.5);
    }
}

}
