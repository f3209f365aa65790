/*
 * Checks that both calendar text files split into twelve pieces without blank ends, and that the
 * bundle holds the same bytes as the source folder.
 */
#include "tests/tools/PictureTestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

using velnor::test::bundlePath;
using velnor::test::sourcePath;

namespace {

std::string readFile(const std::filesystem::path& path)
{
    // A file that cannot be opened reads as an empty string, which then fails the piece count.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The calendar cuts each file at every "$" and shows the pieces as they are.
std::vector<std::string> pieces(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        auto at = text.find('$', start);
        // There is one piece more than there are separators: "a$b" gives "a" and "b", while "a$"
        // gives "a" and an empty piece.
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return out;
        start = at + 1;
    }
}

TEST(CalendarTexts, SplitIntoTwelveTitlesAndTwelveTexts)
{
    for (const char* name : {"Wiki_baby_Title.txt", "Wiki_baby_Contents.txt"}) {
        std::string text = readFile(sourcePath(std::string("resources/text/") + name));
        auto parts = pieces(text);
        // Twelve pieces mean eleven separators.
        ASSERT_EQ(parts.size(), 12u) << name << ": no trailing \"$\", one piece per page";
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const auto& part = parts[i];
            // front() and back() below need a piece that is not empty, so this check has to stop
            // the test.
            ASSERT_FALSE(part.empty()) << name << " piece " << i;
            // A line break or space at either end would show as a blank line on the page.
            EXPECT_EQ(std::string(" \t\r\n").find(part.front()), std::string::npos) << name << " piece " << i;
            EXPECT_EQ(std::string(" \t\r\n").find(part.back()), std::string::npos) << name << " piece " << i;
        }
        EXPECT_EQ(readFile(bundlePath(name)), text) << name << " is not copied into the bundle";
    }
}

}
