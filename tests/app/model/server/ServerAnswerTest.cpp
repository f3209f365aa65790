/*
 * Covers the full parse behind the server answers: outcome codes, integers, reads by path,
 * declared encodings and answers that must be refused. AnswerDocument::parse gives either a valid
 * document or one that reads as empty and zero, and the Quovis result functions turn raw bytes
 * into a code on the same terms. Data server answers carry their code in a Result child of
 * Response, account answers in a code attribute of the root. The last test also checks that a
 * refused answer leaves the parser fit for the next one.
 */
#include "app/model/server/AnswerDocument.h"
#include "app/model/server/Quovis.h"

#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>

namespace {

std::optional<std::vector<std::uint8_t>> bytes(std::string_view s)
{
    return std::vector<std::uint8_t>(s.begin(), s.end());
}

// The br element is never closed, so this page is not well-formed XML and the parse has to reject
// it.
const char* const htmlErrorPage = "<!DOCTYPE html><html><head><title>502 Bad Gateway</title></head><body><h1>Bad Gateway</h1><br></body></html>";

}

TEST(ServerAnswer, OutcomeCodes)
{
    struct Case {
        const char* answer;
        int data;     // BabyActivityResult
        int account;  // BabyActivityResultTMP
    } cases[] = {
        {"<Response><Result>1</Result></Response>", 1, 0},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Response><UserID>a@b.cn</UserID><Result>1</Result></Response>", 1, 0},
        {"<Response><Result>01</Result></Response>", 1, 0},
        {"<Response><Result> \n 1 </Result></Response>", 1, 0},
        {"<Response><Result>1abc</Result></Response>", 1, 0},
        {"<Response><Result>ok</Result></Response>", 0, 0},
        {"<Response><Result></Result></Response>", 0, 0},
        {"<Response><Result>-2</Result></Response>", -2, 0},
        {"<Response><Result>2</Result><Result>1</Result></Response>", 2, 0},
        {"<Response><Data><Result>1</Result></Data></Response>", 0, 0},
        {"<Response code=\"1\"/>", 0, 1},
        {"<result code=\"1\"/>", 0, 1},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><result code=\"2\" type=\"1\"><userinfo/></result>", 0, 2},
        {"<result xmlns=\"urn:x\" code=\"3\"/>", 0, 3},
        {"<result><code>1</code></result>", 0, 0},
        {"<result code=\"yes\"/>", 0, 0},
        // Not an answer at all.
        {"", 0, 0},
        {"1", 0, 0},
        {htmlErrorPage, 0, 0},
        {"<Response><Result>1</Result>", 0, 0},
        {"<Response><Result>1</Result><Content>\xB1\xA6</Content></Response>", 0, 0},
    };
    // Every answer goes through both readers, so an answer meant for one must give 0 in the other.
    // The data code is the first Result directly under Response: 2 followed by 1 gives 2, and one
    // nested in Data gives 0. A fault anywhere refuses the whole answer, even when a good Result
    // came before it, as with the two bytes that are not UTF-8.
    for (auto& c : cases) {
        EXPECT_EQ(Quovis::BabyActivityResult(bytes(c.answer)), c.data) << c.answer;
        EXPECT_EQ(Quovis::BabyActivityResultTMP(bytes(c.answer)), c.account) << c.answer;
    }
    EXPECT_EQ(Quovis::BabyActivityResult(std::nullopt), 0);
    EXPECT_EQ(Quovis::BabyActivityResultTMP(std::nullopt), 0);
}

TEST(ServerAnswer, ReadAsAnInteger)
{
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"1", 1}, {"01", 1}, {"  42x", 42}, {"\n\t5", 5}, {"+7", 7}, {"-7", -7}, {"", 0}, {"abc", 0},
        {" -", 0}, {"0x10", 0}, {"1.9", 1}, {"\xEF\xBC\x91", 0} /* a full-width digit */,
        {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
    };
    // Leading white space and one sign are accepted, then digits up to the first other character:
    // "1.9" gives 1 and "0x10" gives 0. No digits give 0, and values out of range stop at the
    // limits of int.
    for (auto& c : cases)
        EXPECT_EQ(AnswerDocument::readInteger(c.text), c.value) << "'" << c.text << "'";
}

