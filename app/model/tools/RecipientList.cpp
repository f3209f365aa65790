/*
 * Keeps the picked recipients free of repeated names and numbers. Numbers go through normalise()
 * before they are stored or looked up, so differently written forms of one number compare equal.
 * The list's rule is used for both, and the joined text is made from the stored forms.
 */
#include "app/model/tools/RecipientList.h"

#include "platform/base/Text.h"

#include <algorithm>

namespace {

constexpr std::size_t minimumDigitsWithPlus = 3;

}

std::optional<std::string> RecipientList::normalise(const std::string& written, NumberRule rule)
{
    const std::string trimmed = platform::text::trimmed(written);
    std::string number;
    if (rule == NumberRule::PlusAndDigits && !trimmed.empty() && trimmed.front() == '+')
        number = "+";
    // Counted apart from the text's length, because a leading "+" must not count towards the
    // minimum: "+12" has two digits and is refused.
    std::size_t digits = 0;
    for (char c : trimmed) {
        if (c >= '0' && c <= '9') {
            number += c;
            ++digits;
        }
    }
    const std::size_t minimum = rule == NumberRule::PlusAndDigits ? minimumDigitsWithPlus : 1;
    if (digits < minimum)
        return std::nullopt;
    return number;
}

std::string RecipientList::refusalText(const std::string& writtenNumber)
{
    return "号码\"" + writtenNumber + "\"不是有效的手机号码，请选择其他号码。";
}

RecipientList::AddResult RecipientList::add(const std::string& name, const std::string& writtenNumber)
{
    const auto number = normalise(writtenNumber, m_rule);
    if (!number)
        return AddResult::BadNumber;
    // A name of blanks only counts as none; other names are kept as given.
    const std::string shownName = platform::text::trimmed(name).empty() ? *number : name;
    // The number is looked up before the name, so giving a listed name a number that belongs to
    // someone else is refused instead of listing that number twice. Picking the same name and
    // number again reports Replaced.
    auto sameNumber = std::find_if(m_recipients.begin(), m_recipients.end(), [&](const Recipient& r) { return r.number == *number; });
    if (sameNumber != m_recipients.end())
        return sameNumber->name == shownName ? AddResult::Replaced : AddResult::AlreadyListed;
    auto sameName = std::find_if(m_recipients.begin(), m_recipients.end(), [&](const Recipient& r) { return r.name == shownName; });
    if (sameName != m_recipients.end()) {
        sameName->number = *number;
        return AddResult::Replaced;
    }
    // Checked only now, so a full list still takes a new number for a listed name.
    if (m_recipients.size() >= maximumCount)
        return AddResult::Full;
    m_recipients.push_back({ shownName, *number });
    return AddResult::Added;
}

// The pointer leads into the list itself, so use it before the next add, remove or clear.
const RecipientList::Recipient* RecipientList::listedWithNumber(const std::string& writtenNumber) const
{
    const auto number = normalise(writtenNumber, m_rule);
    if (!number)
        return nullptr;
    for (const auto& r : m_recipients)
        if (r.number == *number)
            return &r;
    return nullptr;
}

bool RecipientList::remove(std::size_t index)
{
    if (index >= m_recipients.size())
        return false;
    m_recipients.erase(m_recipients.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
}

std::vector<std::string> RecipientList::numbers() const
{
    std::vector<std::string> out;
    for (const auto& r : m_recipients)
        out.push_back(r.number);
    return out;
}

std::string RecipientList::joinedNumbers() const
{
    return platform::text::join(numbers(), ";");
}
