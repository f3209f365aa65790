/*
 * Shows a long list with cells only for the rows on screen. reloadData asks the data source for
 * the row counts and headers, stores the top and height of every row, and sets the content size.
 * From then on each didScroll runs layoutVisibleCells, which moves cells between m_visible and
 * m_reusePool. Selection and the delete button are remembered by index path, not by cell, because
 * cells change rows. Touches are sorted into scroll or swipe once per gesture, and only scrolls go
 * on to ScrollView::touchMoved.
 */
#include "platform/ui/TableView.h"

#include "platform/base/MainThread.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableDataSource.h"
#include "platform/ui/TableDelegate.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Used only for sections with a title; the others get no header space.
constexpr double headerHeight = 22;
// A swipe is a mostly horizontal drag at least this long.
constexpr double swipeDistance = 30;
// A swipe is recognised past this distance but acts only from swipeDistance on, so one let go in
// between does nothing.
constexpr double decideDistance = 10;

}

std::shared_ptr<TableView> TableView::create(Rect frame, TableStyle style)
{
    return std::shared_ptr<TableView>(new TableView(frame, style));
}

TableView::TableView(Rect frame, TableStyle style)
    : ScrollView(frame)
    , m_style(style)
{
    setBackgroundColor(style == TableStyle::Grouped ? Color::rgb(0.77, 0.80, 0.85) : Color::white());
    setShowsHorizontalScrollIndicator(false);
    // Lets a table shorter than its view still claim vertical drags.
    setAlwaysBounceVertical(true);
}

int TableView::numberOfRows(int section) const
{
    if (section < 0 || section >= numberOfSections())
        return 0;
    return static_cast<int>(m_sections[static_cast<std::size_t>(section)].rowHeights.size());
}

// Takes the delete button off first, so the cell does not bring it along to another row.
void TableView::recycle(const std::shared_ptr<TableViewCell>& cell)
{
    cell->hideDeleteConfirmation();
    cell->removeFromSuperview();
    m_reusePool[cell->reuseIdentifier()].push_back(cell);
}

void TableView::reloadData()
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    // Keeps the table alive while the data source and delegate run their own code.
    auto self = shared_from_this();
    m_loaded = true;
    for (auto& [path, cell] : m_visible)
        recycle(cell);
    m_visible.clear();
    for (auto& h : m_headers)
        h->removeFromSuperview();
    m_headers.clear();
    m_selected.reset();
    m_deleteRow.reset();
    // The index paths reset above belong to the old rows and could name different ones after the
    // reload.
    m_sections.clear();

    auto source = dataSource();
    auto del = delegate();
    int sections = source ? std::max(0, source->numberOfSections(*this)) : 0;
    // Runs down the content across all sections: a titled section with two rows of 44 has its
    // header at 0 and rows at 22 and 66, and the next section starts at 110.
    double y = 0;
    for (int s = 0; s < sections; ++s) {
        Section sec;
        sec.header = source->titleForHeader(*this, s);
        sec.headerHeight = sec.header.empty() ? 0 : headerHeight;
        if (!sec.header.empty()) {
            auto label = Label::create({ 0, y, frame().width, headerHeight }, "  " + sec.header);
            label->setFont(Font::boldSystemFont(15));
            label->setTextColor(Color::white());
            label->setBackgroundColor(Color::rgb(0.58, 0.64, 0.71, 0.95));
            m_headers.push_back(label);
            addSubview(label);
        }
        y += sec.headerHeight;
        int rows = std::max(0, source->numberOfRows(*this, s));
        for (int r = 0; r < rows; ++r) {
            double h = del ? del->heightForRow(*this, { s, r }) : -1;
            // Written as a negated test so that NaN also falls back to m_rowHeight, as do negative
            // and infinite heights. Zero is kept.
            if (!(h >= 0) || !std::isfinite(h))
                h = m_rowHeight;
            sec.rowTops.push_back(y);
            sec.rowHeights.push_back(h);
            y += h;
        }
        m_sections.push_back(std::move(sec));
    }
    setContentSize({ frame().width, y });
    layoutVisibleCells();
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& key)
{
    // nullptr tells the data source to make a new cell. Using find leaves no empty entry for an
    // unknown key.
    auto it = m_reusePool.find(key);
    if (it == m_reusePool.end() || it->second.empty())
        return nullptr;
    auto cell = it->second.back();
    // Out of the pool before it is handed over, so the next call cannot return the same cell.
    it->second.pop_back();
    cell->setSelected(false);
    cell->prepareForReuse();
    return cell;
}

