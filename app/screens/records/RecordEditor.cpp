#include "app/screens/records/RecordEditor.h"

#include "app/screens/records/RecordChangesObserver.h"

#include "app/screens/records/RecordDayList.h"

#include "app/model/core/AppStatus.h"

#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"
#include "platform/base/Text.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/WeakAction.h"
#include "platform/ui/Window.h"

#include <cstdio>

namespace calendar = platform::calendar;

namespace {

const ui::Color inputGrey = ui::Color::rgb(0.5, 0.5, 0.5);

std::string valueOf(const std::map<std::string, std::string>& map, const std::string& key)
{
    auto it = map.find(key);
    return it == map.end() ? std::string() : it->second;
}

// "%d_%d_%d_%d_%d": year, month, day, hour, minute; missing parts read 0.
DateFields splitHandOffDate(const std::string& text)
{
    int parts[5] = { 0, 0, 0, 0, 0 };
    const auto pieces = platform::text::split(text, "_");
    for (std::size_t i = 0; i < pieces.size() && i < 5; ++i)
        parts[i] = std::atoi(pieces[i].c_str());
    return { parts[0], parts[1], parts[2], parts[3], parts[4] };
}

std::string dayKeyOf(const std::string& timeKey)
{
    const auto at = timeKey.rfind("Time");
    return at == std::string::npos ? std::string() : timeKey.substr(0, at) + "Date";
}

// A single time opens unpadded; a period's rows show the month in two digits and the
// handed-over "HH:mm" texts as they are.
std::string rowTextOpening(const DateFields& d, bool period)
{
    char text[64];
    std::snprintf(text, sizeof text, period ? "%02d月%d日%02d时%02d分" : "%d月%d日%d时%d分", d.month, d.day, d.hour, d.minute);
    return text;
}

std::string rowTextPicked(const DateFields& d)
{
    char text[64];
    std::snprintf(text, sizeof text, "%02d月%02d日%02d时%02d分", d.month, d.day, d.hour, d.minute);
    return text;
}

// Digits and at most one ".", typed one at a time; deletions always.
bool decimalChange(const ui::TextInput& input, ui::TextRange range, const std::string& replacement, std::size_t limit)
{
    if (replacement.empty())
        return true;
    if (replacement.size() != 1 || !ui::TextInput::fitsLength(input, range, replacement, limit))
        return false;
    const char c = replacement[0];
    if (c == '.')
        return input.textAfter(range, replacement).find('.') == input.textAfter(range, replacement).rfind('.');
    return c >= '0' && c <= '9';
}

}

RecordEditor::RecordEditor(const RecordScreenKind& kind)
    : m_kind(kind)
{
}

void RecordEditor::loadView()
{
    setView(ui::View::create({ 0, 0, ui::Window::width, ui::Window::height - ui::Window::statusBarHeight - 44 }));
    auto root = view();
    root->setBackgroundColor(ui::Color::white());
    m_lift.setView(root);
    auto self = std::static_pointer_cast<RecordEditor>(shared_from_this());
    observeRecordChanges(self, &RecordEditor::recordsChanged);

    auto background = ui::ImageView::create({ 0, 0, 320, 367 });
    background->setImageNamed(m_kind.editorBackground);
    root->addSubview(background);
    m_header.addTo(*root, BabyHeader::Layout::Editor);

    for (const auto& field : m_kind.fields)
        addField(*root, field);
    addRemark(*root);
    addKindViews(*root);
    for (const auto& row : m_kind.dateRows)
        addDateRow(*root, row);

    m_wait = ui::ActivityIndicator::create(ui::ActivityIndicatorStyle::Gray);
    m_wait->setCenter({ 160, 181 });
    root->addSubview(m_wait);

    navigationItem().setHidesBackButton(true);
    auto back = ui::Button::createWithPicture({ 0, 0, 44, 24 }, "return_bt_left.png");
    back->setTag(Back);
    back->onTap = ui::weakAction(self, &RecordEditor::pressedButton, int(Back));
    navigationItem().setLeftView(back);
    auto save = ui::Button::createWithPicture({ 0, 0, 44, 24 }, "save_bt.png");
    save->setTag(Save);
    save->onTap = ui::weakAction(self, &RecordEditor::pressedButton, int(Save));
    navigationItem().setRightView(save);
    setTitle(m_kind.screenTitle);
}

void RecordEditor::addDateRow(ui::View& root, const RecordScreenKind::DateRow& spec)
{
    auto self = std::static_pointer_cast<RecordEditor>(shared_from_this());
    DateRowState row { spec };
    row.button = ui::Button::create(spec.frame);
    row.button->setTag(spec.tag);
    row.button->onTap = ui::weakAction(self, &RecordEditor::pressedButton, spec.tag);
    row.text = ui::Label::create({ 110, 6, 130, 25 });
    row.text->setFont(ui::Font::systemFont(14));
    row.text->setTextColor(inputGrey);
    row.text->setAdjustsFontSizeToFitWidth(true);
    row.button->addSubview(row.text);
    root.addSubview(row.button);

    row.picker = ui::DatePicker::create(m_kind.pickerFrame);
    row.picker->setMode(ui::DatePickerMode::DateAndTime);
    row.picker->setMinuteInterval(minuteInterval);
    row.picker->setHidden(true);
    root.addSubview(row.picker);
    const std::size_t index = m_rows.size();
    std::weak_ptr<RecordEditor> weak = self;
    row.picker->onValueChanged = [weak, index] {
        if (auto editor = weak.lock())
            editor->m_rows[index].touched = true;
    };
    m_rows.push_back(row);
}

