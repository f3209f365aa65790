/*
 * Checks the gift wish list from stored text to edits and back. load() takes seven text columns,
 * the edits address gifts by zero-based slot, and encode() returns the columns in the same order.
 * Slots 0 to 4 are fixed gifts with a selection button, slots 5 to 14 are custom ones that need a
 * name first. A stored list may be longer than these fifteen slots, and its extra entries are
 * kept. Sending adds checkSend(), which reports the first thing still missing, and sendValues(),
 * which puts in the picked recipients.
 */
#include "app/model/tools/GiftWishList.h"

#include "platform/base/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Problem = GiftWishList::SendProblem;
namespace text = platform::text;

// Twenty separators delimit twenty-one empty entries, the same count as in zeros21.
const std::string bars20(20, '|');
const std::string zeros21 = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
// The columns are slot numbers, names, quantities, selection marks, descriptions, message and
// recipient numbers. The tests index the result of encode() in this order.
const std::vector<std::string> defaultRow { "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21", bars20, zeros21, zeros21, bars20, "", "" };

// The split has to keep empty entries: a list of 24 bars counts as 25.
std::size_t entries(const std::string& list, const char* separator)
{
    return text::split(list, separator).size();
}

TEST(GiftWishList, LoadsTheTableDefaultsAsFiveFixedGiftsAndWritesBackTwentyOneEntries)
{
    GiftWishList gifts;
    gifts.load(defaultRow);
    for (std::size_t t = 0; t < GiftWishList::slotCount; ++t) {
        // The stored names are all empty here, so the five fixed names come from the class and not
        // from the row.
        EXPECT_EQ(gifts.name(t), t < 5 ? GiftWishList::fixedNames[t] : "") << t;
        EXPECT_EQ(gifts.quantityText(t), "") << t;
        EXPECT_FALSE(gifts.isWanted(t)) << t;
    }
    const auto saved = gifts.encode();
    ASSERT_EQ(saved.size(), 7u);
    // The slot numbers are written for the fifteen slots, although the row held 21 of them; the
    // other lists keep their 21 entries.
    EXPECT_EQ(saved[0], "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15");
    // Four bars between the fixed names and sixteen after them make twenty, which is again 21
    // entries.
    EXPECT_EQ(saved[1], "餐具|浴具|寝具|玩具|衣物" + std::string(16, '|'));
    EXPECT_EQ(saved[2], zeros21);
    EXPECT_EQ(saved[3], zeros21);
    EXPECT_EQ(saved[4], bars20);
    EXPECT_EQ(saved[5], "");
    EXPECT_EQ(saved[6], "");
}

// Rows this app never writes (short lists, lists of unequal length, no row values at all) are
// made whole: every slot has all four entries, longer lists keep their extra entries.
TEST(GiftWishList, PadsShortOrUnequalStoredListsAndKeepsLongerOnes)
{
    // The expected size is the longest stored list, but at least 15. Sixteen quantities beside two
    // selections give 16 for all four lists. Columns missing from the end of a row count as empty.
    const struct {
        const char* what;
        std::vector<std::string> stored;
        std::size_t size;
    } cases[] = {
        { "nothing stored", {}, 15 },
        { "three names, two quantities", { "", "勺子|b|c", "2,3", "", "碗" }, 15 },
        { "selections shorter than quantities", { "", "", "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1", "1,1" }, 16 },
        { "a long description list", { "", "", "", "", std::string(24, '|') }, 25 },
    };
    for (const auto& c : cases) {
        GiftWishList gifts;
        gifts.load(c.stored);
        EXPECT_EQ(gifts.giftNameArr().size(), c.size) << c.what;
        EXPECT_EQ(gifts.giftNumArr().size(), c.size) << c.what;
        EXPECT_EQ(gifts.selectStateArr().size(), c.size) << c.what;
        EXPECT_EQ(gifts.descripArr().size(), c.size) << c.what;
        const auto saved = gifts.encode();
        EXPECT_EQ(entries(saved[1], "|"), c.size) << c.what;
        EXPECT_EQ(entries(saved[2], ","), c.size) << c.what;
        EXPECT_EQ(entries(saved[3], ","), c.size) << c.what;
        EXPECT_EQ(entries(saved[4], "|"), c.size) << c.what;
        // A fixed name wins over a stored one: the second case stores another name in this slot.
        EXPECT_EQ(gifts.name(0), "餐具") << c.what;
        // Index 30 lies beyond the longest list here, 25 entries, and reads as an empty gift.
        EXPECT_EQ(gifts.name(30), "") << c.what;
        EXPECT_EQ(gifts.quantity(30), 0) << c.what;
    }
}

