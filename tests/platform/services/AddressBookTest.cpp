/*
 * Follows contact data from vCard text to a picked phone number: VCardParser turns text into
 * people and a list of skipped cards, AddressBook loads a file of such cards, and PeoplePicker
 * offers the people and reports the choice through callbacks. The parser and picker tests share
 * one fixture, so the order of its cards fixes the indices used in both. The seeding test points
 * Paths at temporary directories, which keeps it off the real home.
 */
#include "platform/base/Paths.h"
#include "platform/services/AddressBook.h"
#include "platform/services/PeoplePicker.h"
#include "platform/services/VCardParser.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace platform;

namespace {

// Eight cards, of which five are readable and three must be skipped: the damaged one, the one that
// is not UTF-8 and the truncated one. Adding or moving a card shifts the indices and counts in the
// tests below.
const char* fixture =
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "N:王;小明;;;\r\n"
    "FN:王小明\r\n"
    "TEL;TYPE=CELL:+86 138-0013-8000\r\n"
    "TEL;TYPE=HOME,VOICE:(010) 6552 1234\r\n"
    "END:VCARD\r\n"
    // A folded name and a group prefix on the number.
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "N:欧阳;\r\n"
    " 子涵;;;\r\n"
    "item1.TEL;type=WORK:021-6432 1098\r\n"
    "END:VCARD\r\n"
    // Damaged: a line that is no property.
    "BEGIN:VCARD\r\n"
    "N:坏;卡;;;\r\n"
    "this line has no colon\r\n"
    "TEL:123\r\n"
    "END:VCARD\r\n"
    // vCard 2.1 quoted-printable, bare types, LF line ends.
    "BEGIN:VCARD\n"
    "VERSION:2.1\n"
    "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=E5=90=B4;=E7=BE=8E=\n"
    "=E7=8E=B2;;;\n"
    "TEL;CELL;VOICE:13788889999\n"
    "END:VCARD\n"
    // Not UTF-8.
    "BEGIN:VCARD\r\n"
    "N:\xB9\xFA;\xBC\xD2;;;\r\n"
    "END:VCARD\r\n"
    // A Latin name, escapes and an organisation-only card.
    "BEGIN:VCARD\r\n"
    "N:Smith;Anna;Maria;Dr.;\r\n"
    "TEL;TYPE=\"home,cell\";VALUE=uri:tel:+1-555-010-7788\r\n"
    "END:VCARD\r\n"
    "BEGIN:VCARD\r\n"
    "ORG:妇幼保健院\\, 产科;门诊\r\n"
    "TEL;TYPE=WORK;TYPE=FAX:025-8468-0000\r\n"
    "END:VCARD\r\n"
    // Truncated: no END before the file ends.
    "BEGIN:VCARD\r\n"
    "N:未;完;;;\r\n";

}

TEST(VCardParser, ReadsNamesAndEveryNumberAndSkipsOnlyTheMalformedCards)
{
    VCardParser::Result r = VCardParser::parse(fixture);
    // Skipped cards leave no gap, so people[2] is the fourth card of the fixture. The size is
    // asserted first because the lines below index into the list.
    ASSERT_EQ(r.people.size(), 5u);
    EXPECT_EQ(r.skipped.size(), 3u);

    const Person& wang = r.people[0];
    EXPECT_EQ(wang.lastName, "王");
    EXPECT_EQ(wang.firstName, "小明");
    EXPECT_EQ(wang.compositeName(), "王小明");
    ASSERT_EQ(wang.phones.size(), 2u);
    EXPECT_EQ(wang.phones[0].label, "mobile");
    EXPECT_EQ(wang.phones[0].value, "+86 138-0013-8000");
    EXPECT_EQ(wang.phones[1].label, "home");
    EXPECT_EQ(wang.phones[1].value, "(010) 6552 1234");

    // Unfolding drops the line break and the one space after it, so "欧阳;" and "子涵;;;" join into
    // one name property.
    EXPECT_EQ(r.people[1].compositeName(), "欧阳子涵");
    ASSERT_EQ(r.people[1].phones.size(), 1u);
    EXPECT_EQ(r.people[1].phones[0].label, "work");

    // The "=" at the end of the encoded line is a soft break, so the given name is put together
    // from two lines.
    EXPECT_EQ(r.people[2].compositeName(), "吴美玲");
    ASSERT_EQ(r.people[2].phones.size(), 1u);
    EXPECT_EQ(r.people[2].phones[0].label, "mobile");

    // A Latin name is joined with spaces as prefix, given, middle, family, while the Chinese names
    // above run family first without spaces.
    EXPECT_EQ(r.people[3].compositeName(), "Dr. Anna Maria Smith");
    ASSERT_EQ(r.people[3].phones.size(), 1u);
    // The quoted list holds both home and cell, and cell decides the label.
    EXPECT_EQ(r.people[3].phones[0].label, "mobile");
    // The "tel:" scheme of a URI value is removed; the rest stays as written.
    EXPECT_EQ(r.people[3].phones[0].value, "+1-555-010-7788");
    // Without a name the organisation stands in: the escaped comma is kept as text, and the unit
    // after the semicolon is left out.
    EXPECT_EQ(r.people[4].compositeName(), "妇幼保健院, 产科");
    // Two separate TYPE parameters combine into one label.
    EXPECT_EQ(r.people[4].phones[0].label, "work fax");
}

