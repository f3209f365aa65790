#pragma once

#include "app/model/tools/RecipientList.h"

#include "platform/ui/TableDataSource.h"
#include "platform/ui/TableDelegate.h"
#include "platform/ui/Geometry.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class TableView;
}

// The rows of a recipient list: one 45-point row per recipient with a row picture behind the
// name, and swipe-to-delete that removes the recipient. The list it shows is its owner's;
// call reload() after changing it.
class RecipientTable : public ui::TableDataSource, public ui::TableDelegate {
public:
    static constexpr double rowHeight = 45;

    static std::shared_ptr<RecipientTable> create(ui::Rect frame, std::shared_ptr<RecipientList> list, std::string rowPicture);

    const std::shared_ptr<ui::TableView>& tableView() const { return m_table; }
    const std::shared_ptr<RecipientList>& list() const { return m_list; }
    void reload();
    // Runs after a swipe removed a recipient.
    std::function<void()> onDelete;

    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
    bool canEditRow(ui::TableView&, ui::IndexPath) override { return true; }
    void commitDelete(ui::TableView& table, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView&, ui::IndexPath) override { return rowHeight; }
    bool shouldSelectRow(ui::TableView&, ui::IndexPath) override { return false; }

private:
    RecipientTable(std::shared_ptr<RecipientList> list, std::string rowPicture);

    std::shared_ptr<RecipientList> m_list;
    std::string m_rowPicture;
    std::shared_ptr<ui::TableView> m_table;
};
