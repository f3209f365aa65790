/*
 * Shows a recipient list as table rows and removes a recipient when its row is deleted. create()
 * makes the table view and sets this object as its data source and delegate; the table view then
 * asks for counts and cells, which are read from the shared list each time, so no copy has to be
 * kept in step.
 */
#include "app/screens/tools/RecipientTable.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace {

constexpr const char* reuseKey = "recipient";

}

std::shared_ptr<RecipientTable> RecipientTable::create(ui::Rect frame, std::shared_ptr<RecipientList> list, std::string rowPicture)
{
    // The table view is wired up here and not in the constructor, because it is given the shared
    // pointer to this object.
    std::shared_ptr<RecipientTable> table(new RecipientTable(std::move(list), std::move(rowPicture)));
    table->m_table = ui::TableView::create(frame);
    table->m_table->setRowHeight(rowHeight);
    table->m_table->setSeparatorStyle(ui::SeparatorStyle::None);
    table->m_table->setBackgroundColor(ui::Color::clear());
    table->m_table->setDataSource(table);
    table->m_table->setDelegate(table);
    table->m_table->reloadData();
    return table;
}

RecipientTable::RecipientTable(std::shared_ptr<RecipientList> list, std::string rowPicture)
    : m_list(std::move(list))
    , m_rowPicture(std::move(rowPicture))
{
}

void RecipientTable::reload()
{
    m_table->reloadData();
}

int RecipientTable::numberOfRows(ui::TableView&, int)
{
    return static_cast<int>(m_list->size());
}

std::shared_ptr<ui::TableViewCell> RecipientTable::cellForRow(ui::TableView& table, ui::IndexPath indexPath)
{
    auto cell = table.dequeueReusableCell(reuseKey);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::CellStyle::Default, reuseKey);
        auto background = ui::ImageView::create();
        background->setImageNamed(m_rowPicture);
        cell->setBackgroundView(background);
        cell->setSelectionStyle(ui::CellSelectionStyle::None);
    }
    const auto row = static_cast<std::size_t>(indexPath.row);
    // Set for reused cells too, which still carry the name of an earlier row. A row past the end
    // of the list gets an empty name.
    cell->textLabel()->setText(row < m_list->size() ? m_list->recipients()[row].name : std::string());
    return cell;
}

void RecipientTable::commitDelete(ui::TableView& table, ui::IndexPath indexPath)
{
    // The negative check comes before the cast, which would turn -1 into a huge index. The
    // recipient leaves the list before the row leaves the table, so numberOfRows() already gives
    // the new count when deleteRows() runs.
    if (indexPath.row < 0 || !m_list->remove(static_cast<std::size_t>(indexPath.row)))
        return;
    table.deleteRows({ indexPath });
    if (onDelete)
        onDelete();
}