void RecordEditor::addField(ui::View& root, const RecordScreenKind::Field& spec)
{
    auto self = std::static_pointer_cast<RecordEditor>(shared_from_this());
    auto field = ui::TextField::create(spec.frame);
    field->setTag(spec.tag);
    field->setFont(ui::Font::systemFont(15));
    field->setTextColor(inputGrey);
    field->setReturnKeyType(ui::ReturnKeyType::Done);
    const std::size_t limit = spec.limit;
    if (spec.decimal) {
        field->setKeyboardType(ui::KeyboardType::DecimalPad);
        field->shouldChange = [limit](const ui::TextInput& input, ui::TextRange range, const std::string& replacement) {
            return decimalChange(input, range, replacement, limit);
        };
    } else {
        field->shouldChange = ui::TextInput::lengthLimit(limit);
    }
    // Title fields stay in place; the others lift the view above the keyboard.
    const bool lifts = spec.tag != 48;
    std::weak_ptr<RecordEditor> weak = self;
    field->onBeginEditing = [weak, lifts] {
        auto editor = weak.lock();
        if (!editor)
            return;
        editor->hidePickers();
        if (lifts)
            editor->m_lift.liftTo(editor->m_kind.fieldLift);
        else
            editor->m_lift.lower();
    };
    field->onReturn = [weak, field = std::weak_ptr<ui::TextField>(field)] {
        if (auto f = field.lock())
            f->resignFirstResponder();
        if (auto editor = weak.lock())
            editor->m_lift.lower();
        return true;
    };
    root.addSubview(field);
    m_fields[spec.tag] = field;
}

void RecordEditor::addRemark(ui::View& root)
{
    m_remark = ui::TextView::create(m_kind.remarkFrame);
    m_remark->setTag(Remark);
    m_remark->setFont(ui::Font::systemFont(15));
    m_remark->setTextColor(inputGrey);
    m_remark->setBackgroundColor(ui::Color::clear());
    std::weak_ptr<RecordEditor> weak = std::static_pointer_cast<RecordEditor>(shared_from_this());
    m_remark->onBeginEditing = [weak] {
        if (auto editor = weak.lock()) {
            editor->willEditRemark();
            editor->hidePickers();
            editor->m_lift.liftTo(editor->m_kind.remarkLift);
        }
    };
    // A typed line break is kept and puts the keyboard away.
    m_remark->shouldChange = [weak](const ui::TextInput& input, ui::TextRange range, const std::string& replacement) {
        if (!ui::TextInput::fitsLength(input, range, replacement, RecordScreenKind::remarkLimit))
            return false;
        if (replacement == "\n")
            platform::RunLoop::main().post([weak] {
                if (auto editor = weak.lock()) {
                    editor->m_remark->resignFirstResponder();
                    editor->m_lift.lower();
                }
            });
        return true;
    };
    root.addSubview(m_remark);
}

void RecordEditor::initDate(const std::shared_ptr<RecordDayList>& list, const Fields& map, std::optional<std::int64_t> recordId)
{
    view();
    auto status = AppStatus::singtonAppStatus();
    status->setM_buyaoxiejiafangfa(true);
    status->setM_vvvv(shared_from_this());

    m_farClass = list;
    m_recordId = recordId;
    m_isChange = recordId.has_value();
    m_handed = splitHandOffDate(valueOf(map, "date"));

    for (DateRowState& row : m_rows) {
        row.handed = m_handed;
        if (!row.spec.handOffKey.empty()) {
            const auto time = calendar::parseTime(valueOf(map, row.spec.handOffKey));
            row.handed.hour = time ? time->hour : 0;
            row.handed.minute = time ? time->minute : 0;
            // A period the list showed over several days hands each end's own day
            // ("startDate" beside "startTime", "endDate" beside "endTime").
            if (const auto day = calendar::parseDay(valueOf(map, dayKeyOf(row.spec.handOffKey)))) {
                row.handed.year = day->year;
                row.handed.month = day->month;
                row.handed.day = day->day;
            }
        }
        stopAtPresent(*row.picker);
        row.picker->setDate(calendar::toEpoch(row.handed), false);
        row.touched = false;
        row.text->setText(rowTextOpening(row.handed, m_kind.period));
    }
    m_header.setTexts(valueOf(map, "name"), valueOf(map, "age"), valueOf(map, "gender"));
    for (const auto& spec : m_kind.fields)
        m_fields[spec.tag]->setText(valueOf(map, spec.handOffKey));
    m_remark->setText(valueOf(map, m_kind.remarkHandOffKey));
    if (map.count("row"))
        m_row = std::atoi(valueOf(map, "row").c_str());
    m_joined.clear();
    for (const std::string& id : platform::text::split(valueOf(map, "joined"), ","))
        if (!id.empty())
            m_joined.push_back(std::atoll(id.c_str()));
    openedWith(map);
}

