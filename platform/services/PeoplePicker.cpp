/*
 * Runs the person picker as a small state machine over an address book: closed, showing the list,
 * or showing one person's details. present() loads the book and opens the list, selectPerson() and
 * back() move between list and details, and selectPhone(), choose() or cancel() close it. Closing
 * clears the state and both callbacks before the receiver runs, so the receiver may call present()
 * again.
 */
#include "platform/services/PeoplePicker.h"

#include "platform/base/Log.h"

namespace platform {

namespace {

std::string digitsOf(const std::string& s)
{
    std::string out;
    for (char c : s)
        if (c >= '0' && c <= '9')
            out += c;
    return out;
}

// The label as the Chinese address book shows it.
std::string shownLabel(const std::string& label)
{
    static const std::pair<const char*, const char*> names[] = {
        { "mobile", "手机" }, { "home", "住宅" }, { "work", "工作" }, { "main", "主要" }, { "iPhone", "iPhone" },
        { "home fax", "住宅传真" }, { "work fax", "工作传真" }, { "pager", "传呼" }, { "other", "其他" },
    };
    for (const auto& [key, name] : names)
        if (label == key)
            return name;
    return label;
}

}

std::shared_ptr<PeoplePicker> PeoplePicker::create(std::filesystem::path bookPath)
{
    return std::shared_ptr<PeoplePicker>(new PeoplePicker(std::move(bookPath)));
}

void PeoplePicker::present(OnPick onPick, OnCancel onCancel)
{
    // Cancelling here tells the earlier caller before its callbacks are overwritten below.
    if (m_presented)
        cancel();
    std::string error;
    m_book = AddressBook::load(m_bookPath.empty() ? AddressBook::defaultPath() : m_bookPath, &error);
    // A load error is only logged; the picker still opens with whatever book load() returned.
    if (!error.empty())
        Log::error(error);
    m_onPick = std::move(onPick);
    m_onCancel = std::move(onCancel);
    m_selected.reset();
    m_presented = true;
}

std::vector<std::string> PeoplePicker::rows() const
{
    std::vector<std::string> out;
    // As the name is picked: family name first for a Chinese name, given name first otherwise.
    for (const Person& p : m_book.people())
        out.push_back(p.compositeName());
    return out;
}

bool PeoplePicker::selectPerson(std::size_t index)
{
    // This range check is what lets selectedPerson() index the book unchecked. The book changes
    // only in present().
    if (!m_presented || index >= m_book.people().size())
        return false;
    m_selected = index;
    return true;
}

const Person* PeoplePicker::selectedPerson() const
{
    return m_selected ? &m_book.people()[*m_selected] : nullptr;
}

std::vector<std::string> PeoplePicker::details() const
{
    const Person* p = selectedPerson();
    if (!p)
        return {};
    std::vector<std::string> lines;
    // rfind() at position 0 is a prefix test. "王小明" with last name "王" passes; "Ann Lee" does not.
    // An empty last name is a prefix of anything, hence the separate empty checks.
    const bool familyFirst = p->compositeName().rfind(p->lastName, 0) == 0 && p->compositeName().find(' ') == std::string::npos;
    if (familyFirst && !p->lastName.empty())
        lines.push_back("姓 " + p->lastName);
    if (!p->firstName.empty())
        lines.push_back("名 " + p->firstName);
    if (!familyFirst && !p->lastName.empty())
        lines.push_back("姓 " + p->lastName);
    if (p->firstName.empty() && p->lastName.empty())
        lines.push_back(p->compositeName());
    for (const Person::Phone& phone : p->phones)
        lines.push_back(shownLabel(phone.label) + " " + phone.value);
    return lines;
}

std::size_t PeoplePicker::detailNameLines() const
{
    const Person* p = selectedPerson();
    // Each phone adds exactly one line after the name, so the rest are name lines: 4 lines with 2
    // phones give 2.
    return p ? details().size() - p->phones.size() : 0;
}

bool PeoplePicker::selectPhone(std::size_t index)
{
    const Person* p = selectedPerson();
    if (!p || index >= p->phones.size())
        return false;
    // The Pick holds its own copies, so it stays valid if the receiver presents again and the book
    // is reloaded.
    finish({ p->compositeName(), p->phones[index].value, p->phones[index].label });
    return true;
}

void PeoplePicker::back()
{
    m_selected.reset();
}

bool PeoplePicker::choose(const std::string& name, const std::string& phone, std::string* error)
{
    if (!m_presented) {
        if (error)
            *error = "no address-book picker is open";
        return false;
    }
    if (const Person* person = m_book.findByCompositeName(name)) {
        for (const Person::Phone& p : person->phones) {
            // Digits must match in full: "555-0100" matches "5550100". The empty check stops text
            // without digits from matching a number without digits.
            if (p.value == phone || (!digitsOf(phone).empty() && digitsOf(p.value) == digitsOf(phone))) {
                finish({ name, p.value, p.label });
                return true;
            }
        }
    }
    finish({ name, phone, "other" });
    return true;
}

void PeoplePicker::cancel()
{
    if (!m_presented)
        return;
    m_presented = false;
    m_selected.reset();
    m_onPick = nullptr;
    // Moved out first: the receiver may present the picker again.
    OnCancel onCancel = std::move(m_onCancel);
    m_onCancel = nullptr;
    if (onCancel)
        onCancel();
}

void PeoplePicker::finish(const Pick& pick)
{
    m_presented = false;
    m_selected.reset();
    OnPick onPick = std::move(m_onPick);
    // A moved-from std::function has an unspecified state, so it is cleared explicitly.
    m_onPick = nullptr;
    m_onCancel = nullptr;
    if (onPick)
        onPick(pick);
}

}
