/*
 * Tests how a server answer in XML becomes a VideoList or is refused. Small helpers build the
 * answer from a result code and ready-made entries and hand its bytes to the parser. One test
 * follows which entries survive and how their fields stay together, the other which answers count
 * as a list at all.
 */
#include "app/model/tools/VideoList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::optional<VideoList> read(const std::string& answer)
{
    return VideoList::fromAnswer(std::vector<std::uint8_t>(answer.begin(), answer.end()));
}

std::string listAnswer(const std::string& code, const std::string& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><result code=\"" + code + "\" type=\"normal\"><videolist>" + entries
        + "</videolist></result>";
}

// The arguments carry their own tags, so passing "" leaves the child element out entirely, which
// differs from an element holding only blanks.
std::string entry(const std::string& title, const std::string& graphic, const std::string& mp4)
{
    return "<videoinfo><id>1</id>" + title + graphic + mp4 + "</videoinfo>";
}

}

TEST(VideoList, EachEntryIsReadByItsOwnChildrenAndTrimmed)
{
    // Of eight entries the first, fourth and eighth survive. The others lack a picture or a video,
    // have a blank title, or use a file or ftp address.
    auto list = read(listAnswer("1",
        entry("<title>\n  新生儿抚触入门 \r\n</title>", "<graphic> http://h/v1.jpg\n</graphic>", "<mp4>\thttp://h/v1.mp4 </mp4>")
            // No picture: left out, and the next entry keeps its own addresses.
            + entry("<title>没有图片</title>", "", "<mp4>http://h/v2.mp4</mp4>")
            + entry("<title>  </title>", "<graphic>http://h/v3.jpg</graphic>", "<mp4>http://h/v3.mp4</mp4>")
            + entry("<title>产后恢复操</title>", "<graphic>http://h/v4.jpg</graphic>", "<mp4>http://h/v4.mp4</mp4>")
            + entry("<title>no video</title>", "<graphic>http://h/v5.jpg</graphic>", "")
            // Videos nothing could play: left out too.
            + entry("<title>file</title>", "<graphic>http://h/v6.jpg</graphic>", "<mp4>file:///etc/passwd</mp4>")
            + entry("<title>ftp</title>", "<graphic>http://h/v7.jpg</graphic>", "<mp4>ftp://h/v7.mp4</mp4>")
            + entry("<title>https</title>", "<graphic>https://h/v8.jpg</graphic>", "<mp4>https://h/v8.mp4</mp4>")));
    ASSERT_TRUE(list);
    // The three arrays are parallel: index 1 must hold the title, picture and video of the same
    // entry. An entry dropped from one array but not from the others would shift all later rows.
    EXPECT_EQ(list->titleArray, (std::vector<std::string> { "新生儿抚触入门", "产后恢复操", "https" }));
    EXPECT_EQ(list->imgURLArray, (std::vector<std::string> { "http://h/v1.jpg", "http://h/v4.jpg", "https://h/v8.jpg" }));
    EXPECT_EQ(list->videoURLArray, (std::vector<std::string> { "http://h/v1.mp4", "http://h/v4.mp4", "https://h/v8.mp4" }));
}

TEST(VideoList, OnlyAParsedAnswerWithCodeOneIsAList)
{
    // A complete entry, so the refusals of codes 0 and 3 are due to the code and not to the
    // content.
    const std::string one = entry("<title>t</title>", "<graphic>http://h/a.jpg</graphic>", "<mp4>http://h/a.mp4</mp4>");
    struct Case {
        const char* what;
        std::string answer;
    };
    for (const Case& c : { Case { "refused", listAnswer("0", one) }, Case { "unknown code", listAnswer("3", one) },
             Case { "html page", "<html><body><h1>502 Bad Gateway</h1></body></html>" }, Case { "not xml", "garbage <<" },
             Case { "empty", "" } })
        EXPECT_FALSE(read(c.answer)) << c.what;

    // Code 1 without entries is a valid answer with nothing in it, distinct from the nullopt of a
    // refusal.
    auto empty = read(listAnswer("1", ""));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
}
