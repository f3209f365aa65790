/*
 * Keeps a wish list as four parallel lists of texts, one entry per slot, plus a message and phone
 * numbers. load() splits the stored texts, makes the lists equally long and brings quantities and
 * marks into line; the editing methods then change single entries and encode() joins everything
 * again. Picked recipients live in a separate shared list, and their numbers enter the saved texts
 * only through sendValues(). checkSend() only reports what stands in the way of a send, so the
 * caller runs it before sendValues().
 */
#include "app/model/tools/GiftWishList.h"

#include "platform/base/Text.h"

#include <algorithm>
#include <climits>

namespace text = platform::text;

namespace {

constexpr int largestQuantity = 99;

// An index past the end reads as an empty text, which integerValue() turns into 0, so the getters
// need no range checks of their own.
std::string itemOf(const std::vector<std::string>& list, std::size_t index)
{
    return index < list.size() ? list[index] : std::string();
}

// Only lengthens a list; one that is already longer keeps its entries.
void padTo(std::vector<std::string>& list, std::size_t size, const std::string& filler)
{
    if (list.size() < size)
        list.resize(size, filler);
}

}

GiftWishList::GiftWishList()
{
    load({});
}

void GiftWishList::load(const std::vector<std::string>& stored)
{
    m_giftNameArr = text::split(itemOf(stored, 1), listSeparator);
    m_giftNumArr = text::split(itemOf(stored, 2), ",");
    m_selectStateArr = text::split(itemOf(stored, 3), ",");
    m_descripArr = text::split(itemOf(stored, 4), listSeparator);
    // Rows this app wrote always have equal lists of 15 or 21 entries; any other row is made
    // whole so that every slot has all four entries.
    const std::size_t size = std::max({ slotCount, m_giftNameArr.size(), m_giftNumArr.size(), m_selectStateArr.size(), m_descripArr.size() });
    padTo(m_giftNameArr, size, "");
    padTo(m_giftNumArr, size, "0");
    padTo(m_selectStateArr, size, "0");
    padTo(m_descripArr, size, "");
    // The first five names come from the code, whatever the row held, which is why the lists must
    // be padded before this loop.
    for (std::size_t t = 0; t < fixedCount; ++t)
        m_giftNameArr[t] = fixedNames[t];
    for (std::size_t t = 0; t < size; ++t) {
        // A quantity of "-3" or "abc" becomes "0" and takes its mark with it, so no slot is wanted
        // without a quantity.
        if (integerValue(m_giftNumArr[t]) <= 0) {
            m_giftNumArr[t] = "0";
            m_selectStateArr[t] = "0";
        }
        if (integerValue(m_selectStateArr[t]) == 0)
            m_selectStateArr[t] = "0";
    }
    m_msgText = itemOf(stored, 5);
    const std::string numbers = itemOf(stored, 6);
    // Handled apart so that an empty text gives no numbers, whatever split makes of it.
    m_contractArr = numbers.empty() ? std::vector<std::string>() : text::split(numbers, ";");
    // The list is emptied in place, not replaced, so whoever holds the shared pointer sees the
    // same, now empty, list.
    m_recipients->clear();
}

std::vector<std::string> GiftWishList::encode() const
{
    return { savedIndex, text::join(m_giftNameArr, listSeparator), text::join(m_giftNumArr, ","), text::join(m_selectStateArr, ","),
        text::join(m_descripArr, listSeparator), m_msgText, text::join(m_contractArr, ";") };
}

std::vector<std::string> GiftWishList::sendValues()
{
    // The picked numbers replace the stored ones for good: a later encode() writes these too,
    // until the next load().
    m_contractArr = m_recipients->numbers();
    return encode();
}

std::string GiftWishList::name(std::size_t t) const
{
    return itemOf(m_giftNameArr, t);
}

std::string GiftWishList::quantityText(std::size_t t) const
{
    return quantity(t) > 0 ? itemOf(m_giftNumArr, t) : std::string();
}

int GiftWishList::quantity(std::size_t t) const
{
    return integerValue(itemOf(m_giftNumArr, t));
}

bool GiftWishList::isWanted(std::size_t t) const
{
    return integerValue(itemOf(m_selectStateArr, t)) != 0;
}

std::string GiftWishList::description(std::size_t t) const
{
    return itemOf(m_descripArr, t);
}