TEST(GiftWishList, AQuantityThatIsNoPositiveNumberLoadsAsNoneAndNotWanted)
{
    GiftWishList gifts;
    gifts.load({ "", "", "3,abc,,-2,7x,4", "1,1,1,1,1,x", "", "留言", "8613912345678;13800138000" });
    EXPECT_EQ(gifts.giftNumArr()[0], "3");
    EXPECT_TRUE(gifts.isWanted(0));
    // These slots hold abc, an empty entry and -2. All three were stored as selected, and the mark
    // is dropped together with the quantity.
    for (std::size_t t : { 1, 2, 3 }) {
        EXPECT_EQ(gifts.giftNumArr()[t], "0") << t;
        EXPECT_EQ(gifts.selectStateArr()[t], "0") << t;
    }
    // The leading number counts, as stored lists have always been read.
    EXPECT_EQ(gifts.quantity(4), 7);
    EXPECT_TRUE(gifts.isWanted(4));
    // The quantity 4 is valid here, but the stored mark x is not a 1, so the gift is not wanted.
    EXPECT_EQ(gifts.selectStateArr()[5], "0");
    EXPECT_EQ(gifts.msgText(), "留言");
    EXPECT_EQ(gifts.contractArr(), (std::vector<std::string> { "8613912345678", "13800138000" }));
}

