/*
 * Checks how a line of command text becomes a name with words, and how date text becomes epoch
 * seconds in the process time zone. A bad command line yields a result that carries an error
 * string, and the accessors give empty text or no value for a word that is absent or no number.
 * The time cases change TZ, which the whole process shares, and unset it at the end.
 */
#include "platform/host/CommandLine.h"
#include "platform/host/LocalDateTime.h"

#include "platform/base/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>

using platform::host::CommandLine;
using platform::host::LocalDateTime;

TEST(CommandLine, SplitsWordsAndKeepsQuotedTextWhole)
{
    auto line = CommandLine::parse("  pick-contact \"王 小明\" 13800138000  ");
    ASSERT_TRUE(line.error().empty());
    EXPECT_EQ(line.name(), "pick-contact");
    ASSERT_EQ(line.count(), 2u);
    EXPECT_EQ(line.word(0), "王 小明");
    EXPECT_EQ(line.word(1), "13800138000");
    // The name is not counted among the words, so 0 and 1 are the valid indexes here and 7 reads
    // as empty text.
    EXPECT_EQ(line.word(7), "");
}

TEST(CommandLine, RestOfLineIsRawTextOrOneDecodedQuotedWord)
{
    EXPECT_EQ(CommandLine::parse("type 你好 世界 ").restFrom(0), "你好 世界");
    EXPECT_EQ(CommandLine::parse("type \"  a\\\"b\\n\"").restFrom(0), "  a\"b\n");
    EXPECT_EQ(CommandLine::parse("event push {\"aps\": {\"alert\": \"hi\"}}").restFrom(1), "{\"aps\": {\"alert\": \"hi\"}}");
    EXPECT_EQ(CommandLine::parse("type").restFrom(0), "");
}

TEST(CommandLine, BlankLinesAndCommentsAreEmptyAndBadQuotesAreErrors)
{
    EXPECT_TRUE(CommandLine::parse("").isEmpty());
    EXPECT_TRUE(CommandLine::parse("   # a comment").isEmpty());
    // An empty quoted name is a command with no name, not a blank line.
    EXPECT_FALSE(CommandLine::parse("\"\"").isEmpty());
    EXPECT_FALSE(CommandLine::parse("\"\" tap 1 2").isEmpty());
    auto unclosed = CommandLine::parse("type \"abc");
    EXPECT_FALSE(unclosed.isEmpty());
    EXPECT_NE(unclosed.error().find("unclosed"), std::string::npos);
    EXPECT_FALSE(CommandLine::parse("type \"bad \\x\"").error().empty());
}

TEST(CommandLine, NumbersMustBeWholeWords)
{
    auto line = CommandLine::parse("tap 12.5 7 7x -3 inf");
    EXPECT_EQ(line.number(0), 12.5);
    EXPECT_EQ(line.integer(1), 7);
    EXPECT_FALSE(line.number(2));
    EXPECT_EQ(line.integer(3), -3);
    EXPECT_FALSE(line.number(4));
    // 12.5 is a number but no integer: it is refused rather than cut to 12.
    EXPECT_FALSE(line.integer(0));
    EXPECT_FALSE(line.number(9));
}

TEST(LocalDateTime, ReadsLocalTimeInTheProcessTimeZone)
{
    setenv("TZ", "Asia/Shanghai", 1);
    // 08:00 in Shanghai, at UTC+8, is midnight UTC. Local midnight is therefore 28800 s less, and
    // 08:00 under TZ=UTC is 28800 s more.
    EXPECT_EQ(LocalDateTime::parse("2011-06-10T08:00"), 1307664000.0);
    EXPECT_EQ(LocalDateTime::parse("2011-06-10 08:00:30"), 1307664030.0);
    EXPECT_EQ(LocalDateTime::parse("2011-06-10"), 1307635200.0);
    EXPECT_EQ(LocalDateTime::parse("2011-06-10", "08:00"), 1307664000.0);
    setenv("TZ", "UTC", 1);
    EXPECT_EQ(LocalDateTime::parse("2011-06-10T08:00"), 1307692800.0);
    unsetenv("TZ");
}

TEST(LocalDateTime, RejectsImpossibleOrMalformedMoments)
{
    // Nothing rolls over: 24:00 does not become the next day, nor 29 February 2011 the first of
    // March.
    for (const char* text : { "2011-02-29", "2012-13-01", "2011-06-10T24:00", "2011-06-10T08:60", "2011-6-10",
             "2011-06-10T08", "2011-06-10X08:00", "2011-06-10T08:00 ", "", "tomorrow" })
        EXPECT_FALSE(LocalDateTime::parse(text)) << text;
    EXPECT_TRUE(LocalDateTime::parse("2012-02-29"));
}
