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
    const std::string shownName = platform::text::trimmed(name).empty() ? *number : name;
    auto sameName = std::find_if(m_recipients.begin(), m_recipients.end(), [&](const Recipient& r) { return r.name == shownName; });
    if (sameName != m_recipients.end()) {
        sameName->number = *number;
        // The newer number may have been listed under another name: keep one row.
        const std::size_t kept = static_cast<std::size_t>(sameName - m_recipients.begin());
        for (std::size_t i = m_recipients.size(); i-- > 0;) {
            if (i != kept && m_recipients[i].number == *number)
                m_recipients.erase(m_recipients.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return AddResult::Replaced;
    }
    auto sameNumber = std::find_if(m_recipients.begin(), m_recipients.end(), [&](const Recipient& r) { return r.number == *number; });
    if (sameNumber != m_recipients.end()) {
        sameNumber->name = shownName;
        return AddResult::Replaced;
    }
    if (m_recipients.size() >= maximumCount)
        return AddResult::Full;
    m_recipients.push_back({ shownName, *number });
    return AddResult::Added;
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
