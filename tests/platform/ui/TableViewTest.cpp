/*
 * Checks a table view with a small data source that is also its delegate: which cells it asks for,
 * how it reuses them, and how taps, drags and swipes turn into selection, scrolling and deletion.
 * Rows are 45 points high in a table 300 points high that sits at window y 20, and the expected
 * rows and offsets follow from these numbers. Touches go through the window, so their y values
 * include those 20 points.
 */
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableDataSource.h"
#include "platform/ui/TableDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ui;

// Even rows use the key "even", odd rows "odd"; cells made anew are counted.
class Rows : public TableDataSource, public TableDelegate {
public:
    std::vector<std::string> names;
    int made = 0;
    std::vector<IndexPath> deleted;
    std::vector<IndexPath> selected;

    int numberOfRows(TableView&, int) override { return static_cast<int>(names.size()); }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath p) override
    {
        std::string key = p.row % 2 ? "odd" : "even";
        // Null when no free cell of this key is waiting. Only then is a cell made and counted, so
        // made tells how well reuse works.
        auto cell = table.dequeueReusableCell(key);
        if (!cell) {
            cell = TableViewCell::create(CellStyle::Default, key);
            ++made;
        }
        // Set on every call, since a reused cell still carries the name of its earlier row.
        cell->textLabel()->setText(names[static_cast<std::size_t>(p.row)]);
        return cell;
    }
    bool canEditRow(TableView&, IndexPath) override { return true; }
    void commitDelete(TableView& table, IndexPath p) override
    {
        deleted.push_back(p);
        // The name must be gone before the reload, because reloadData asks for the row count and
        // the cells again.
        names.erase(names.begin() + p.row);
        table.reloadData();
    }
    double heightForRow(TableView&, IndexPath) override { return 45; }
    void didSelectRow(TableView&, IndexPath p) override { selected.push_back(p); }
};

struct Fixture {
    std::shared_ptr<Window> window = Window::create();
    std::shared_ptr<TableView> table = TableView::create({ 0, 20, 320, 300 });
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();

    explicit Fixture(int count)
    {
        for (int i = 0; i < count; ++i)
            rows->names.push_back("联系人" + std::to_string(i));
        window->view()->insertSubview(table, 0);
        // Data source and delegate are both set before reloadData, which needs the row count from
        // one and the heights from the other.
        table->setDataSource(rows);
        table->setDelegate(rows);
        table->reloadData();
    }
};

TEST(TableView, CellsAreAskedForOnlyOnScreenAndReusedPerKey)
{
    Fixture f(20);
    // 300 points of 45-point rows: rows 0 to 6 are on screen.
    EXPECT_EQ(f.table->visibleCells().size(), 7u);
    EXPECT_EQ(f.table->contentSize().height, 900);
    auto even = f.table->cellForRow({ 0, 0 });
    auto odd = f.table->cellForRow({ 0, 1 });
    f.table->reloadData();
    // The reload gave the seven cells back before asking for rows again, so none had to be made.
    EXPECT_EQ(f.rows->made, 7);
    // The same cells come back, each for a row of its own key.
    auto sameKind = [](const std::shared_ptr<TableViewCell>& c, const char* key) { return c && c->reuseIdentifier() == key; };
    EXPECT_TRUE(sameKind(f.table->cellForRow({ 0, 0 }), "even"));
    EXPECT_TRUE(sameKind(f.table->cellForRow({ 0, 1 }), "odd"));
    std::vector<std::shared_ptr<TableViewCell>> before = f.table->visibleCells();
    EXPECT_NE(std::find(before.begin(), before.end(), even), before.end());
    EXPECT_NE(std::find(before.begin(), before.end(), odd), before.end());
    // Scrolling to the end makes no new cells beyond one per key in flight.
    f.table->setContentOffset({ 0, 600 });
    EXPECT_LE(f.rows->made, 9);
    EXPECT_EQ(f.table->cellForRow({ 0, 19 })->textLabel()->text(), "联系人19");
    // A row that has scrolled off has no cell.
    EXPECT_EQ(f.table->cellForRow({ 0, 0 }), nullptr);
}

TEST(TableView, ASwipeOnARowBringsUpDeleteAndItsTapReachesTheDataSource)
{
    Fixture f(3);
    // Row 1 spans y 45..90 of the table, which sits at window y 20.
    f.window->swipe({ 250, 20 + 60 }, { 120, 20 + 62 });
    ASSERT_EQ(f.table->rowShowingDeleteConfirmation(), (IndexPath { 0, 1 }));
    EXPECT_TRUE(f.rows->selected.empty());
    auto button = f.window->findViewWithText("删除");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(f.window->tapView(button));
    EXPECT_EQ(f.rows->deleted, (std::vector<IndexPath> { { 0, 1 } }));
    EXPECT_EQ(f.rows->names, (std::vector<std::string> { "联系人0", "联系人2" }));
    EXPECT_EQ(f.table->numberOfRows(0), 2);
    // The reload inside commitDelete also takes the delete button away.
    EXPECT_EQ(f.window->findViewWithText("删除"), nullptr);
}

TEST(TableView, TapsSelectRowsAndAVerticalDragScrollsInstead)
{
    Fixture f(20);
    // Table y 100 lies in row 2, which spans 90 to 135.
    f.window->tap({ 100, 20 + 100 });
    EXPECT_EQ(f.rows->selected, (std::vector<IndexPath> { { 0, 2 } }));
    EXPECT_EQ(f.table->indexPathForSelectedRow(), (IndexPath { 0, 2 }));
    f.table->deselectRow({ 0, 2 });
    EXPECT_FALSE(f.table->indexPathForSelectedRow());
    f.window->swipe({ 100, 250 }, { 100, 100 });
    EXPECT_EQ(f.table->contentOffset().y, 150);
    // Still the one row from the earlier tap: the drag began on a row but did not select it.
    EXPECT_EQ(f.rows->selected.size(), 1u);
    // The wheel scrolls too, and stops at the end.
    f.window->wheel({ 100, 100 }, 0, 5000);
    EXPECT_EQ(f.table->contentOffset().y, 600);
}

TEST(TableView, AThumbnailThatArrivesLaterIsLaidOutBeforeTheNextFrame)
{
    Fixture f(3);
    auto cell = f.table->cellForRow({ 0, 0 });
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->imageView()->frame().isEmpty());
    // Kept from before the image arrives, to measure how far the text moves.
    double textX = cell->textLabel()->frame().x;
    // 80 pixels at scale 2 make an image 40 points wide. Nothing here asks for a layout; rendering
    // the frame has to bring it about.
    cell->imageView()->setImage(platform::Image::create(80, 80, 2));
    Renderer renderer;
    renderer.render(*f.window);
    EXPECT_EQ(cell->imageView()->frame().width, 40);
    // The text moves by more than the image's width, which leaves a gap between the two.
    EXPECT_GT(cell->textLabel()->frame().x, textX + 40);
}

}
