#pragma once

#include "app/model/tools/RecipientList.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The gift wish list without its screen: fifteen slots (five fixed gifts, then ten gifts named
// freely), each with a quantity and a wanted mark, a description for each fixed gift, one
// message and the recipients. It reads and writes the texts of the WishList row and holds every
// rule the screen applies; the screen draws the slots and shows the alerts the results ask for.
//
// Slots are counted from 0 here (slot index t = slot number - 1). The stored lists may hold
// more than fifteen entries (the table's defaults hold 21): the extra ones are kept and
// written back unchanged, and a list shorter than fifteen is padded, so every list has the
// same length of at least fifteen and nothing reads past an end.
//
// "|" separates the stored names and descriptions and "," the quantities, with no escape, so
// neither may reach an entry: a name or description never holds "|", a quantity is a number.
class GiftWishList {
public:
    static constexpr std::size_t slotCount = 15;
    static constexpr std::size_t fixedCount = 5;
    static constexpr std::size_t customCount = slotCount - fixedCount;
    static constexpr std::size_t nameLimit = 20;
    static constexpr std::size_t descriptionLimit = 20;
    static constexpr std::size_t messageLimit = 25;
    static constexpr std::size_t quantityDigits = 2;
    static constexpr const char* listSeparator = "|";
    static constexpr const char* savedIndex = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15";
    static constexpr std::array<const char*, fixedCount> fixedNames { "餐具", "浴具", "寝具", "玩具", "衣物" };

    // Why a send cannot go, in the order the checks run.
    enum class SendProblem {
        None,
        NothingWanted,
        NoMessage,
        NoRecipients,
        NoAccount, // the e-mail address or the baby's nickname is missing
    };
    enum class QuantityGate {
        Open,
        NeedsName, // a custom slot without a name takes no quantity
    };
    enum class ToggleResult {
        Toggled,
        NeedsQuantity, // a gift with no quantity cannot be wanted
    };

    GiftWishList();

    // The seven stored texts in the order ItemsIndex, ItemsName, ItemsQty, ItemsSelection,
    // ItemsDescription, MsgText, PhoneNumbers (ItemsIndex is not read). Missing texts count as
    // empty. The recipients picked so far are dropped; the stored numbers are kept for a save.
    void load(const std::vector<std::string>& stored);
    // The seven texts of a save, in the same order, with the stored numbers as they are.
    std::vector<std::string> encode() const;
    // The seven texts of a send: the numbers are those of the picked recipients.
    std::vector<std::string> sendValues();

    // Slot t: 0-4 fixed, 5-14 custom. Out-of-range slots read as empty and change nothing.
    static bool isFixed(std::size_t t) { return t < fixedCount; }
    std::string name(std::size_t t) const;
    std::string quantityText(std::size_t t) const;
    int quantity(std::size_t t) const;
    bool isWanted(std::size_t t) const;
    std::string description(std::size_t t) const;

    QuantityGate quantityGate(std::size_t t) const;
    // A quantity confirmed in the quantity editor: 0 clears the slot's wanted mark; above 0 a
    // custom slot (which has no selection button) becomes wanted, a fixed one keeps its mark.
    void applyQuantity(std::size_t t, int quantity);
    // The selection button of a fixed gift.
    ToggleResult toggleSelection(std::size_t t);
    void setDescription(std::size_t t, const std::string& text);
    // The end of editing custom name k (0-9): an empty name clears the slot, a new name gets
    // quantity 1 when it had none, and a named slot is wanted.
    void commitCustomName(std::size_t k, const std::string& text);
    // What a redraw shows: every slot with a quantity is wanted, every other one not.
    void wantSlotsWithQuantity();

    const std::string& msgText() const { return m_msgText; }
    void setMsgText(const std::string& text);

    // The recipients of this visit (numbers reduced to their digits); the list the screen's
    // recipient table shows.
    const std::shared_ptr<RecipientList>& recipients() const { return m_recipients; }
    // The numbers a save writes: those read on open, or those of the last send.
    const std::vector<std::string>& contractArr() const { return m_contractArr; }

    SendProblem checkSend(const std::string& userMail, const std::string& babyNickname) const;

    // A name or description edit refused for the stored list's sake (it holds the separator).
    static bool holdsSeparator(std::string_view text);
    // The integer at the start of a stored text ("12" 12, " 7x" 7, "abc" 0), as the stored
    // lists have always been read.
    static int integerValue(std::string_view text);

    const std::vector<std::string>& giftNameArr() const { return m_giftNameArr; }
    const std::vector<std::string>& giftNumArr() const { return m_giftNumArr; }
    const std::vector<std::string>& selectStateArr() const { return m_selectStateArr; }
    const std::vector<std::string>& descripArr() const { return m_descripArr; }

private:
    static std::string withoutSeparator(const std::string& text);
    bool has(std::size_t t) const { return t < m_giftNumArr.size(); }

    std::vector<std::string> m_giftNameArr;
    std::vector<std::string> m_giftNumArr;
    std::vector<std::string> m_selectStateArr;
    std::vector<std::string> m_descripArr;
    std::string m_msgText;
    std::vector<std::string> m_contractArr;
    std::shared_ptr<RecipientList> m_recipients = std::make_shared<RecipientList>(RecipientList::NumberRule::DigitsOnly);
};
