/*
 * Holds FlatAnswer::read to two promises, with AnswerDocument as the reference. For the plainest
 * answers it must succeed, and its children must equal what the full parse finds under /Response.
 * For other texts it must return nothing, which leaves them to the parse. The first test runs each
 * text through both readers and compares them name by name; the second checks refusals only.
 * Teaching the reader a further form means moving its text from the second list to the first,
 * where the comparison covers it.
 */
#include "app/model/server/AnswerDocument.h"
#include "app/model/server/FlatAnswer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// What the whole parse reads for a child of Response: its first value, none without one.
std::optional<std::string> parsedChild(const AnswerDocument& document, const std::string& name)
{
    const auto values = document.values("/Response/" + name);
    // A present but empty element gives an optional holding empty text, not nullopt: for
    // <Result></Result><Result>1</Result> the first value is "" and the later 1 does not count.
    return values.empty() ? std::nullopt : std::optional<std::string>(values.front());
}

std::optional<std::string> flatChild(const FlatAnswer& answer, std::string_view name)
{
    const auto text = answer.child(name);
    // Copies the text so that both helpers return the same type, and keeps an absent child apart
    // from an empty one.
    return text ? std::optional<std::string>(std::string(*text)) : std::nullopt;
}

}

TEST(FlatAnswer, ReadsWhatTheParseReadsFromThePlainestAnswers)
{
    const char* const answers[] = {
        R"(<?xml version="1.0" encoding="UTF-8"?><Response><Result>1</Result></Response>)",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Response>\n  <Result>1</Result>\n  <RecordID>42</RecordID>\n</Response>\n",
        R"(<?xml version="1.0"?><Response><RecordID>-5</RecordID><Result>2</Result></Response>)",
        "<Response><Result> 1 </Result></Response>",
        "\r\n <Response><Result>0</Result></Response>",
        "<Response><Result></Result><Result>1</Result><RecordID>x.1</RecordID><RecordID>7</RecordID></Response>",
        "<Response><User_ID.2-a>a@b.cn</User_ID.2-a><Result>1abc</Result></Response>",
        "<Response><Other>x</Other></Response>",
        "<Response></Response>",
    };
    for (const char* text : answers) {
        const auto flat = FlatAnswer::read(text);
        // An assertion that ends the test, because flat is dereferenced below and that is
        // undefined on an empty optional.
        ASSERT_TRUE(flat) << text;
        const AnswerDocument document = AnswerDocument::parse(std::string_view(text));
        ASSERT_TRUE(document.isValid()) << text;
        // Each text is asked for all four names, so a name it lacks must be absent in both readers
        // too. Missing occurs in none of the texts.
        for (const char* name : { "Result", "RecordID", "Other", "Missing" })
            EXPECT_EQ(flatChild(*flat, name), parsedChild(document, name)) << text << " / " << name;
    }
}

TEST(FlatAnswer, LeavesEverythingElseToTheParse)
{
    const char* const answers[] = {
        "",
        "1",
        "<!DOCTYPE html><html><body><h1>Bad Gateway</h1></body></html>",
        // Cut, or followed by more.
        "<Response><Result>1</Result>",
        "<Response><Result>1</Res",
        "<Response><Result>1</Result></Response>junk",
        "<Response><Result>1</Result></Response><Response></Response>",
        // Markup the reader does not take apart.
        "<Response><Result>&#49;</Result></Response>",
        "<Response><Result>&amp;</Result></Response>",
        "<Response><Result><![CDATA[1]]></Result></Response>",
        "<Response><!-- note --><Result>1</Result></Response>",
        "<Response><?pi?><Result>1</Result></Response>",
        "<Response code=\"1\"><Result>1</Result></Response>",
        "<Response><Result code=\"1\">1</Result></Response>",
        "<Response><Result/></Response>",
        "<Response/>",
        "<Response><Data><Result>1</Result></Data></Response>",
        "<Response><Result>1</Result ></Response>",
        "<Response><Result>1</Result</Response>",
        "<Response><Result>1</Response>",
        "<Response><Result>1</Result><Other>x</Other</Response>",
        "<Response><Result>1</Resulta></Response>",
        "<Response><Result>1</Other></Response>",
        "<Response><x:Result>1</x:Result></Response>",
        "<x:Response><Result>1</Result></x:Response>",
        "<result code=\"1\"/>",
        // Text the parse would change or check: line ends, bytes beyond ASCII, a lone '>'.
        "<Response><Result>1\r\n</Result></Response>",
        "<Response><Result>1\n</Result></Response>",
        "<Response><Content>\xE5\xAE\x9D</Content><Result>1</Result></Response>",
        "<Response><Content>\xB1\xA6</Content><Result>1</Result></Response>",
        "<Response><Content>a>b</Content><Result>1</Result></Response>",
        // Prologs other than the data server's.
        "\xEF\xBB\xBF<Response><Result>1</Result></Response>",
        " <?xml version=\"1.0\"?><Response><Result>1</Result></Response>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Response><Result>1</Result></Response>",
        "<?xml version='1.0'?><Response><Result>1</Result></Response>",
        "<!DOCTYPE Response><Response><Result>1</Result></Response>",
    };
    for (const char* text : answers)
        EXPECT_FALSE(FlatAnswer::read(text)) << text;
    // A long answer goes to the parse, whose limits on names and texts are its own.
    EXPECT_FALSE(FlatAnswer::read("<Response><Result>1</Result><Content>" + std::string(std::size_t(1) << 20, 'a') + "</Content></Response>"));
    // A NUL after the root is no white space.
    EXPECT_FALSE(FlatAnswer::read(std::string_view("<Response><Result>1</Result></Response>\0", 40)));
}
