#pragma once

#include "platform/ui/ActionSheet.h"
#include "platform/ui/DatePicker.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class PickerView;
class Toolbar;

// The forms' way to pick a date or one value from a list: an action sheet rising from the
// bottom with a black toolbar ("Cancel", flexible space, "Done") over a date picker or a
// one-column picker view. "Done" runs onDone, then the sheet goes; "Cancel" runs onCancel
// and the sheet goes, leaving the owner's value as it was. Turning the wheels tells nobody
// until "Done". The sheet keeps itself alive while shown, so owners may hold it weakly.
class PickerSheet : public ActionSheet {
public:
    static constexpr int cancelIndex = 0;
    static constexpr int doneIndex = 1;

    // A sheet over a date picker in `mode` (Date or DateAndTime) showing `date` (epoch
    // seconds); set limits and the minute interval on datePicker() before showing.
    static std::shared_ptr<PickerSheet> forDate(DatePickerMode mode, double date);
    // A sheet over a one-column picker of `rows` with `selected` preselected (kept to the rows).
    static std::shared_ptr<PickerSheet> forRows(std::vector<std::string> rows, int selected = 0);

    // The picker shown: exactly one of the two is set.
    const std::shared_ptr<DatePicker>& datePicker() const { return m_date; }
    const std::shared_ptr<PickerView>& pickerView() const { return m_rows; }
    const std::shared_ptr<Toolbar>& toolbar() const { return m_toolbar; }

    // The picked value: the date picker's date, or the row selected and its text.
    double date() const;
    int selectedRow() const;
    std::string selectedText() const;

    std::function<void(PickerSheet&)> onDone;
    std::function<void()> onCancel;

    // As the toolbar buttons do it.
    void done();
    void cancel();

protected:
    PickerSheet();

private:
    void build(std::shared_ptr<View> picker);
    void finish(bool picked);

    std::shared_ptr<DatePicker> m_date;
    std::shared_ptr<PickerView> m_rows;
    std::shared_ptr<Toolbar> m_toolbar;
};

}
