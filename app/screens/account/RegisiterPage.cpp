/*
 * Carries the common work of the wizard pages: it builds the view, lets the subclass add its
 * controls through buildPage, and moves values between controls and draft through collect. A page
 * can share its draft by recive before the view loads; otherwise the first call of draft() starts
 * one from stored data. Checks collect first, so they judge what is on screen. Sheets write only
 * into the row's label, and the value reaches the draft with the next collect.
 */
#include "app/screens/account/RegisiterPage.h"

#include "platform/base/Calendar.h"
#include "platform/base/Clock.h"
#include "platform/ui/Alert.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerSheet.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

namespace calendar = platform::calendar;

namespace {

constexpr double contentHeight = 367;
const std::vector<std::string> sexRows { "男", "女" };

}

RegisiterPage::RegisiterPage(Draft::Page page, std::string background, double liftBy)
    : m_page(page)
    , m_background(std::move(background))
    , m_liftBy(liftBy)
{
    setTitle(title);
}

const std::shared_ptr<RegistrationDraft>& RegisiterPage::draft()
{
    // Created on first use and then kept, so a draft passed to recive later would replace the one
    // the controls were filled from.
    if (!m_draft)
        m_draft = std::make_shared<RegistrationDraft>(RegistrationDraft::fromStored());
    return m_draft;
}

bool RegisiterPage::isNnumeric(const std::string& text)
{
    return AccountForm::passes(AccountForm::Rule::Digits, text);
}

std::string RegisiterPage::messageOf(Draft::Problem problem)
{
    using Code = FormAlert::Code;
    switch (problem) {
    case Draft::Problem::MobileNumber:
        return FormAlert::message(Code::MobileNumber);
    case Draft::Problem::Age:
        return FormAlert::message(Code::Age);
    case Draft::Problem::Incomplete:
        return FormAlert::message(Code::Incomplete);
    case Draft::Problem::Email:
        return FormAlert::message(Code::EmailForm);
    case Draft::Problem::PasswordSpaces:
        return FormAlert::message(Code::PasswordSpaces);
    case Draft::Problem::PasswordsDiffer:
        return FormAlert::message(Code::PasswordsDiffer);
    }
    return {};
}

void RegisiterPage::loadView()
{
    setView(ui::View::create({ 0, 0, ui::Window::width, ui::Window::height - ui::Window::statusBarHeight }));
    view()->setBackgroundColor(ui::Color::white());
    m_content = ui::View::create({ 0, 0, ui::Window::width, contentHeight });
    view()->addSubview(m_content);
    auto background = ui::ImageView::create({ 0, 0, ui::Window::width, contentHeight });
    background->setImageNamed(m_background);
    m_content->addSubview(background);
    m_form.setRoot(m_content);
    m_lift.setView(m_content);
    // Makes sure m_draft exists before any control does: failsChecks and shouldReturn use the
    // pointer directly. The content view must be in place too, since addField and addPickerRow add
    // to it.
    draft();
    buildPage();
}

void RegisiterPage::viewWillDisappear(bool)
{
    // Back or forth, what was entered here stays in the draft for the next visit.
    if (isViewLoaded())
        collect();
}

std::shared_ptr<ui::TextField> RegisiterPage::addField(int tag, ui::Rect frame, const std::string& text)
{
    auto field = ui::TextField::create(frame);
    field->setTag(tag);
    field->setFont(ui::Font::systemFont(15));
    field->setText(text);
    // This pointer shares the page's reference count but points at its delegate base, so no second
    // owner is created for the same object.
    field->setDelegate(std::shared_ptr<ui::TextInputDelegate>(shared_from_this(), static_cast<ui::TextInputDelegate*>(this)));
    m_content->addSubview(field);
    return field;
}

