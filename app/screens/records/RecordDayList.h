#pragma once

#include "app/model/server/RecordChanges.h"
#include "app/screens/records/BabyHeader.h"
#include "app/screens/records/BusyGuard.h"
#include "app/screens/records/DayStepper.h"
#include "app/screens/records/RecordRowCell.h"
#include "app/screens/records/RecordScreenKind.h"
#include "app/model/records/NightJoin.h"
#include "app/model/records/store/Track_SqliteObject.h"

#include "platform/ui/Alert.h"
#include "platform/ui/TableDataSource.h"
#include "platform/ui/TableDelegate.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class ActivityIndicator;
class TableView;
}

class RecordEditor;

// The day list of one record kind: the baby header, day stepping, the kind's records of the
// shown day sorted by time in an expandable table, add, edit and delete (with its
// confirmation), and the save of what the editor hands back. Everything that differs
// between kinds comes from its RecordScreenKind row; a kind's class adds what its rows show
// and which editor it opens.
class RecordDayList : public ui::ViewController, public ui::TableDataSource, public ui::TableDelegate, public ui::AlertDelegate {
public:
    using Fields = Track_SqliteObject::Fields;
    // One record of the day: its id and its columns by name.
    struct Row {
        std::int64_t id = 0;
        // The texts of the kind's columns (`names`, the kind's own) and then Content.
        const std::vector<std::string>* names = nullptr;
        std::vector<std::string> texts;
        // A period the list shows joined over days: all of it (its ids, both ends). Its texts
        // then hold the whole period's start and end times.
        std::optional<NightJoin::Period> period;
        // The text of a column; empty for a column the row does not have.
        const std::string& value(std::string_view column) const;
        void setValue(std::string_view column, std::string text);
        // Every record the row stands for, its own first.
        std::vector<std::int64_t> ids() const;

    private:
        const std::string* find(std::string_view column) const;
    };

    enum Tag { PreviousDay = 20, NextDay = 21, Add = 22, Back = 23, EditRow = 24, DeleteRow = 25 };
    static constexpr double busyAfterLoad = 1;

    const RecordScreenKind& kind() const { return m_kind; }

    // Called once by the shell: the record hand-off map ("Iamge", "Name", "Age", "Gender",
    // "UserID") and the day to show.
    void getTitle(const std::map<std::string, std::string>& baby, const DateFields& date);
    // What the shell does when the person goes back (返回) to the record home; set by the shell.
    std::function<void()> onBack;
    // The header buttons: 20 previous day, 21 next day, 22 add, 23 back.
    void pressedPage(int tag);
    // The edit and delete buttons of the expanded row.
    void changeButton();
    void deleteButton();
    // Saved by the editor: hands the draft to the record store, which stores all of it or
    // nothing, and reads the day again unless the draft was refused. NotStored leaves the
    // reason in the store's lastWriteProblem.
    Track_SqliteObject::SaveOutcome update(const RecordDraft& draft);
    // The alerts of a save or a deletion the device could not store.
    static std::string saveFailedMessage(DatabaseProblem problem);
    static std::string deleteFailedMessage(DatabaseProblem problem);
    // Reads the shown day again.
    void initDateSource();

    const std::vector<Row>& rows() const { return m_rows; }
    // The table of the day's rows (only those in sight have cells).
    const std::shared_ptr<ui::TableView>& table() const { return m_tableView; }
    std::optional<std::size_t> m_checkID;
    const DateFields& shownDay() const { return m_day.m_date; }
    bool isBusy() const { return m_busy.isBusy(); }
    const std::shared_ptr<RecordEditor>& m_subView() const { return m_editor; }
    const BabyHeader& header() const { return m_header; }
    // The content height of the table: the rows with room for one expanded row below them.
    double tableHeight() const;

    // Table.
    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath indexPath) override;
    double heightForRow(ui::TableView&, ui::IndexPath indexPath) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath indexPath) override;
    // The delete confirmation.
    void clickedButtonAtIndex(ui::Alert& alert, int index) override;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    std::string className() const override = 0;

    static constexpr int deleteAlertTag = 7;

protected:
    explicit RecordDayList(const RecordScreenKind& kind);

    // A label or picture of a row, in the row's coordinates.
    using RowItem = RecordRowCell::Item;
    // What a row of this kind shows besides its picture and buttons.
    virtual std::vector<RowItem> rowItems(const Row& row) const = 0;
    // The editor of this kind, not yet set up.
    virtual std::shared_ptr<RecordEditor> makeEditor() const = 0;
    // The hand-off to the editor: the base fills "date", the kind's fields, the remark, the
    // header texts and "row"; a kind adds what it keeps in other keys.
    virtual void addHandOff(Fields& /*map*/, const Row* /*row*/) const {}
    // The rows to show from the day's rows sorted by time; a kind may join some of them.
    virtual std::vector<Row> arrange(std::vector<Row> sorted) const { return sorted; }
    // The rows of a day as the store lists them, unsorted.
    std::vector<Row> readDay(const std::string& day) const;
    // The same into `rows`, whose rows and texts are reused; false when the day could not be
    // read whole (`rows` is then empty).
    bool readDay(const std::string& day, std::vector<Row>& rows) const;

private:
    void stepDay(DayStepper::Direction direction);
    void showTitle(const std::string& title);
    void openEditor(std::optional<std::size_t> index);
    void reloadTable();
    void recordsChanged(const RecordChanges& changes);
    Fields handOff(const Row* row, const DateFields& when) const;

    const RecordScreenKind& m_kind;
    BabyHeader m_header;
    DayStepper m_day;
    BusyGuard m_busy;
    std::vector<Row> m_rows;
    // The rows of the last read before they were sorted: kept for the next read to fill again.
    std::vector<Row> m_read;
    std::shared_ptr<ui::TableView> m_tableView;
    std::shared_ptr<ui::ActivityIndicator> m_wait;
    std::shared_ptr<RecordEditor> m_editor;
    std::vector<std::int64_t> m_pendingDelete;
    bool m_appeared = false;
};