TEST(GiftWishList, QuantitiesMarkCustomGiftsWantedAndZeroClearsAnyGift)
{
    const struct {
        std::size_t slot; // index: slot number - 1
        int quantity;
        bool wantedBefore;
        bool wantedAfter;
    } cases[] = {
        { 2, 5, false, false }, // a fixed gift keeps its mark until its button or a redraw
        { 2, 5, true, true },
        { 2, 0, true, false },
        { 5, 3, false, true }, // slot 6: every custom slot, not only slots 12-15
        { 9, 1, false, true },
        { 12, 5, false, true },
        { 12, 0, true, false },
    };
    for (const auto& c : cases) {
        GiftWishList gifts;
        gifts.load(defaultRow);
        // Custom names are counted from the first custom slot, so slot index 9 is name 4.
        // Committing the name also sets the quantity to 1 and marks the gift as wanted.
        if (!GiftWishList::isFixed(c.slot))
            gifts.commitCustomName(c.slot - 5, "积木");
        if (c.wantedBefore) {
            // A fixed gift needs a quantity before its button works, so the quantity comes before
            // the toggle.
            gifts.applyQuantity(c.slot, 1);
            if (GiftWishList::isFixed(c.slot)) {
                ASSERT_EQ(gifts.toggleSelection(c.slot), GiftWishList::ToggleResult::Toggled);
            }
        } else if (!GiftWishList::isFixed(c.slot)) {
            // The name committed above left the slot wanted, and a zero quantity brings it back to
            // the unwanted start.
            gifts.applyQuantity(c.slot, 0);
        }
        ASSERT_EQ(gifts.isWanted(c.slot), c.wantedBefore) << c.slot;
        gifts.applyQuantity(c.slot, c.quantity);
        EXPECT_EQ(gifts.quantity(c.slot), c.quantity) << c.slot;
        EXPECT_EQ(gifts.quantityText(c.slot), c.quantity ? std::to_string(c.quantity) : "") << c.slot;
        EXPECT_EQ(gifts.isWanted(c.slot), c.wantedAfter) << c.slot << " " << c.quantity;
    }
    GiftWishList gifts;
    gifts.applyQuantity(15, 4); // there is no slot 16 on this screen
    // A list that was never loaded has fifteen entries, so index 15 is just past the end and the
    // call changes nothing.
    EXPECT_EQ(gifts.encode()[2], "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
}

TEST(GiftWishList, SelectionNeedsAQuantityAndARedrawWantsExactlyTheGiftsWithOne)
{
    GiftWishList gifts;
    gifts.load(defaultRow);
    EXPECT_EQ(gifts.toggleSelection(1), GiftWishList::ToggleResult::NeedsQuantity);
    EXPECT_FALSE(gifts.isWanted(1));
    gifts.applyQuantity(1, 2);
    EXPECT_EQ(gifts.toggleSelection(1), GiftWishList::ToggleResult::Toggled);
    EXPECT_TRUE(gifts.isWanted(1));
    EXPECT_EQ(gifts.toggleSelection(1), GiftWishList::ToggleResult::Toggled);
    EXPECT_FALSE(gifts.isWanted(1));
    // Custom slots have no selection button.
    gifts.commitCustomName(0, "积木");
    // The slot already has the quantity 1 from its name, so this answer does not depend on the
    // quantity for a custom slot.
    EXPECT_EQ(gifts.toggleSelection(5), GiftWishList::ToggleResult::NeedsQuantity);

    gifts.applyQuantity(3, 4);
    // Slot 1 was switched off but still has 2, slot 3 has 4 without a mark, and slot 5 has 1 from
    // its name. All three end up marked, at indexes 1, 3 and 5.
    gifts.wantSlotsWithQuantity();
    EXPECT_EQ(gifts.encode()[3], "0,1,0,1,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
}

TEST(GiftWishList, CommittingACustomNameGivesItOneUnlessItHasMoreAndClearingItEmptiesTheSlot)
{
    GiftWishList gifts;
    gifts.load(defaultRow);
    EXPECT_EQ(gifts.quantityGate(7), GiftWishList::QuantityGate::NeedsName);
    EXPECT_EQ(gifts.quantityGate(2), GiftWishList::QuantityGate::Open);
    gifts.commitCustomName(2, "学步车");
    EXPECT_EQ(gifts.name(7), "学步车");
    EXPECT_EQ(gifts.quantityText(7), "1");
    EXPECT_TRUE(gifts.isWanted(7));
    EXPECT_EQ(gifts.quantityGate(7), GiftWishList::QuantityGate::Open);
    gifts.applyQuantity(7, 6);
    // Renaming a gift keeps a quantity above one; the 1 is a minimum and not a reset.
    gifts.commitCustomName(2, "婴儿车");
    EXPECT_EQ(gifts.quantityText(7), "6");
    gifts.commitCustomName(2, "");
    EXPECT_EQ(gifts.quantityText(7), "");
    EXPECT_FALSE(gifts.isWanted(7));
    // Custom names run from 0 to 9. Name 10 would be slot index 15, which exists in the 21 stored
    // entries but must stay untouched.
    gifts.commitCustomName(10, "没有这一格");
    EXPECT_EQ(gifts.encode()[1], "餐具|浴具|寝具|玩具|衣物" + std::string(16, '|'));
}

// "|" separates the stored names and descriptions: one that got in would shift every later
// slot at the next load.
TEST(GiftWishList, NoSeparatorReachesANameOrADescription)
{
    GiftWishList gifts;
    gifts.load(defaultRow);
    // The bar is dropped and the rest of the text is kept, so the edit is not refused as a whole.
    gifts.commitCustomName(0, "积|木");
    gifts.setDescription(0, "不锈钢|防烫");
    gifts.setDescription(7, "custom slots have none");
    EXPECT_EQ(gifts.name(5), "积木");
    EXPECT_EQ(gifts.description(0), "不锈钢防烫");
    EXPECT_TRUE(GiftWishList::holdsSeparator("a|b"));
    EXPECT_FALSE(GiftWishList::holdsSeparator("宝宝"));

    GiftWishList reloaded;
    // The round trip shows that every slot is still in its place after the stored text is split
    // again.
    reloaded.load(gifts.encode());
    EXPECT_EQ(reloaded.giftNameArr(), gifts.giftNameArr());
    EXPECT_EQ(reloaded.descripArr(), gifts.descripArr());
    EXPECT_EQ(reloaded.description(7), "");
}

TEST(GiftWishList, ASendNeedsAWantedGiftAMessageARecipientAndTheAccountInThatOrder)
{
    GiftWishList gifts;
    gifts.load(defaultRow);
    // Everything is missing at this point, so the result shows which check comes first. Each later
    // step supplies just the item that was reported.
    EXPECT_EQ(gifts.checkSend("", ""), Problem::NothingWanted);
    // A name is enough to pass the first check, because it gives the gift a quantity of 1 and the
    // mark.
    gifts.commitCustomName(0, "积木");
    EXPECT_EQ(gifts.checkSend("", ""), Problem::NoMessage);
    gifts.setMsgText("宝宝满月啦");
    EXPECT_EQ(gifts.checkSend("", ""), Problem::NoRecipients);
    ASSERT_EQ(gifts.recipients()->add("外婆", "+86 139-1234-5678"), RecipientList::AddResult::Added);
    EXPECT_EQ(gifts.checkSend("mama@example.cn", ""), Problem::NoAccount);
    EXPECT_EQ(gifts.checkSend("", "小宝"), Problem::NoAccount);
    EXPECT_EQ(gifts.checkSend("mama@example.cn", "小宝"), Problem::None);
    // A wanted entry beyond the fifteen shown ones counts too: the whole stored list is sent.
    GiftWishList stored;
    // The last entry, index 20, has the quantity 2 and a mark. No message is loaded, so another
    // problem is still reported, just not NothingWanted.
    stored.load({ "", "", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,2", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,1" });
    EXPECT_NE(stored.checkSend("", ""), Problem::NothingWanted);
}

TEST(GiftWishList, ASendTakesThePickedNumbersWhileASaveKeepsTheStoredOnes)
{
    GiftWishList gifts;
    // The stored number goes to contractArr(); it does not become a picked recipient.
    gifts.load({ "", "", "", "", "", "", "13800138000" });
    gifts.recipients()->add("外婆", "+86 139-1234-5678");
    gifts.recipients()->add("", "(010) 6552-1234");
    // A contact with no name shows its number; the same number under another name stays one recipient.
    EXPECT_EQ(gifts.recipients()->recipients()[1].name, "01065521234");
    // Numbers are compared without punctuation, so both spellings become 01065521234.
    EXPECT_EQ(gifts.recipients()->add("舅舅", "010-6552-1234"), RecipientList::AddResult::AlreadyListed);
    EXPECT_EQ(gifts.recipients()->size(), 2u);
    EXPECT_EQ(gifts.encode()[6], "13800138000");
    // The order of these checks matters: sendValues() replaces the stored numbers with the picked
    // ones, and encode() returns the new numbers from then on.
    EXPECT_EQ(gifts.sendValues()[6], "8613912345678;01065521234");
    EXPECT_EQ(gifts.encode()[6], "8613912345678;01065521234");
    // A new load starts the visit with no recipients picked.
    gifts.load(gifts.encode());
    EXPECT_TRUE(gifts.recipients()->empty());
    EXPECT_EQ(gifts.contractArr().size(), 2u);
}

}
