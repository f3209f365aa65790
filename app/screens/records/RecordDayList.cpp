/*
 * Shows one day's records of one kind as a table whose tapped row unfolds to offer editing and
 * deleting. getTitle sets the baby and the day; initDateSource then reads the day, sorts it by
 * time, passes it through arrange and reloads the table, and a day step, a save or a change from
 * elsewhere takes the same way. m_checkID is an index into m_rows and holds only until the rows
 * are replaced. Steps and editor openings set m_busy first, run after a short delay and clear it
 * at the end, so that taps in between are dropped.
 */
#include "app/screens/records/RecordDayList.h"

#include "app/screens/records/RecordChangesObserver.h"

#include "app/screens/records/RecordEditor.h"
#include "app/model/records/RecordTime.h"

#include "platform/base/Calendar.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WeakAction.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cstdio>

namespace calendar = platform::calendar;

namespace {

// A missing key gives an empty text, so a baby without a name or an age still gets a header.
std::string valueOf(const std::map<std::string, std::string>& map, const std::string& key)
{
    auto it = map.find(key);
    return it == map.end() ? std::string() : it->second;
}

std::shared_ptr<ui::Button> barButton(const std::string& picture, int tag, std::function<void()> action)
{
    auto button = ui::Button::createWithPicture({ 0, 0, 44, 24 }, picture);
    button->setTag(tag);
    button->onTap = std::move(action);
    return button;
}

}

const std::string* RecordDayList::Row::find(std::string_view column) const
{
    // The remark is the last text and has no entry in names. With names {A, B}, texts are {a, b,
    // remark}, so the loop below pairs the others by index.
    if (column == "Content")
        return texts.empty() ? nullptr : &texts.back();
    if (!names)
        return nullptr;
    for (std::size_t c = 0; c < names->size() && c < texts.size(); ++c)
        if ((*names)[c] == column)
            return &texts[c];
    return nullptr;
}

const std::string& RecordDayList::Row::value(std::string_view column) const
{
    // A lasting empty string, so that the reference returned for an unknown column stays valid.
    static const std::string none;
    const std::string* text = find(column);
    return text ? *text : none;
}

void RecordDayList::Row::setValue(std::string_view column, std::string text)
{
    // The place is worked out from the found text's distance to the start of texts, since find
    // gives a const pointer. An unknown column changes nothing.
    if (const std::string* found = find(column))
        texts[static_cast<std::size_t>(found - texts.data())] = std::move(text);
}

std::vector<std::int64_t> RecordDayList::Row::ids() const
{
    // The row's own id comes first, and clickedButtonAtIndex relies on that. Id 7 with a period of
    // 5, 7 and 9 gives 7, 5, 9.
    std::vector<std::int64_t> out { id };
    if (period)
        for (std::int64_t other : period->ids)
            if (other != id)
                out.push_back(other);
    return out;
}

RecordDayList::RecordDayList(const RecordScreenKind& kind)
    : m_kind(kind)
{
    // Busy until the first day is read.
    m_busy.set();
}