TEST(ServerAnswer, PathReads)
{
    auto doc = AnswerDocument::parse(
        "<Response><Result>1</Result>"
        "<Feeding><RecordID>11</RecordID><Date>2011-06-10</Date><FoodType>母乳</FoodType></Feeding>"
        "<Feeding><RecordID>12</RecordID><Date>2011-06-11</Date></Feeding>"
        "<Feeding><RecordID>13</RecordID></Feeding>"
        "<Growth><RecordID>21</RecordID></Growth><Growth><RecordID>22</RecordID><Height>60</Height><x:Height xmlns:x=\"urn:x\">61</x:Height></Growth>"
        "<Note>a &amp; b &#23453; <![CDATA[<raw>]]> <b>bold</b></Note>"
        "</Response>");
    ASSERT_TRUE(doc.isValid());
    EXPECT_EQ(doc.value("/Response/Feeding/RecordID"), "11");
    EXPECT_EQ(doc.value("/Response/Feeding/Missing"), "");
    // The text of an element joins its nested elements and CDATA and resolves the references, so
    // the markup around bold disappears.
    EXPECT_EQ(doc.value("/Response/Note"), "a & b 宝 <raw> bold");
    // An expression that is no valid path reads as empty text instead of failing.
    EXPECT_EQ(doc.value("not a path ]["), "");
    EXPECT_EQ(doc.values("/Response/Feeding/Date"), (std::vector<std::string>{"2011-06-10", "2011-06-11"}));
    EXPECT_TRUE(doc.values("/Response/Sleeping/RecordID").empty());

    // The first list gives the number of records; shorter lists leave empty text.
    auto records = doc.records({"/Response/Feeding/RecordID", "/Response/Feeding/Date", "/Response/Feeding/FoodType", "/Response/Feeding/Content"});
    // Three RecordIDs make three records. FoodType has one value and Content none, so the open
    // places are filled with empty text.
    EXPECT_EQ(records, (std::vector<std::vector<std::string>>{
                           {"11", "2011-06-10", "母乳", ""},
                           {"12", "2011-06-11", "", ""},
                           {"13", "", "", ""},
                       }));
    // Same lists and same filling as records, but grouped by path instead of by record.
    auto columns = doc.columns({"/Response/Feeding/RecordID", "/Response/Feeding/FoodType"});
    EXPECT_EQ(columns, (std::vector<std::vector<std::string>>{{"11", "12", "13"}, {"母乳", "", ""}}));
    // The first list is empty, so there are no records, although the second path has two dates.
    EXPECT_TRUE(doc.records({"/Response/Others/RecordID", "/Response/Feeding/Date"}).empty());

    // The lists are parallel, not per element: a record without a field takes the next
    // record's value, and the last one goes empty. Elements in a namespace do not match.
    EXPECT_EQ(doc.records({"/Response/Growth/RecordID", "/Response/Growth/Height"}),
        (std::vector<std::vector<std::string>>{{"21", "60"}, {"22", ""}}));
    EXPECT_EQ(doc.values("/Response/Growth/Height"), doc.values("/Response/Growth[1]/Height | /Response/Growth[2]/Height"));
    EXPECT_EQ(doc.values("//Height"), std::vector<std::string>{"60"});
    // A path may also be an expression that gives a number; it is returned as text.
    EXPECT_EQ(doc.value("count(/Response/Feeding)"), "3");
}

TEST(ServerAnswer, NoDocumentReadsEmpty)
{
    // The last text contains NUL bytes, so its length of 6 is given explicitly; otherwise it would
    // end at the first NUL. The third is cut inside a closing tag.
    for (auto answer : {std::string(), std::string(htmlErrorPage), std::string("<Response><Result>1</Res"), std::string("\xFF\xFE<\0R\0", 6)}) {
        auto doc = AnswerDocument::parse(answer);
        EXPECT_FALSE(doc.isValid()) << answer;
        // All reads must work on a document that is not valid, so callers may ask for values
        // without checking first.
        EXPECT_EQ(doc.value("/Response/Result"), "");
        EXPECT_TRUE(doc.values("/Response/Result").empty());
        EXPECT_TRUE(doc.records({"/Response/Result"}).empty());
        EXPECT_EQ(doc.dataServerCode(), 0);
        EXPECT_EQ(doc.accountServerCode(), 0);
    }
    EXPECT_FALSE(AnswerDocument::parse(std::nullopt).isValid());
}