Rect TableView::rectForRow(IndexPath p) const
{
    // An unknown row gives an empty rectangle, which scrollToRow takes as nothing to do.
    if (p.section < 0 || p.section >= numberOfSections() || p.row < 0 || p.row >= numberOfRows(p.section))
        return {};
    const auto& s = m_sections[static_cast<std::size_t>(p.section)];
    return { 0, s.rowTops[static_cast<std::size_t>(p.row)], frame().width, s.rowHeights[static_cast<std::size_t>(p.row)] };
}

std::optional<IndexPath> TableView::indexPathForRowAt(Point c) const
{
    for (int s = 0; s < numberOfSections(); ++s) {
        const auto& sec = m_sections[static_cast<std::size_t>(s)];
        // Finds the first row that starts below the point; the row before it is the candidate.
        // With tops 22, 66 and 110, y = 70 stops at 110 and gives row 1.
        auto it = std::upper_bound(sec.rowTops.begin(), sec.rowTops.end(), c.y);
        if (it == sec.rowTops.begin())
            continue;
        int r = static_cast<int>(it - sec.rowTops.begin()) - 1;
        // Past the end of the section's last row the search goes on to the next section. A point
        // on a header ends up with no row, and x is not looked at.
        if (c.y < sec.rowTops[static_cast<std::size_t>(r)] + sec.rowHeights[static_cast<std::size_t>(r)])
            return IndexPath { s, r };
    }
    return std::nullopt;
}