void RecordDayList::loadView()
{
    setView(ui::View::create({ 0, 0, ui::Window::width, ui::Window::height - ui::Window::statusBarHeight - 44 }));
    auto root = view();
    root->setBackgroundColor(ui::Color::white());
    auto self = std::static_pointer_cast<RecordDayList>(shared_from_this());
    // The observer needs a shared owner, which does not exist yet in the constructor. Its handler
    // reloads the table made further down here.
    observeRecordChanges(self, &RecordDayList::recordsChanged);

    auto background = ui::ImageView::create({ 0, 0, 320, 367 });
    background->setImageNamed(m_kind.listBackground);
    root->addSubview(background);
    m_header.addTo(*root, BabyHeader::Layout::DayList);

    m_day.m_dateLable = ui::Label::create({ 90, 109, 150, 15 });
    m_day.m_dateLable->setFont(ui::Font::systemFont(14));
    m_day.m_dateLable->setTextAlignment(ui::TextAlignment::Center);
    m_day.m_dateLable->setAdjustsFontSizeToFitWidth(true);
    root->addSubview(m_day.m_dateLable);

    // The background draws the previous-day arrow; a clear button lies over it.
    auto previous = ui::Button::create({ 42, 104, 25, 25 });
    previous->setTag(PreviousDay);
    previous->onTap = ui::weakAction(self, &RecordDayList::pressedPage, int(PreviousDay));
    root->addSubview(previous);
    m_day.m_nextButton = ui::Button::createWithPicture({ 255, 104, 25, 25 }, m_kind.nextDayPicture);
    m_day.m_nextButton->setTag(NextDay);
    m_day.m_nextButton->onTap = ui::weakAction(self, &RecordDayList::pressedPage, int(NextDay));
    root->addSubview(m_day.m_nextButton);

    // The table scrolls itself, so that only the rows in sight are made.
    m_tableView = ui::TableView::create({ 43, 150, 240, 216 });
    m_tableView->setSeparatorStyle(ui::SeparatorStyle::None);
    m_tableView->setDataSource(std::static_pointer_cast<ui::TableDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<ui::TableDelegate>(self));
    root->addSubview(m_tableView);

    m_wait = ui::ActivityIndicator::create(ui::ActivityIndicatorStyle::Gray);
    m_wait->setCenter({ 160, 181 });
    root->addSubview(m_wait);
    m_wait->startAnimating();

    // The own button on the left replaces the standard one, so leaving the list goes through
    // onBack.
    navigationItem().setHidesBackButton(true);
    navigationItem().setLeftView(barButton("return_bt_left.png", Back, ui::weakAction(self, &RecordDayList::pressedPage, int(Back))));
    navigationItem().setRightView(barButton("add_bt.png", Add, ui::weakAction(self, &RecordDayList::pressedPage, int(Add))));
}

void RecordDayList::recordsChanged(const RecordChanges& changes)
{
    // Another device's change to the day shown, or a row of it that moved to another id.
    if (changes.touches(m_kind.storeCode, m_day.dayText()) || changes.touchesKind(m_kind.storeCode))
        initDateSource();
}

void RecordDayList::viewWillAppear(bool)
{
    // Pushed, the list keeps the title the shell gave it; back from an editor (whose push set
    // it to "返回") it takes the kind's own.
    if (m_appeared)
        showTitle(m_kind.screenTitle);
    m_appeared = true;
}

void RecordDayList::showTitle(const std::string& title)
{
    setTitle(title);
    // The bar shows the title in the label the shell made for it when the list was pushed.
    if (auto label = std::dynamic_pointer_cast<ui::Label>(navigationItem().titleView()))
        label->setText(title);
}

void RecordDayList::getTitle(const std::map<std::string, std::string>& baby, const DateFields& date)
{
    // Loads the view if need be: the header, the label and the table used below are made in
    // loadView.
    view();
    // The date must be set before initDateSource, which reads the day m_day names. The step with
    // Same at the end brings the label and the next-day button up to date.
    m_day.m_date = date;
    m_header.setTexts(valueOf(baby, "Name"), Track_SqliteObject::mySql().calculateDate(valueOf(baby, "Age")), valueOf(baby, "Gender"));
    initDateSource();
    m_day.step(DayStepper::Same);
}

std::vector<RecordDayList::Row> RecordDayList::readDay(const std::string& day) const
{
    std::vector<Row> rows;
    // Drops the flag, so the caller gets the same empty list for a day without records and for a
    // read that broke off.
    readDay(day, rows);
    return rows;
}

bool RecordDayList::readDay(const std::string& day, std::vector<Row>& rows) const
{
    // RecordID, the kind's columns, Content.
    const int columns = static_cast<int>(m_kind.columns.size()) + 2;
    // Counts the rows filled by this read. Rows already in the vector are filled again, which lets
    // their strings keep their memory; new ones are added when those run out.
    std::size_t count = 0;
    const bool whole = Track_SqliteObject::mySql().eachDayRow(day, m_kind.storeCode, RecordTables::Columns::DayList, [&](const SqliteStatement& read) {
        if (count == rows.size())
            rows.emplace_back();
        Row& row = rows[count++];
        row.id = read.integer(0);
        // A pointer into m_kind, not a copy, so the row's names are good only as long as m_kind
        // is.
        row.names = &m_kind.columns;
        // A reused row may still carry the period of the record it held before.
        row.period.reset();
        // Column 0 is the id and goes to row.id, so column c lands in texts[c - 1]. A kind with
        // three columns reads five and keeps four texts, the remark last.
        row.texts.resize(static_cast<std::size_t>(columns - 1));
        for (int c = 1; c < columns; ++c)
            row.texts[static_cast<std::size_t>(c - 1)].assign(read.textView(c));
    });
    // Cuts off leftovers of a longer earlier day. A read that broke off leaves no rows at all
    // rather than part of a day.
    rows.resize(whole ? count : 0);
    return whole;
}