TEST(AddressBook, TheShippedSampleLoadsCompletely)
{
    AddressBook book = AddressBook::load(VELNOR_SOURCE_DIR "/resources/contacts/AddressBook.vcf");
    EXPECT_TRUE(book.skipped().empty());
    EXPECT_GE(book.people().size(), 10u);
    std::size_t several = 0;
    bool written = false;
    for (const Person& p : book.people()) {
        EXPECT_FALSE(p.compositeName().empty());
        // The comparison adds 1 for a person with two or more numbers and 0 otherwise.
        several += p.phones.size() > 1;
        for (const auto& phone : p.phones)
            written |= phone.value.find_first_of("+ ()-") != std::string::npos;
    }
    EXPECT_GE(several, 3u);
    EXPECT_TRUE(written);
}

TEST(AddressBook, AMissingBookIsSeededAndAnExistingOneIsKept)
{
    velnor::test::TempHome home;
    velnor::test::TempDir bundle;
    std::filesystem::copy_file(VELNOR_SOURCE_DIR "/resources/contacts/AddressBook.vcf", bundle.path() / "AddressBook.vcf");
    // Makes the source readable by others on purpose, so a seeding copy that carried its mode over
    // would fail the permission check below.
    std::filesystem::permissions(bundle.path() / "AddressBook.vcf", std::filesystem::perms::others_read, std::filesystem::perm_options::add);
    Paths::configure(home.path(), bundle.path());

    AddressBook seeded = AddressBook::load();
    EXPECT_GE(seeded.people().size(), 10u);
    // The bundle's sample may be open to all; the sandbox's copy is the owner's alone.
    EXPECT_EQ(std::filesystem::status(home.path() / "Library" / "AddressBook.vcf").permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // The temporary stream closes at the end of this statement, so the text is on file before
    // load() reads it. One person instead of ten or more then shows that the book was not seeded
    // again.
    std::ofstream(home.path() / "Library" / "AddressBook.vcf") << "BEGIN:VCARD\nN:李;娜;;;\nTEL:1\nEND:VCARD\n";
    AddressBook own = AddressBook::load();
    ASSERT_EQ(own.people().size(), 1u);
    EXPECT_EQ(own.people()[0].compositeName(), "李娜");
    Paths::configure(home.path(), std::nullopt);
}

TEST(PeoplePicker, ChoosingANumberGivesTheCompositeNameAndTheNumberAsWritten)
{
    velnor::test::TempDir dir;
    auto path = dir.path() / "book.vcf";
    std::ofstream(path) << fixture;
    auto picker = PeoplePicker::create(path);

    std::vector<PeoplePicker::Pick> picks;
    int cancels = 0;
    // A pick or a cancel closes the picker, so each round has to present it anew.
    auto open = [&] {
        picker->present([&](const PeoplePicker::Pick& p) { picks.push_back(p); }, [&] { ++cancels; });
    };
    open();
    ASSERT_EQ(picker->rows().size(), 5u);
    // A Chinese name: family name first, as it is picked.
    EXPECT_EQ(picker->rows()[0], "王小明");
    ASSERT_TRUE(picker->selectPerson(0));
    EXPECT_EQ(picker->details(), (std::vector<std::string> { "姓 王", "名 小明", "手机 +86 138-0013-8000", "住宅 (010) 6552 1234" }));
    EXPECT_EQ(picker->detailNameLines(), 2u);
    // The index counts the person's numbers, not the detail rows: 2 is out of range though four
    // rows are shown. The refusal leaves the picker open for the next call.
    EXPECT_FALSE(picker->selectPhone(2));
    EXPECT_TRUE(picker->selectPhone(1));
    EXPECT_FALSE(picker->isPresented());
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0].name, "王小明");
    EXPECT_EQ(picks[0].phone, "(010) 6552 1234");

    // The automation's answer finds the number in the book by its digits.
    open();
    EXPECT_TRUE(picker->choose("王小明", "8613800138000"));
    EXPECT_EQ(picks.back().phone, "+86 138-0013-8000");
    EXPECT_EQ(picks.back().phoneLabel, "mobile");

    open();
    picker->cancel();
    picker->cancel();
    // The second cancel finds the picker already closed and must not call back again.
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(picker->choose("王小明", "1"));
    // One pick came from selectPhone and one from choose; the refused choose added none.
    EXPECT_EQ(picks.size(), 2u);
}