std::shared_ptr<TableViewCell> TableView::cellForRow(IndexPath p) const
{
    auto it = m_visible.find(p);
    return it == m_visible.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const
{
    std::vector<std::shared_ptr<TableViewCell>> cells;
    for (auto& [p, c] : m_visible)
        cells.push_back(c);
    return cells;
}

void TableView::didScroll()
{
    // Layout and offset changes before the first reloadData have no rows to place.
    if (m_loaded)
        layoutVisibleCells();
}

void TableView::layoutVisibleCells()
{
    // The data source may scroll or reload from inside cellForRow; one pass at a time.
    if (m_inLayout)
        return;
    m_inLayout = true;
    auto self = shared_from_this();
    auto source = dataSource();
    double top = contentOffset().y, bottom = top + frame().height;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> keep;
    std::vector<IndexPath> needed;
    for (int s = 0; s < numberOfSections(); ++s) {
        const auto& sec = m_sections[static_cast<std::size_t>(s)];
        for (std::size_t r = 0; r < sec.rowTops.size(); ++r) {
            double y0 = sec.rowTops[r], y1 = y0 + sec.rowHeights[r];
            // Rows that only touch an edge are left out. With rows of 44, offset 44 and height
            // 100, row 0 ends at 44 and is skipped, and rows 1 to 3 are needed.
            if (y1 > top && y0 < bottom)
                needed.push_back({ s, static_cast<int>(r) });
        }
    }
    // Moves the cells that stay on screen aside, so whatever is left in m_visible has scrolled
    // away.
    for (auto& p : needed)
        if (auto it = m_visible.find(p); it != m_visible.end()) {
            keep.emplace(p, it->second);
            m_visible.erase(it);
        }
    // Done before new cells are asked for, so the data source can dequeue these in the same pass.
    for (auto& [p, cell] : m_visible)
        recycle(cell);
    m_visible = std::move(keep);
    auto del = delegate();
    for (auto& p : needed) {
        if (m_visible.count(p))
            continue;
        // With no data source, or none of its cells for this row, a plain cell fills the place.
        std::shared_ptr<TableViewCell> cell = source ? source->cellForRow(*this, p) : nullptr;
        if (!cell)
            cell = TableViewCell::create();
        // A cell handed out twice (a data source that keeps its own cells) moves to the new row.
        for (auto it = m_visible.begin(); it != m_visible.end(); ++it)
            if (it->second == cell) {
                m_visible.erase(it);
                // The erase has made the iterator invalid, so the loop must end here.
                break;
            }
        // Set anew each time because a reused cell still carries its old row. A changed separator
        // setting reaches a cell only when it passes through here.
        cell->m_indexPath = p;
        cell->m_table = std::static_pointer_cast<TableView>(shared_from_this());
        cell->m_separator = m_separatorStyle == SeparatorStyle::SingleLine;
        cell->m_separatorColor = m_separatorColor;
        cell->setFrame(rectForRow(p));
        // The data source has just filled the cell: its built-in labels follow their content.
        cell->layoutSubviews();
        // Restores the highlight when the selected row scrolls back into view.
        cell->setSelected(m_selected && *m_selected == p);
        // Comes after the frame and the selection are set, so the delegate can override them.
        if (del)
            del->willDisplayCell(*this, *cell, p);
        // Cells sit below the section headers.
        insertSubview(cell, 0);
        m_visible[p] = cell;
    }
    m_inLayout = false;
}

void TableView::scrollToRow(IndexPath p, bool animated)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    Rect r = rectForRow(p);
    if (r.isEmpty())
        return;
    Point max = maximumContentOffset();
    // Rows near the end stop at the last full screen: with content of 1000 in a view of 400, a row
    // at 900 scrolls to 600.
    setContentOffset({ contentOffset().x, std::min(r.y, max.y) }, animated);
}

void TableView::selectRow(IndexPath p, bool)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    if (p.section < 0 || p.section >= numberOfSections() || p.row < 0 || p.row >= numberOfRows(p.section))
        return;
    // The old row may be off screen with no cell; replacing m_selected is then enough. The
    // delegate is not told here, since cellTapped does that.
    if (m_selected)
        if (auto old = cellForRow(*m_selected))
            old->setSelected(false);
    m_selected = p;
    if (auto c = cellForRow(p))
        c->setSelected(true);
}

void TableView::deselectRow(IndexPath p, bool)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    if (auto c = cellForRow(p))
        c->setSelected(false);
    if (m_selected && *m_selected == p)
        m_selected.reset();
}

void TableView::deleteRows(const std::vector<IndexPath>&, bool)
{
    VELNOR_ASSERT_MAIN_THREAD(this);
    // The paths are not used: all rows are asked for again, so the selection is lost too.
    reloadData();
}

void TableView::cellTapped(TableViewCell& cell)
{
    auto self = shared_from_this();
    if (m_deleteRow) {
        // A tap anywhere else only takes the delete button away.
        hideDeleteConfirmation();
        return;
    }
    if (!m_allowsSelection)
        return;
    // Copied, because the delegate calls below may reload the table and give the cell another row.
    IndexPath p = cell.indexPath();
    auto del = delegate();
    if (del && !del->shouldSelectRow(*this, p))
        return;
    // The old row is reported as deselected before the new one is selected. Tapping the selected
    // row again skips this but still runs didSelectRow.
    if (m_selected && *m_selected != p) {
        IndexPath old = *m_selected;
        deselectRow(old);
        if (del)
            del->didDeselectRow(*this, old);
    }
    selectRow(p);
    if (del)
        del->didSelectRow(*this, p);
}