void RecordDayList::initDateSource()
{
    readDay(m_day.dayText(), m_read);
    std::vector<std::string> times;
    times.reserve(m_read.size());
    for (const Row& row : m_read)
        times.push_back(row.value(m_kind.timeColumn));
    // The rows change places between the two lists, so that their texts serve the next read.
    const std::vector<std::size_t> order = RecordTime::orderByTime(times);
    m_rows.resize(order.size());
    // order[k] is the place in m_read of the row to show at k: with {2, 0, 1} the third row read
    // comes first. An index must not occur twice, or the second swap would fetch an old row.
    for (std::size_t k = 0; k < order.size(); ++k)
        std::swap(m_rows[k], m_read[order[k]]);
    m_rows = arrange(std::move(m_rows));

    // The index belonged to the old rows; kept, it would unfold whatever record now stands there.
    m_checkID.reset();
    reloadTable();
    m_tableView->setContentOffset({ 0, 0 });
    m_wait->stopAnimating();
    // Ends the busy state set by the constructor or by stepDay.
    m_busy.clearAfter(busyAfterLoad);
}

void RecordDayList::reloadTable()
{
    m_tableView->reloadData();
    m_tableView->setContentSize({ m_tableView->frame().width, tableHeight() });
}

double RecordDayList::tableHeight() const
{
    // Counts all rows at their folded height. The extra is added whether or not a row is open, so
    // the content size does not change with a tap.
    return static_cast<double>(m_rows.size()) * m_kind.rowHeight + m_kind.tableExtra;
}


void RecordDayList::pressedPage(int tag)
{
    switch (tag) {
    case PreviousDay:
        stepDay(DayStepper::Previous);
        break;
    case NextDay:
        stepDay(DayStepper::Next);
        break;
    case Add:
        // Add looks at the busy state here and the day buttons do so in stepDay; Back works even
        // while the list is busy.
        if (m_busy.isBusy())
            return;
        m_busy.set();
        m_wait->startAnimating();
        BusyGuard::later(std::static_pointer_cast<RecordDayList>(shared_from_this()), BusyGuard::workDelay, [](RecordDayList& list) {
            list.m_checkID.reset();
            list.openEditor(std::nullopt);
            list.m_wait->stopAnimating();
            list.m_busy.clearAfter(BusyGuard::clearDelay);
        });
        break;
    case Back:
        if (onBack)
            onBack();
        break;
    default:
        break;
    }
}

void RecordDayList::stepDay(DayStepper::Direction direction)
{
    if (m_busy.isBusy())
        return;
    m_busy.set();
    m_wait->startAnimating();
    // The date and the label change at once, the rows after the delay. The step has to come first,
    // because the delayed read takes its day from m_day.
    m_day.step(direction);
    BusyGuard::later(std::static_pointer_cast<RecordDayList>(shared_from_this()), BusyGuard::workDelay,
        [](RecordDayList& list) { list.initDateSource(); });
}

