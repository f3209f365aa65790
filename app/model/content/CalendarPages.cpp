/*
 * Turns the two bundled texts into lists of pieces and works out which pregnancy page to open.
 * Lookups by page go through entry(), while openingPage() turns a stored day into a day count and
 * lets pageForDayCount() choose the page.
 */
#include "app/model/content/CalendarPages.h"

#include "platform/base/Calendar.h"
#include "platform/base/Paths.h"

#include <fstream>
#include <sstream>

namespace {

std::string readBundleText(const std::string& name)
{
    std::ifstream in(platform::Paths::bundleResource(name), std::ios::binary);
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}

CalendarPages::CalendarPages(std::string_view titles, std::string_view texts)
    : m_titles(pieces(titles))
    , m_texts(pieces(texts))
{
}

CalendarPages CalendarPages::fromBundle()
{
    return CalendarPages(readBundleText("Wiki_baby_Title.txt"), readBundleText("Wiki_baby_Contents.txt"));
}

std::vector<std::string> CalendarPages::pieces(std::string_view text)
{
    std::vector<std::string> out;
    if (text.empty())
        return out;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find('$', start);
        // A "$" at the end leaves one more, empty piece: "a$b$" gives "a", "b" and "".
        out.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return out;
        start = at + 1;
    }
}

const std::string& CalendarPages::entry(const std::vector<std::string>& list, int page)
{
    // Static because the result is a reference and must outlive the call.
    static const std::string none;
    if (page < 1 || page > static_cast<int>(list.size()))
        return none;
    return list[static_cast<std::size_t>(page - 1)];
}

int CalendarPages::pageForDayCount(int d)
{
    // The last day count of each page but the last.
    static constexpr int lastDay[] = { 7, 21, 30, 61, 70, 100, 131, 161, 191, 222, 252 };
    // The bounds are inclusive: 21 gives page 2, 22 gives page 3, and 253 or more falls through to
    // page 12.
    int page = 1;
    for (int last : lastDay) {
        if (d <= last)
            return page;
        ++page;
    }
    return pageCount;
}

int CalendarPages::openingPage(const std::string& day, const DateFields& today)
{
    std::optional<DateFields> target = platform::calendar::parseLenientDay(day);
    if (!target)
        target = platform::calendar::parseLenientDay(referenceDay);
    // A due date 100 days ahead gives 280 - 100 = 180, which is page 9.
    return pageForDayCount(pregnancyDays - platform::calendar::daysBetween(today, *target));
}
