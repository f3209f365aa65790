#include "app/model/tools/RecipientList.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using Rule = RecipientList::NumberRule;
using Result = RecipientList::AddResult;
using Recipient = RecipientList::Recipient;

TEST(RecipientList, NumbersAreNormalisedByTheChosenRule)
{
    const struct {
        const char* written;
        Rule rule;
        std::optional<std::string> normalised;
    } cases[] = {
        { "+86 (139) 1234-5678", Rule::PlusAndDigits, "+8613912345678" },
        { " 139 1234 5678 ", Rule::PlusAndDigits, "13912345678" },
        { "(010) 6552.1234", Rule::PlusAndDigits, "01065521234" },
        { "10086", Rule::PlusAndDigits, "10086" },
        { "110", Rule::PlusAndDigits, "110" },
        { "12", Rule::PlusAndDigits, std::nullopt },
        { "+1-2", Rule::PlusAndDigits, std::nullopt },
        { "abc", Rule::PlusAndDigits, std::nullopt },
        { "", Rule::PlusAndDigits, std::nullopt },
        // A "+" inside the number is no country prefix.
        { "139+1234", Rule::PlusAndDigits, "1391234" },
        { "+86 139-1234-5678", Rule::DigitsOnly, "8613912345678" },
        { "(0)1", Rule::DigitsOnly, "01" },
        { "+-", Rule::DigitsOnly, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecipientList::normalise(c.written, c.rule), c.normalised) << c.written;
}

TEST(RecipientList, TheSameContactIsListedOnceWithTheNewerNumber)
{
    RecipientList list(Rule::PlusAndDigits);
    EXPECT_EQ(list.add("王小明", "138-0013-8000"), Result::Added);
    EXPECT_EQ(list.add("李红", "+86 139 1234 5678"), Result::Added);
    // The same name again: its number is replaced, its place kept.
    EXPECT_EQ(list.add("王小明", "(010) 6552-1234"), Result::Replaced);
    // A listed number under another name: the listed recipient stays as it is.
    EXPECT_EQ(list.add("红红", "+8613912345678"), Result::AlreadyListed);
    ASSERT_TRUE(list.listedWithNumber("+86 139-1234-5678"));
    EXPECT_EQ(list.listedWithNumber("+86 139-1234-5678")->name, "李红");
    EXPECT_FALSE(list.listedWithNumber("12345"));
    // A contact without a name is listed under its number.
    EXPECT_EQ(list.add("", "10086"), Result::Added);
    EXPECT_EQ(list.recipients(), (std::vector<Recipient> { { "王小明", "01065521234" }, { "李红", "+8613912345678" }, { "10086", "10086" } }));
    EXPECT_EQ(list.joinedNumbers(), "01065521234;+8613912345678;10086");

    // A listed name picked with a number listed under another name changes nothing either.
    EXPECT_EQ(list.add("王小明", "10086"), Result::AlreadyListed);
    // The same contact picked again is no change and no complaint.
    EXPECT_EQ(list.add("李红", "+8613912345678"), Result::Replaced);
    EXPECT_EQ(list.recipients(), (std::vector<Recipient> { { "王小明", "01065521234" }, { "李红", "+8613912345678" }, { "10086", "10086" } }));
}

TEST(RecipientList, RefusesABadNumberAndAnEleventhRecipientWithoutChangingTheList)
{
    RecipientList list(Rule::PlusAndDigits);
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(list.add("朋友" + std::to_string(i), "1390000000" + std::to_string(i)), Result::Added);
    const auto before = list.recipients();
    EXPECT_EQ(list.add("第十一个", "13911111111"), Result::Full);
    EXPECT_EQ(list.add("朋友3", "12"), Result::BadNumber);
    EXPECT_EQ(list.recipients(), before);
    // A listed contact still takes a newer number when the list is full.
    EXPECT_EQ(list.add("朋友3", "13922222222"), Result::Replaced);
    EXPECT_EQ(list.recipients()[3].number, "13922222222");

    EXPECT_TRUE(list.remove(0));
    EXPECT_FALSE(list.remove(9));
    EXPECT_EQ(list.size(), 9u);
    EXPECT_EQ(list.add("第十一个", "13911111111"), Result::Added);
}

}