std::shared_ptr<ui::DatePicker> RecordEditor::datePicker(std::size_t index) const
{
    return index < m_rows.size() ? m_rows[index].picker : nullptr;
}

std::string RecordEditor::dateRowText(std::size_t index) const
{
    return index < m_rows.size() ? m_rows[index].text->text() : std::string();
}

std::shared_ptr<ui::TextField> RecordEditor::field(int tag) const
{
    auto it = m_fields.find(tag);
    return it == m_fields.end() ? nullptr : it->second;
}

DateFields RecordEditor::picked(std::size_t index) const
{
    const DateRowState& row = m_rows[index];
    // The picker keeps to 5-minute steps: an untouched picker must not move the time.
    return row.touched ? calendar::fromEpoch(row.picker->date()) : row.handed;
}

void RecordEditor::stopAtPresent(ui::DatePicker& picker)
{
    // A record in the future would leave today's list for a day the list cannot step to.
    // Set again each time the picker shows, since the present moves on while it is open.
    picker.setMaximumDate(platform::Clock::shared()->now());
}

void RecordEditor::dropKeyboards()
{
    for (auto& [tag, field] : m_fields)
        if (field->isFirstResponder())
            field->resignFirstResponder();
    if (m_remark->isFirstResponder())
        m_remark->resignFirstResponder();
}

void RecordEditor::hidePicker(DateRowState& row)
{
    if (row.picker->isHidden())
        return;
    row.picker->setHidden(true);
    row.text->setText(rowTextPicked(picked(static_cast<std::size_t>(&row - m_rows.data()))));
}

void RecordEditor::hidePickers()
{
    for (DateRowState& row : m_rows)
        hidePicker(row);
}

void RecordEditor::toggleDateRow(std::size_t index)
{
    dropKeyboards();
    m_lift.lower();
    willToggleDateRow();
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (i != index)
            hidePicker(m_rows[i]);
    DateRowState& row = m_rows[index];
    if (row.picker->isHidden()) {
        stopAtPresent(*row.picker);
        row.picker->setHidden(false);
    } else
        hidePicker(row);
}

void RecordEditor::pressedButton(int tag)
{
    if (m_busy.isBusy())
        return;
    auto self = std::static_pointer_cast<RecordEditor>(shared_from_this());
    switch (tag) {
    case Back:
        m_lift.lower();
        BusyGuard::later(self, BusyGuard::workDelay, [](RecordEditor& editor) { editor.DownPop(); });
        break;
    case Save:
        m_lift.lower();
        dropKeyboards();
        m_busy.set();
        m_wait->startAnimating();
        BusyGuard::later(self, BusyGuard::workDelay, [](RecordEditor& editor) { editor.saveSource(); });
        break;
    default:
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].spec.tag == tag)
                toggleDateRow(i);
        break;
    }
}

RecordDraft RecordEditor::draft() const
{
    RecordDraft draft;
    draft.kind = m_kind.kind;
    draft.start = picked(0);
    draft.end = m_rows.size() > 1 ? picked(1) : draft.start;
    for (const auto& spec : m_kind.fields)
        draft.fields[spec.storeKey] = field(spec.tag)->text();
    draft.fields["Content"] = m_remark->text();
    addToSave(draft.fields);
    draft.edited = m_recordId;
    draft.shownDay = { m_handed.year, m_handed.month, m_handed.day, 0, 0 };
    draft.joined = m_joined;
    return draft;
}

void RecordEditor::saveSource()
{
    const auto list = m_farClass.lock();
    const Track_SqliteObject::SaveOutcome outcome = list ? list->update(draft()) : Track_SqliteObject::SaveOutcome::Stored;
    m_wait->stopAnimating();
    m_busy.clear();
    switch (outcome) {
    case Track_SqliteObject::SaveOutcome::Stored:
        DownPop();
        break;
    case Track_SqliteObject::SaveOutcome::EndsBeforeStart: {
        auto alert = ui::Alert::create("日期输入有误！", "请重新输入", {}, "返回");
        alert->setTag(orderAlertTag);
        alert->show();
        break;
    }
    case Track_SqliteObject::SaveOutcome::NotStored:
        // Not stored: the editor stays with what was entered, so nothing typed is lost.
        ui::Alert::create("", RecordDayList::saveFailedMessage(Track_SqliteObject::mySql().lastWriteProblem()), {}, "好")->show();
        break;
    }
}

void RecordEditor::DownPop()
{
    auto self = shared_from_this();
    if (auto stack = navigationController())
        stack->popViewController(true);
    auto status = AppStatus::singtonAppStatus();
    if (status->m_vvvv() == self) {
        status->setM_vvvv(nullptr);
        status->setM_buyaoxiejiafangfa(false);
    }
}