GiftWishList::QuantityGate GiftWishList::quantityGate(std::size_t t) const
{
    return !isFixed(t) && name(t).empty() ? QuantityGate::NeedsName : QuantityGate::Open;
}

void GiftWishList::applyQuantity(std::size_t t, int quantity)
{
    if (t >= slotCount || !has(t))
        return;
    // A typed 150 becomes 99 and -4 becomes 0, which then clears the mark below.
    quantity = std::clamp(quantity, 0, largestQuantity);
    m_giftNumArr[t] = std::to_string(quantity);
    if (quantity == 0)
        m_selectStateArr[t] = "0";
    else if (!isFixed(t))
        m_selectStateArr[t] = "1";
}

GiftWishList::ToggleResult GiftWishList::toggleSelection(std::size_t t)
{
    // A custom slot or one out of range gets the same answer as a fixed gift without a quantity.
    if (!isFixed(t) || !has(t) || quantity(t) <= 0)
        return ToggleResult::NeedsQuantity;
    m_selectStateArr[t] = isWanted(t) ? "0" : "1";
    return ToggleResult::Toggled;
}

void GiftWishList::setDescription(std::size_t t, const std::string& description)
{
    if (isFixed(t) && t < m_descripArr.size())
        m_descripArr[t] = withoutSeparator(description);
}

void GiftWishList::commitCustomName(std::size_t k, const std::string& typed)
{
    const std::size_t t = fixedCount + k;
    // k is tested before the entry is touched; k = 2 is slot 7.
    if (k >= customCount || !has(t))
        return;
    m_giftNameArr[t] = withoutSeparator(typed);
    // Tested after the separator is taken out, so a name typed as "|" also clears the slot.
    if (m_giftNameArr[t].empty()) {
        m_giftNumArr[t] = "0";
        m_selectStateArr[t] = "0";
        return;
    }
    if (quantity(t) <= 0)
        m_giftNumArr[t] = "1";
    m_selectStateArr[t] = "1";
}

void GiftWishList::wantSlotsWithQuantity()
{
    // The marks follow the quantities alone, so a fixed gift switched off with quantity 2 is
    // wanted again. Entries past the fifteenth keep their marks.
    for (std::size_t t = 0; t < slotCount; ++t)
        m_selectStateArr[t] = quantity(t) > 0 ? "1" : "0";
}

void GiftWishList::setMsgText(const std::string& message)
{
    m_msgText = message;
}

GiftWishList::SendProblem GiftWishList::checkSend(const std::string& userMail, const std::string& babyNickname) const
{
    const bool anyWanted = std::any_of(m_selectStateArr.begin(), m_selectStateArr.end(), [](const std::string& s) { return integerValue(s) > 0; });
    if (!anyWanted)
        return SendProblem::NothingWanted;
    if (m_msgText.empty())
        return SendProblem::NoMessage;
    // Looks at the recipients picked since the last load, not at the stored numbers, so a row with
    // saved numbers still needs a pick.
    if (m_recipients->empty())
        return SendProblem::NoRecipients;
    if (userMail.empty() || babyNickname.empty())
        return SendProblem::NoAccount;
    return SendProblem::None;
}

bool GiftWishList::holdsSeparator(std::string_view typed)
{
    return typed.find(listSeparator) != std::string_view::npos;
}

std::string GiftWishList::withoutSeparator(const std::string& typed)
{
    std::string clean = typed;
    // Erases by the separator's first character, so the separator must stay one character long.
    std::erase(clean, listSeparator[0]);
    return clean;
}

int GiftWishList::integerValue(std::string_view stored)
{
    std::size_t i = 0;
    while (i < stored.size() && (stored[i] == ' ' || stored[i] == '\t' || stored[i] == '\n'))
        ++i;
    bool negative = false;
    if (i < stored.size() && (stored[i] == '+' || stored[i] == '-'))
        negative = stored[i++] == '-';
    long long value = 0;
    // Capped at INT_MAX at each digit, so a long run of digits cannot overflow: "99999999999"
    // gives 2147483647. Reading stops at the first other character, so "12a4" gives 12.
    for (; i < stored.size() && stored[i] >= '0' && stored[i] <= '9'; ++i)
        value = std::min<long long>(value * 10 + (stored[i] - '0'), INT_MAX);
    return static_cast<int>(negative ? -value : value);
}