RecordDayList::Fields RecordDayList::handOff(const Row* row, const DateFields& when) const
{
    char date[64];
    // Numbers without leading zeros: 5 March 2024, 9:07 becomes "2024_3_5_9_7".
    std::snprintf(date, sizeof date, "%d_%d_%d_%d_%d", when.year, when.month, when.day, when.hour, when.minute);
    Fields map { { "date", date }, { "name", m_header.name() }, { "age", m_header.age() }, { "gender", m_header.gender() } };
    const std::string now = calendar::timeText(calendar::now());
    // An existing record hands over its stored times and a new one the current time. A date row
    // without a hand-off key is left out.
    for (const auto& dateRow : m_kind.dateRows)
        if (!dateRow.handOffKey.empty())
            map[dateRow.handOffKey] = row ? row->value(dateRow.storeKey) : now;
    for (const auto& field : m_kind.fields)
        map[field.handOffKey] = row ? row->value(field.storeKey) : std::string();
    map[m_kind.remarkHandOffKey] = row ? row->value("Content") : std::string();
    // Called last, when the common entries are already in the map.
    addHandOff(map, row);
    return map;
}

void RecordDayList::openEditor(std::optional<std::size_t> index)
{
    // Without an index the editor opens for a new record. An index must lie within m_rows, as it
    // is not checked here.
    const Row* row = index ? &m_rows[*index] : nullptr;
    DateFields when = m_day.m_date;
    if (row) {
        // Minutes since midnight: 545 gives 9:05. A time that cannot be parsed counts as 0:00.
        const auto minutes = RecordTime::parseTime(row->value(m_kind.timeColumn)).value_or(0);
        when.hour = minutes / 60;
        when.minute = minutes % 60;
    } else {
        // A new record takes the day shown but the present hour and minute, so one added to a past
        // day does not start at midnight.
        const DateFields now = calendar::now();
        when.hour = now.hour;
        when.minute = now.minute;
    }
    Fields map = handOff(row, when);
    if (index)
        map["row"] = std::to_string(*index);
    if (row && row->period) {
        // Both ends on their own days, and the other pieces the save writes over.
        map["startDate"] = calendar::dayText(row->period->start);
        map["endDate"] = calendar::dayText(row->period->end);
        std::string joined;
        // The row's own id is left out because initDate gets it separately. Row 7 of a period of
        // 5, 7 and 9 gives "5,9"; a period of one piece gives an empty text.
        for (std::int64_t other : row->ids())
            if (other != row->id)
                joined += (joined.empty() ? "" : ",") + std::to_string(other);
        map["joined"] = joined;
    }

    m_editor = makeEditor();
    m_editor->initDate(std::static_pointer_cast<RecordDayList>(shared_from_this()), map, row ? std::optional(row->id) : std::nullopt);
    if (auto stack = navigationController())
        stack->pushViewController(m_editor, true);
    showTitle("返回");
}

void RecordDayList::changeButton()
{
    if (m_busy.isBusy() || !m_checkID || *m_checkID >= m_rows.size())
        return;
    // The record is the one tapped, even if the list changes before the editor opens.
    const std::int64_t id = m_rows[*m_checkID].id;
    m_busy.set();
    m_wait->startAnimating();
    BusyGuard::later(std::static_pointer_cast<RecordDayList>(shared_from_this()), BusyGuard::workDelay, [id](RecordDayList& list) {
        // Searched again by id, since the index may have shifted during the delay. If the record
        // is gone no editor opens, but the row still folds and the busy state still ends.
        auto it = std::find_if(list.m_rows.begin(), list.m_rows.end(), [id](const Row& r) { return r.id == id; });
        if (it != list.m_rows.end())
            list.openEditor(static_cast<std::size_t>(it - list.m_rows.begin()));
        list.m_checkID.reset();
        list.reloadTable();
        list.m_wait->stopAnimating();
        list.m_busy.clearAfter(list.m_kind.busyAfterEdit);
    });
}

void RecordDayList::deleteButton()
{
    if (!m_checkID || *m_checkID >= m_rows.size())
        return;
    // The ids are noted when the question is asked, so the answer applies to this record even if
    // the list is read again meanwhile.
    m_pendingDelete = m_rows[*m_checkID].ids();
    auto self = std::static_pointer_cast<RecordDayList>(shared_from_this());
    auto alert = ui::Alert::create("是否永久删除这条记录？", "", std::weak_ptr<ui::AlertDelegate>(self), "是", { "否" });
    alert->setTag(deleteAlertTag);
    alert->show();
}

