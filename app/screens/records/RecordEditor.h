#pragma once

#include "app/model/server/RecordChanges.h"
#include "app/screens/records/BabyHeader.h"
#include "app/screens/records/BusyGuard.h"
#include "app/screens/records/RecordScreenKind.h"
#include "app/model/records/store/Track_SqliteObject.h"

#include "app/model/core/DateFields.h"

#include "platform/ui/KeyboardLift.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class ActivityIndicator;
class Button;
class DatePicker;
class Label;
class TextField;
class TextInput;
class TextView;
}

class RecordDayList;

// The editor of one record: the baby header, one date row with its inline date-and-time
// picker (two for a period: start and end), the kind's text fields, the remark, save and
// back. It registers itself in AppStatus as the open editor while it is shown, so that the
// shell can close it when another record tab is chosen. What differs between kinds comes
// from the RecordScreenKind row; a kind's class adds only what no row can say.
class RecordEditor : public ui::ViewController {
public:
    using Fields = Track_SqliteObject::Fields;
    enum Tag { Back = 39, Save = 40, DateRow = 41, EndRow = 42, Remark = 47 };
    static constexpr int minuteInterval = 5;

    const RecordScreenKind& kind() const { return m_kind; }

    // Called by the day list before the editor is shown: the hand-off map and the record
    // being edited (none when adding).
    void initDate(const std::shared_ptr<RecordDayList>& list, const Fields& map, std::optional<std::int64_t> recordId);
    // Its buttons: 39 back, 40 save, 41 the date (or start) row, 42 the end row.
    void pressedButton(int tag);

    bool m_isChange = false;
    int m_row = -1;
    const DateFields& m_date() const { return m_handed; }
    std::optional<std::int64_t> recordId() const { return m_recordId; }
    // The picker of a date row and the text of its row (0: the date or start, 1: the end).
    std::shared_ptr<ui::DatePicker> datePicker(std::size_t index) const;
    std::string dateRowText(std::size_t index) const;
    std::shared_ptr<ui::TextField> field(int tag) const;
    const std::shared_ptr<ui::TextView>& remark() const { return m_remark; }
    bool isBusy() const { return m_busy.isBusy(); }

    void loadView() override;
    std::string className() const override = 0;

    static constexpr int orderAlertTag = 8;

protected:
    explicit RecordEditor(const RecordScreenKind& kind);

    // What a kind adds to the view, reads from the hand-off and writes into the draft's fields.
    virtual void addKindViews(ui::View& /*root*/) {}
    virtual void openedWith(const Fields& /*map*/) {}
    virtual void addToSave(Fields& /*fields*/) const {}
    // Told before a date row toggles its picker and before the remark is edited.
    virtual void willToggleDateRow() {}
    virtual void willEditRemark() {}

    // Hides every showing picker, setting its row's text from it.
    void hidePickers();
    void dropKeyboards();

    BusyGuard m_busy;
    ui::KeyboardLift m_lift;

private:
    struct DateRowState {
        RecordScreenKind::DateRow spec;
        std::shared_ptr<ui::Button> button;
        std::shared_ptr<ui::Label> text;
        std::shared_ptr<ui::DatePicker> picker;
        DateFields handed;
        bool touched = false;
    };

    void addDateRow(ui::View& root, const RecordScreenKind::DateRow& spec);
    void addField(ui::View& root, const RecordScreenKind::Field& spec);
    void addRemark(ui::View& root);
    void toggleDateRow(std::size_t index);
    void hidePicker(DateRowState& row);
    // The pickers offer no moment after now.
    static void stopAtPresent(ui::DatePicker& picker);
    // The moment a row stands for: as handed over until its picker is turned, then the
    // picker's, in the picker's year.
    DateFields picked(std::size_t index) const;
    // What the controls hold, for the record store.
    RecordDraft draft() const;
    // Gives the draft to the list and closes the editor once the device has stored it; a
    // refused period or a save the device could not store says why and keeps the editor open.
    void saveSource();
    void DownPop();
    // The record being edited follows its row when the row moves to another id.
    void recordsChanged(const RecordChanges& changes)
    {
        if (m_recordId)
            m_recordId = changes.follow(m_kind.storeCode, *m_recordId);
    }

    const RecordScreenKind& m_kind;
    std::weak_ptr<RecordDayList> m_farClass;
    DateFields m_handed;
    std::optional<std::int64_t> m_recordId;
    // The other pieces of a period the list showed joined, written over by the save.
    std::vector<std::int64_t> m_joined;
    BabyHeader m_header;
    std::vector<DateRowState> m_rows;
    std::map<int, std::shared_ptr<ui::TextField>> m_fields;
    std::shared_ptr<ui::TextView> m_remark;
    std::shared_ptr<ui::ActivityIndicator> m_wait;
};