bool TableView::showDeleteConfirmation(IndexPath p)
{
    auto source = dataSource();
    auto cell = cellForRow(p);
    // Only a row with a cell on screen can show the button, and only if the data source allows
    // editing it.
    if (!source || !cell || !source->canEditRow(*this, p))
        return false;
    // At most one row shows the button, so an earlier one is cleared before m_deleteRow changes.
    hideDeleteConfirmation();
    std::string title = "删除";
    if (auto del = delegate())
        title = del->titleForDeleteConfirmation(*this, p);
    // The table holds the cell and the cell is given this closure, so a strong reference could
    // keep the table alive.
    std::weak_ptr<TableView> weak = std::static_pointer_cast<TableView>(shared_from_this());
    cell->showDeleteConfirmation(title, [weak, p]() {
        if (auto t = weak.lock())
            t->commitDelete(p);
    });
    m_deleteRow = p;
    return true;
}

void TableView::hideDeleteConfirmation()
{
    if (m_deleteRow)
        if (auto c = cellForRow(*m_deleteRow))
            c->hideDeleteConfirmation();
    m_deleteRow.reset();
}

void TableView::commitDelete(IndexPath p)
{
    auto self = shared_from_this();
    // Must come first: once the data source has removed the row and reloaded, the path may name
    // another row.
    hideDeleteConfirmation();
    if (auto source = dataSource())
        source->commitDelete(*this, p);
}

std::optional<IndexPath> TableView::rowAtWindowPoint(Point w) const
{
    return indexPathForRowAt(convertFromWindow(w));
}

bool TableView::isSwipe(Point start, Point now) const
{
    double dx = std::abs(now.x - start.x), dy = std::abs(now.y - start.y);
    // Sideways movement must be more than twice the vertical: 12 across and 5 down passes, 12
    // across and 7 down does not.
    if (dx <= decideDistance || dx <= 2 * dy)
        return false;
    auto source = dataSource();
    auto row = rowAtWindowPoint(start);
    // The data source's questions take a mutable table; asking changes nothing.
    return source && row && source->canEditRow(const_cast<TableView&>(*this), *row);
}

bool TableView::claimsDrag(Point start, Point now) const
{
    // The swipe test does not depend on scrolling, so rows can be swiped even with scrolling
    // disabled.
    return isSwipe(start, now) || ScrollView::claimsDrag(start, now);
}

void TableView::touchBegan(const Touch& touch)
{
    // Records m_dragStart, which the swipe tests measure from.
    ScrollView::touchBegan(touch);
    m_gesture = Gesture::Undecided;
}

void TableView::touchMoved(const Touch& touch)
{
    // Decided once and then kept, so a swipe that turns downward does not start to scroll. Swipe
    // is tested first and wins when both would fit.
    if (m_gesture == Gesture::Undecided) {
        if (isSwipe(m_dragStart, touch.windowLocation))
            m_gesture = Gesture::Swipe;
        else if (ScrollView::claimsDrag(m_dragStart, touch.windowLocation))
            m_gesture = Gesture::Scroll;
    }
    if (m_gesture == Gesture::Scroll)
        ScrollView::touchMoved(touch);
}

void TableView::touchEnded(const Touch& touch)
{
    Gesture g = m_gesture;
    m_gesture = Gesture::None;
    if (g == Gesture::Swipe) {
        double dx = std::abs(touch.windowLocation.x - m_dragStart.x);
        // Looks up the row where the finger came down, not where it was lifted.
        auto row = rowAtWindowPoint(m_dragStart);
        if (dx >= swipeDistance && row) {
            // A second swipe on the row showing the button takes it away again.
            if (m_deleteRow && *m_deleteRow == *row)
                hideDeleteConfirmation();
            else
                showDeleteConfirmation(*row);
        }
    } else if (g == Gesture::Undecided) {
        // The touch became neither a swipe nor a scroll, so it only takes an open delete button
        // away.
        hideDeleteConfirmation();
    }
    // Needed for every gesture, since the base class turns the page and ends the drag there.
    ScrollView::touchEnded(touch);
}

void TableView::touchCancelled()
{
    m_gesture = Gesture::None;
    ScrollView::touchCancelled();
}

}