TEST(ServerAnswer, DeclaredEncodingsAreReadAsUtf8)
{
    // The same two bytes are refused in OutcomeCodes, where no encoding is declared and they are
    // not valid UTF-8.
    auto doc = AnswerDocument::parse("<?xml version=\"1.0\" encoding=\"GBK\"?><Response><Result>1</Result><Content>\xB1\xA6</Content></Response>");
    ASSERT_TRUE(doc.isValid());
    EXPECT_EQ(doc.dataServerCode(), 1);
    EXPECT_EQ(doc.value("/Response/Content"), "宝");
}

// An answer can never make the app read a file, reach the network or grow without bound.
TEST(ServerAnswer, HostileAnswersAreRefused)
{
    velnor::test::TempHome home;
    auto secretFile = home.path() / "private.txt";
    // The file really exists with a known text, so an answer that managed to pull it in would show
    // that text in Content.
    std::ofstream(secretFile) << "PRIVATE-MARKER";

    std::string lol = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    std::string previous = "lol";
    // Each level refers ten times to the one before. The three letters become 30 at lol1 and three
    // thousand million at lol9, from a text of very modest size.
    for (int i = 1; i <= 9; ++i) {
        std::string name = "lol" + std::to_string(i);
        lol += "<!ENTITY " + name + " \"";
        for (int k = 0; k < 10; ++k)
            lol += "&" + previous + ";";
        lol += "\">";
        previous = name;
    }
    lol += "]><Response><Result>1</Result><Content>&lol9;</Content></Response>";

    // Every tag is closed again, so the nesting depth of 100000 is what has to be refused, not a
    // missing end tag.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    for (int i = 0; i < 100000; ++i)
        deep += "</a>";

    // The content alone has MaxBytes characters, so the tags around it take the answer over the
    // limit.
    std::string huge = "<Response><Result>1</Result><Content>" + std::string(AnswerDocument::MaxBytes, 'x') + "</Content></Response>";

    const std::string cases[] = {
        "<?xml version=\"1.0\"?><!DOCTYPE Response [<!ENTITY x SYSTEM \"file://" + secretFile.string() + "\">]><Response><Result>1</Result><Content>&x;</Content></Response>",
        "<!DOCTYPE Response [<!ENTITY % p SYSTEM \"file://" + secretFile.string() + "\"> %p;]><Response><Result>1</Result></Response>",
        "<!DOCTYPE Response SYSTEM \"http://127.0.0.1:9/evil.dtd\"><Response><Result>1</Result></Response>",
        "<Response><Result>1</Result><Content>&undeclared;</Content></Response>",
        lol,
        deep,
        huge,
    };
    // One parser serves answer after answer: none of these may spoil the next one.
    const std::string good = "<?xml version=\"1.0\" encoding=\"GBK\"?><Response><Result>1</Result><Content>\xB1\xA6</Content></Response>";
    // The good answer is parsed after each refusal, and it needs the encoding conversion as well,
    // so any state left over from the refused one would show here.
    for (auto& answer : cases) {
        auto doc = AnswerDocument::parse(answer);
        EXPECT_FALSE(doc.isValid()) << answer.substr(0, 120);
        EXPECT_EQ(doc.dataServerCode(), 0);
        EXPECT_EQ(doc.value("/Response/Content").find("PRIVATE-MARKER"), std::string::npos);
        auto next = AnswerDocument::parse(good);
        EXPECT_EQ(next.dataServerCode(), 1) << answer.substr(0, 120);
        EXPECT_EQ(next.value("/Response/Content"), "宝");
    }
    // Answers full of names never seen before, enough to make the kept parser start afresh.
    for (int round = 0; round < 3; ++round) {
        std::string names = "<Response><Result>1</Result>";
        // The round number is part of each name, so the three answers bring 9000 different names
        // in all and none repeats from an earlier round.
        for (int i = 0; i < 3000; ++i)
            names += "<n" + std::to_string(round) + "x" + std::to_string(i) + "/>";
        EXPECT_EQ(AnswerDocument::parse(names + "</Response>").dataServerCode(), 1);
    }
    EXPECT_EQ(AnswerDocument::parse(good).dataServerCode(), 1);
}