std::shared_ptr<ui::Label> RegisiterPage::addPickerRow(int labelTag, ui::Rect labelFrame, int buttonTag, ui::Rect buttonFrame,
    const std::string& text, std::function<void()> onTap)
{
    auto label = ui::Label::create(labelFrame, text);
    label->setTag(labelTag);
    label->setFont(ui::Font::systemFont(15));
    m_content->addSubview(label);
    // Added after the label so that it lies on top and receives the tap.
    auto button = ui::Button::create(buttonFrame);
    button->setTag(buttonTag);
    button->onTap = std::move(onTap);
    m_content->addSubview(button);
    return label;
}

bool RegisiterPage::failsChecks()
{
    collect();
    // m_page selects the checks. Only the first problem is reported, so a page with two mistakes
    // shows one alert per attempt.
    const auto problem = m_draft->firstProblem(m_page);
    if (problem)
        showAlert(messageOf(*problem));
    return problem.has_value();
}

void RegisiterPage::goNext()
{
    collect();
    if (onNext)
        onNext(m_draft);
}

void RegisiterPage::showAlert(const std::string& message)
{
    ui::Alert::create({}, message, {}, "好")->show();
}

void RegisiterPage::didBeginEditing(ui::TextInput&)
{
    raise();
}

bool RegisiterPage::shouldReturn(ui::TextInput& input)
{
    collect();
    const auto field = fieldOf(input);
    // A field without a number check gives no problem and passes. On a failure the keyboard and
    // the lift stay, so the entry can be corrected at once.
    if (const auto problem = field ? m_draft->numberProblem(*field) : std::nullopt) {
        showAlert(messageOf(*problem));
        return false;
    }
    lower();
    input.resignFirstResponder();
    return true;
}

void RegisiterPage::raise()
{
    // Moving straight to another field calls this again while the content is up. Without the
    // isLifted test a lift of 37 would go from y = 0 to -37 and then on to -74.
    if (m_liftBy > 0 && !m_lift.isLifted())
        m_lift.liftTo(m_content->frame().y - m_liftBy);
}

void RegisiterPage::lower()
{
    m_lift.lower();
}

void RegisiterPage::showSheet(const std::shared_ptr<ui::PickerSheet>& sheet)
{
    // The keyboard goes and the content returns to its place before the sheet comes up. The sheet
    // is remembered weakly, so openSheet gives null once it is released.
    m_form.dropKeyboards();
    lower();
    m_sheet = sheet;
    sheet->show();
}

void RegisiterPage::openSexPicker(const std::shared_ptr<ui::Label>& row)
{
    if (!row)
        return;
    const std::string current = row->text();
    // A stored "M" counts as "男" as well. An empty row opens on row 1, so Done without scrolling
    // writes "女".
    const int selected = current == "男" || current == "M" ? 0 : 1;
    auto sheet = ui::PickerSheet::forRows(sexRows, selected);
    std::weak_ptr<ui::Label> weakRow = row;
    sheet->onDone = [weakRow](ui::PickerSheet& s) {
        // The row may be gone by the time Done is tapped; the choice is then dropped.
        if (auto target = weakRow.lock())
            target->setText(s.selectedRow() == 0 ? "男" : "女");
    };
    showSheet(sheet);
}

void RegisiterPage::openDatePicker(const std::shared_ptr<ui::Label>& row, std::optional<double> minimum)
{
    if (!row)
        return;
    const auto shown = calendar::parseDay(row->text());
    // Text that is not a day, including an empty label, opens the sheet on the current day.
    const double start = shown ? calendar::toEpoch(*shown) : platform::Clock::shared()->now();
    auto sheet = ui::PickerSheet::forDate(ui::DatePickerMode::Date, start);
    sheet->datePicker()->setMinimumDate(minimum);
    std::weak_ptr<ui::Label> weakRow = row;
    sheet->onDone = [weakRow](ui::PickerSheet& s) {
        // The day from the picker's calendar fields: the calendar year, never a week's.
        if (auto target = weakRow.lock())
            target->setText(calendar::dayText(calendar::fromEpoch(s.date())));
    };
    showSheet(sheet);
}
