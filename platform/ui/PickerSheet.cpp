/*
 * Builds an action sheet whose content is a toolbar above one picker. Both factories create and
 * fill the picker, then hand it to build, which wires the buttons; done and cancel meet in finish,
 * which runs the owner's callback before dismissing. The value getters read the picker itself, so
 * they follow the wheels even before "Done".
 */
#include "platform/ui/PickerSheet.h"

#include "platform/ui/PickerView.h"
#include "platform/ui/Toolbar.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double toolbarHeight = 44;
constexpr double pickerHeight = 216;
constexpr double sheetWidth = 320;

}

PickerSheet::PickerSheet()
    : ActionSheet({})
{
}

std::shared_ptr<PickerSheet> PickerSheet::forDate(DatePickerMode mode, double date)
{
    auto sheet = std::shared_ptr<PickerSheet>(new PickerSheet());
    sheet->m_date = DatePicker::create({ 0, toolbarHeight, sheetWidth, pickerHeight });
    sheet->m_date->setMode(mode);
    sheet->m_date->setDate(date);
    sheet->build(sheet->m_date);
    return sheet;
}

std::shared_ptr<PickerSheet> PickerSheet::forRows(std::vector<std::string> rows, int selected)
{
    auto sheet = std::shared_ptr<PickerSheet>(new PickerSheet());
    sheet->m_rows = PickerView::create({ 0, toolbarHeight, sheetWidth, pickerHeight });
    // Counted before the move below, after which the vector's contents can't be relied on.
    const int count = static_cast<int>(rows.size());
    sheet->m_rows->setRows({ std::move(rows) });
    // std::clamp needs low <= high, so an empty list skips it. With three rows, a selected of 7
    // becomes 2.
    if (count > 0)
        sheet->m_rows->selectRow(std::clamp(selected, 0, count - 1), 0);
    sheet->build(sheet->m_rows);
    return sheet;
}

void PickerSheet::build(std::shared_ptr<View> picker)
{
    setStyle(ActionSheetStyle::BlackTranslucent);
    // Needs a sheet already owned by a shared_ptr, so the constructor can't call build. The button
    // handlers hold it weakly because the sheet owns the toolbar, and a strong capture could keep
    // both alive forever.
    std::weak_ptr<PickerSheet> weak = std::static_pointer_cast<PickerSheet>(shared_from_this());
    m_toolbar = Toolbar::create({ 0, 0, sheetWidth, toolbarHeight });
    m_toolbar->setBarStyle(BarStyle::Black);
    m_toolbar->setItems({
        ToolbarItem::button("Cancel", [weak] { if (auto s = weak.lock()) s->cancel(); }),
        ToolbarItem::flexibleSpace(),
        ToolbarItem::button("Done", [weak] { if (auto s = weak.lock()) s->done(); }, ToolbarButtonStyle::Done),
    });
    auto content = View::create({ 0, 0, sheetWidth, toolbarHeight + pickerHeight });
    content->addSubview(m_toolbar);
    content->addSubview(std::move(picker));
    setContentView(content);
}

double PickerSheet::date() const
{
    return m_date ? m_date->date() : 0;
}

int PickerSheet::selectedRow() const
{
    return m_rows ? m_rows->selectedRow(0) : -1;
}

std::string PickerSheet::selectedText() const
{
    const int row = selectedRow();
    // A date sheet has no m_rows, but selectedRow then gives -1, so the pointer isn't reached.
    return row < 0 ? std::string() : m_rows->titleForRow(row, 0);
}

void PickerSheet::done()
{
    finish(true);
}

void PickerSheet::cancel()
{
    finish(false);
}

void PickerSheet::finish(bool picked)
{
    if (!isVisible())
        return;
    // The owner's callback may drop its last reference to the sheet.
    auto self = shared_from_this();
    if (picked) {
        if (auto f = onDone)
            f(*this);
    } else if (auto f = onCancel) {
        f();
    }
    dismiss(picked ? doneIndex : cancelIndex);
}

}
