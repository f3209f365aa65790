#pragma once

#include "app/model/core/DateFields.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the pregnancy calendar shows: twelve pages, each with a title and a text cut from the
// bundle's two text files at every "$", and the page a day count of the pregnancy falls on.
// A file with fewer pieces leaves the pages without one empty.
class CalendarPages {
public:
    static constexpr int pageCount = 12;
    // The day from which the day count is measured when no usable due date or birthday is
    // stored; every day after it opens the last page.
    static constexpr const char* referenceDay = "2008-1-1";
    static constexpr int pregnancyDays = 280;

    CalendarPages() = default;
    CalendarPages(std::string_view titles, std::string_view texts);
    // The two files "Wiki_baby_Title.txt" and "Wiki_baby_Contents.txt" of the bundle; a file
    // that cannot be read gives no pieces.
    static CalendarPages fromBundle();

    // Pieces in file order; every "$" ends one.
    static std::vector<std::string> pieces(std::string_view text);

    // Page 1-12; the empty text for a page without a piece.
    const std::string& title(int page) const { return entry(m_titles, page); }
    const std::string& text(int page) const { return entry(m_texts, page); }

    // The page of the day count `d` (280 less the days still to go).
    static int pageForDayCount(int d);
    // The opening page on `today` for the stored due date or birthday `day` (read with one or
    // two digits for month and day); a text that is no real day counts from the reference day.
    static int openingPage(const std::string& day, const DateFields& today);

private:
    static const std::string& entry(const std::vector<std::string>& list, int page);

    std::vector<std::string> m_titles;
    std::vector<std::string> m_texts;
};
