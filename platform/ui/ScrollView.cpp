/*
 * Turns drags, wheel turns and program calls into one content offset, all through
 * setContentOffset. touchBegan records where the finger and the offset stood, touchMoved works out
 * each new offset from that record, and touchEnded may turn a page before the drag ends. While
 * m_dragging is set, an offset is also held to the end of the content. Subclasses follow along
 * through didScroll, which runs on layout too.
 */
#include "platform/ui/ScrollView.h"

#include "platform/base/MainThread.h"
#include "platform/graphics/Canvas.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// How far a finger moves before a drag counts as scrolling rather than a tap.
constexpr double dragThreshold = 8;

}

std::shared_ptr<ScrollView> ScrollView::create(Rect frame)
{
    // The constructor is protected, so std::make_shared could not reach it.
    return std::shared_ptr<ScrollView>(new ScrollView(frame));
}

ScrollView::ScrollView(Rect frame)
    : View(frame)
{
    setClipsToBounds(true);
}

void ScrollView::setContentSize(Size size)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    m_contentSize = size;
    // Setting the same offset again still runs didScroll, so a subclass lays out for the new size.
    setContentOffset(m_offset);
}

Point ScrollView::maximumContentOffset() const
{
    // Zero on an axis where the content fits, never negative.
    return { std::max(0.0, m_contentSize.width - frame().width), std::max(0.0, m_contentSize.height - frame().height) };
}

void ScrollView::setContentOffset(Point offset, bool)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    // A drag stays within the content. An offset set by the program is kept as given
    // (a screen may scroll a row near the end to the top), only never negative.
    Point target { std::max(0.0, offset.x), std::max(0.0, offset.y) };
    if (m_dragging) {
        Point max = maximumContentOffset();
        target = { std::min(target.x, max.x), std::min(target.y, max.y) };
    }
    bool changed = !(target == m_offset);
    m_offset = target;
    // Runs even when the offset is unchanged, and before onScroll, so the callback finds a
    // subclass already laid out.
    didScroll();
    // The callback is copied first, so it may replace onScroll while it runs.
    if (changed)
        if (auto f = onScroll)
            f();
}

void ScrollView::layoutSubviews()
{
    didScroll();
}

bool ScrollView::canScrollVertically() const
{
    return m_contentSize.height > frame().height || m_alwaysBounceVertical;
}

bool ScrollView::canScrollHorizontally() const
{
    return m_contentSize.width > frame().width;
}

bool ScrollView::claimsDrag(Point start, Point now) const
{
    if (!m_scrollEnabled)
        return false;
    double dx = std::abs(now.x - start.x), dy = std::abs(now.y - start.y);
    // An exact diagonal counts as vertical: 10 across and 10 down passes the first test, not the
    // second.
    return (canScrollVertically() && dy > dragThreshold && dy >= dx) || (canScrollHorizontally() && dx > dragThreshold && dx > dy);
}

void ScrollView::touchBegan(const Touch& touch)
{
    m_dragStart = touch.windowLocation;
    m_dragStartOffset = m_offset;
    m_dragging = false;
}

void ScrollView::touchMoved(const Touch& touch)
{
    if (!m_scrollEnabled)
        return;
    Point d = touch.windowLocation - m_dragStart;
    if (!m_dragging && std::hypot(d.x, d.y) <= dragThreshold)
        return;
    m_dragging = true;
    // Counting from the start of the drag keeps moves from adding up errors. A finger 30 points up
    // gives d.y = -30, so the offset grows by 30.
    Point target = m_dragStartOffset;
    if (canScrollHorizontally())
        target.x -= d.x;
    if (canScrollVertically())
        target.y -= d.y;
    setContentOffset(target);
}

void ScrollView::touchEnded(const Touch& touch)
{
    if (m_dragging && m_paging && frame().width > 0 && frame().height > 0) {
        // Pages snap to the nearest multiple of the view's size.
        Point d = touch.windowLocation - m_dragStart;
        Point target = m_dragStartOffset;
        // More than a fifth of the view turns one page from where the drag began: at width 320, a
        // drag of 70 to the left adds 320, while one of 60 goes back to the start.
        if (canScrollHorizontally() && std::abs(d.x) > frame().width / 5)
            target.x += d.x < 0 ? frame().width : -frame().width;
        if (canScrollVertically() && std::abs(d.y) > frame().height / 5)
            target.y += d.y < 0 ? frame().height : -frame().height;
        setContentOffset(target);
    }
    // Cleared only now, because the page offset above is held to the content only while m_dragging
    // is set.
    m_dragging = false;
}

void ScrollView::touchCancelled()
{
    m_dragging = false;
}

bool ScrollView::wheel(double dx, double dy)
{
    if (!m_scrollEnabled)
        return false;
    Point before = m_offset;
    Point max = maximumContentOffset();
    // Limited here because setContentOffset has no upper limit outside a drag.
    Point target { std::clamp(m_offset.x + dx, 0.0, max.x), std::clamp(m_offset.y + dy, 0.0, max.y) };
    if (target == before)
        return false;
    setContentOffset(target);
    return true;
}

void ScrollView::drawOverlay(platform::Canvas& canvas) const
{
    if (!m_dragging)
        return;
    // Indicators show while the content moves.
    double w = frame().width, h = frame().height;
    if (m_vIndicator && m_contentSize.height > h && h > 0) {
        // The bar is to the view as the view is to the content, but at least 12 long: a view of
        // 400 over content of 1600 gives 100.
        double barH = std::max(12.0, h * h / m_contentSize.height);
        // With those sizes, offset 600 of 1200 puts the bar at 150 of its 300 points of travel.
        // The clamp keeps it inside when the program has set an offset past the end.
        double y = (h - barH) * std::clamp(m_offset.y / std::max(1.0, m_contentSize.height - h), 0.0, 1.0);
        canvas.fillRoundedRect({ w - 5, y, 3, barH }, 1.5, Color::rgb(0, 0, 0, 0.45));
    }
    if (m_hIndicator && m_contentSize.width > w && w > 0) {
        double barW = std::max(12.0, w * w / m_contentSize.width);
        double x = (w - barW) * std::clamp(m_offset.x / std::max(1.0, m_contentSize.width - w), 0.0, 1.0);
        canvas.fillRoundedRect({ x, h - 5, barW, 3 }, 1.5, Color::rgb(0, 0, 0, 0.45));
    }
}

}
