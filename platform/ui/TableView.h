#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class Label;
class TableDataSource;
class TableDelegate;
class TableViewCell;

enum class TableStyle { Plain, Grouped };
enum class SeparatorStyle { None, SingleLine };

// A scrolling list of rows from a data source. Cells are asked for only for rows on screen;
// a cell that scrolls away or is replaced by reloadData waits under its reuse identifier for
// dequeueReusableCell. A tap selects a row (the delegate is told); a horizontal swipe on a
// row the data source can edit shows a delete button, whose tap reaches commitDelete.
class TableView : public ScrollView {
public:
    static std::shared_ptr<TableView> create(Rect frame = {}, TableStyle style = TableStyle::Plain);

    void setDataSource(std::weak_ptr<TableDataSource> dataSource) { m_dataSource = std::move(dataSource); }
    void setDelegate(std::weak_ptr<TableDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<TableDataSource> dataSource() const { return m_dataSource.lock(); }
    std::shared_ptr<TableDelegate> delegate() const { return m_delegate.lock(); }

    TableStyle style() const { return m_style; }
    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height) { m_rowHeight = height; }
    SeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(SeparatorStyle style) { m_separatorStyle = style; }
    Color separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const Color& color) { m_separatorColor = color; }
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }

    // Asks the data source again for everything; clears the selection.
    void reloadData();
    std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& reuseIdentifier);

    int numberOfSections() const { return static_cast<int>(m_sections.size()); }
    int numberOfRows(int section) const;
    Rect rectForRow(IndexPath indexPath) const;
    std::optional<IndexPath> indexPathForRowAt(Point contentPoint) const;
    // The cell on screen for the row, or nullptr.
    std::shared_ptr<TableViewCell> cellForRow(IndexPath indexPath) const;
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;
    void scrollToRow(IndexPath indexPath, bool animated = false);

    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selected; }
    void selectRow(IndexPath indexPath, bool animated = false);
    void deselectRow(IndexPath indexPath, bool animated = false);

    // Deleting rows: the data source has already removed them; the table reloads.
    void deleteRows(const std::vector<IndexPath>& indexPaths, bool animated = false);
    // Shows the delete button on a row (what a swipe does) and presses it.
    bool showDeleteConfirmation(IndexPath indexPath);
    void hideDeleteConfirmation();
    std::optional<IndexPath> rowShowingDeleteConfirmation() const { return m_deleteRow; }
    void commitDelete(IndexPath indexPath);

    // Used by the cells.
    void cellTapped(TableViewCell& cell);

    bool claimsDrag(Point windowStart, Point windowNow) const override;
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled() override;

protected:
    TableView(Rect frame, TableStyle style);
    void didScroll() override;

private:
    struct Section {
        double headerHeight = 0;
        std::string header;
        std::vector<double> rowTops;
        std::vector<double> rowHeights;
    };
    enum class Gesture { None, Undecided, Scroll, Swipe };

    void layoutVisibleCells();
    void recycle(const std::shared_ptr<TableViewCell>& cell);
    std::optional<IndexPath> rowAtWindowPoint(Point windowPoint) const;
    bool isSwipe(Point start, Point now) const;

    TableStyle m_style;
    std::weak_ptr<TableDataSource> m_dataSource;
    std::weak_ptr<TableDelegate> m_delegate;
    double m_rowHeight = 44;
    SeparatorStyle m_separatorStyle = SeparatorStyle::SingleLine;
    Color m_separatorColor = Color::rgb(0.88, 0.88, 0.88);
    bool m_allowsSelection = true;

    std::vector<Section> m_sections;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> m_visible;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> m_reusePool;
    std::vector<std::shared_ptr<Label>> m_headers;
    std::optional<IndexPath> m_selected;
    std::optional<IndexPath> m_deleteRow;
    bool m_loaded = false;
    bool m_inLayout = false;
    Gesture m_gesture = Gesture::None;
};

}