void RecordDayList::clickedButtonAtIndex(ui::Alert& alert, int index)
{
    if (alert.tag() != deleteAlertTag || m_pendingDelete.empty())
        return;
    const std::vector<std::int64_t> ids = std::move(m_pendingDelete);
    // A moved-from vector has no promised content, so it is emptied expressly. This comes before
    // the answer is looked at, so that a "否" forgets the ids too.
    m_pendingDelete.clear();
    if (index != 0)
        return;
    const std::int64_t id = ids.front();
    Track_SqliteObject& store = Track_SqliteObject::mySql();
    // Reset before the outcome is known, so the row folds whether or not the deletion succeeds.
    m_checkID.reset();
    // A period shown joined goes with all of its days, in one transaction.
    const bool deleted = ids.size() == 1 ? store.deleteSource(id, m_kind.storeCode) : store.deleteSources(ids, m_kind.storeCode);
    if (!deleted) {
        // The row is still on the device, so it stays in the list.
        ui::Alert::create("", deleteFailedMessage(store.lastWriteProblem()), {}, "好")->show();
        reloadTable();
        return;
    }
    // The first id is the row's own, so this also removes a joined period's single row. The list
    // is not read again, which spares the jump to the top that initDateSource makes.
    std::erase_if(m_rows, [id](const Row& r) { return r.id == id; });
    reloadTable();
}

std::string RecordDayList::saveFailedMessage(DatabaseProblem problem)
{
    return "保存失败：" + Database::describe(problem) + "，记录未能保存到本机。";
}

std::string RecordDayList::deleteFailedMessage(DatabaseProblem problem)
{
    return "删除失败：" + Database::describe(problem) + "，记录仍保留在本机。";
}

Track_SqliteObject::SaveOutcome RecordDayList::update(const RecordDraft& draft)
{
    const Track_SqliteObject::SaveOutcome outcome = Track_SqliteObject::mySql().save(draft);
    // A refused draft wrote nothing: the list stays as it was.
    if (outcome != Track_SqliteObject::SaveOutcome::EndsBeforeStart)
        initDateSource();
    return outcome;
}

int RecordDayList::numberOfRows(ui::TableView&, int)
{
    return static_cast<int>(m_rows.size());
}

double RecordDayList::heightForRow(ui::TableView&, ui::IndexPath indexPath)
{
    // With no row open the optional is empty and equals no index, so all rows get the plain
    // height.
    return m_checkID == static_cast<std::size_t>(indexPath.row) ? m_kind.expandedRowHeight : m_kind.rowHeight;
}

std::shared_ptr<ui::TableViewCell> RecordDayList::cellForRow(ui::TableView& table, ui::IndexPath indexPath)
{
    const auto index = static_cast<std::size_t>(indexPath.row);
    const bool expanded = m_checkID == index;
    auto cell = std::dynamic_pointer_cast<RecordRowCell>(table.dequeueReusableCell(RecordRowCell::reuseIdentifier));
    if (!cell) {
        auto self = std::static_pointer_cast<RecordDayList>(shared_from_this());
        // The buttons are wired once, when the cell is made, and act on the row in m_checkID. A
        // cell can therefore be reused for another row without new actions.
        cell = RecordRowCell::create({ m_kind.editButton, m_kind.deleteButton, EditRow, DeleteRow, ui::weakAction(self, &RecordDayList::changeButton),
            ui::weakAction(self, &RecordDayList::deleteButton) });
    }
    // An index past the rows gets an empty cell instead of reading beyond m_rows.
    cell->show(expanded ? m_kind.expandedRowPicture : m_kind.rowPicture, expanded ? m_kind.expandedRowPictureSize : m_kind.rowPictureSize,
        index < m_rows.size() ? rowItems(m_rows[index]) : std::vector<RowItem> {}, expanded);
    return cell;
}

void RecordDayList::didSelectRow(ui::TableView&, ui::IndexPath indexPath)
{
    const auto index = static_cast<std::size_t>(indexPath.row);
    // A tap on the open row folds it, a tap on another moves the opening there: with 2 open,
    // tapping 2 leaves none and tapping 4 opens 4.
    m_checkID = m_checkID == index ? std::nullopt : std::optional(index);
    reloadTable();
}
