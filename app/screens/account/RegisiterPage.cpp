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

RegisiterPage::RegisiterPage(std::string background, double liftBy)
    : m_background(std::move(background))
    , m_liftBy(liftBy)
{
    setTitle(title);
}

std::string RegisiterPage::dicText(const std::string& key) const
{
    auto it = m_dic.find(key);
    return it != m_dic.end() && it->second.kind() == HttpParameter::Kind::Text ? it->second.text() : std::string();
}

bool RegisiterPage::isNnumeric(const std::string& text)
{
    return AccountForm::passes(AccountForm::Rule::Digits, text);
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
    buildPage();
}

std::shared_ptr<ui::TextField> RegisiterPage::addField(int tag, ui::Rect frame, const std::string& text)
{
    auto field = ui::TextField::create(frame);
    field->setTag(tag);
    field->setFont(ui::Font::systemFont(15));
    field->setText(text);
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
    auto button = ui::Button::create(buttonFrame);
    button->setTag(buttonTag);
    button->onTap = std::move(onTap);
    m_content->addSubview(button);
    return label;
}

std::shared_ptr<ui::Label> RegisiterPage::label(int tag) const
{
    for (const auto& child : m_content->subviews())
        if (child->tag() == tag)
            if (auto found = std::dynamic_pointer_cast<ui::Label>(child))
                return found;
    return nullptr;
}

bool RegisiterPage::failsChecks(const std::vector<AccountForm::Check>& checks) const
{
    const auto failed = m_form.firstFailure(checks);
    if (failed)
        showAlert(FormAlert::message(*failed));
    return failed.has_value();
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
    if (failsChecks(returnChecks()))
        return false;
    lower();
    input.resignFirstResponder();
    return true;
}

void RegisiterPage::raise()
{
    if (m_liftBy > 0 && !m_lift.isLifted())
        m_lift.liftTo(m_content->frame().y - m_liftBy);
}

void RegisiterPage::lower()
{
    m_lift.lower();
}

void RegisiterPage::showSheet(const std::shared_ptr<ui::PickerSheet>& sheet)
{
    m_form.dropKeyboards();
    lower();
    m_sheet = sheet;
    sheet->show();
}

void RegisiterPage::openSexPicker(int labelTag)
{
    auto row = label(labelTag);
    if (!row)
        return;
    const std::string current = row->text();
    const int selected = current == "男" || current == "M" ? 0 : 1;
    auto sheet = ui::PickerSheet::forRows(sexRows, selected);
    std::weak_ptr<ui::Label> weakRow = row;
    sheet->onDone = [weakRow](ui::PickerSheet& s) {
        if (auto target = weakRow.lock())
            target->setText(s.selectedRow() == 0 ? "男" : "女");
    };
    showSheet(sheet);
}

void RegisiterPage::openDatePicker(int labelTag, std::optional<double> minimum)
{
    auto row = label(labelTag);
    if (!row)
        return;
    const auto shown = calendar::parseDay(row->text());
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
