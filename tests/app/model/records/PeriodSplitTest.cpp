/*
 * Checks how a period with a start and an end becomes store operations, one piece per calendar
 * day. The table runs PeriodSplit::split for new and edited records and compares the operations in
 * exact order: a deletion if there is one, the first day, the last day, then the days between. The
 * described helper reduces operations to the compared parts; the other tests look at the remaining
 * fields and at long periods.
 */
#include "app/model/records/PeriodSplit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

using Op = PeriodSplit::Operation;

// The time defaults to midnight, so a shown day can be written as a date alone.
DateFields at(int y, int mo, int d, int h = 0, int mi = 0)
{
    return { y, mo, d, h, mi };
}

// One expected operation: kind, day, start, end (and the record of Update and Delete).
struct Expected {
    Op::Kind kind;
    std::string day;
    std::string start;
    std::string end;
    // An added piece has no record yet and is expected to carry 0.
    std::int64_t record = 0;
};

std::vector<Expected> described(const std::vector<Op>& ops)
{
    std::vector<Expected> out;
    for (const Op& op : ops) {
        // Looks a field up without throwing, because a deletion has no fields; its day and times
        // then come out as empty texts.
        auto get = [&op](const char* key) {
            auto it = op.fields.find(key);
            return it == op.fields.end() ? std::string() : it->second;
        };
        out.push_back({ op.kind, get("Date"), get("StartTime"), get("EndTime"), op.recordId });
    }
    return out;
}

// In the same namespace as Expected, so that GoogleTest finds it when it compares the vectors, as
// it finds the stream operator below when it prints them.
bool operator==(const Expected& a, const Expected& b)
{
    return a.kind == b.kind && a.day == b.day && a.start == b.start && a.end == b.end && a.record == b.record;
}

// The kind prints as its number.
std::ostream& operator<<(std::ostream& out, const Expected& e)
{
    return out << "{" << e.kind << " " << e.day << " " << e.start << "-" << e.end << " #" << e.record << "}";
}

class PeriodSplitTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Sets a zone eight hours ahead of UTC without daylight saving, so day steps do not depend
        // on the machine.
        setenv("TZ", "CST-8", 1);
        tzset();
    }
};

TEST_F(PeriodSplitTable, NewAndEditedPeriodsBecomeOnePiecePerDayWithNoDayDropped)
{
    const auto A = Op::Add;
    const auto U = Op::Update;
    const auto D = Op::Delete;
    // The first of several days ends at 23:59 and the later ones start at 00:00. A last day that
    // would run from 00:00 to 00:00 is left out, while equal ends within one day keep their piece.
    // An end before the start gives no operations at all.
    const struct {
        const char* name;
        DateFields start;
        DateFields end;
        // The day whose list is open. If it is the first or last day of the new period and has a
        // piece there, that piece updates the edited record. Otherwise the record is deleted and
        // the pieces are all added, even when the shown day is one of the days between.
        DateFields shown;
        // Empty for a new period, which then consists of additions only.
        std::optional<std::int64_t> edited;
        std::vector<Expected> ops;
    } cases[] = {
        { "same day", at(2011, 6, 10, 10), at(2011, 6, 10, 11, 30), at(2011, 6, 10), {}, { { A, "2011-06-10", "10:00", "11:30" } } },
        { "across midnight", at(2011, 6, 10, 21, 30), at(2011, 6, 11, 6, 15), at(2011, 6, 10), {},
            { { A, "2011-06-10", "21:30", "23:59" }, { A, "2011-06-11", "00:00", "06:15" } } },
        // The middle day is written although the shown day is one end.
        { "three days from the shown day", at(2011, 6, 10, 22), at(2011, 6, 12, 5), at(2011, 6, 10), {},
            { { A, "2011-06-10", "22:00", "23:59" }, { A, "2011-06-12", "00:00", "05:00" }, { A, "2011-06-11", "00:00", "23:59" } } },
        { "ends away from the shown day", at(2011, 6, 8, 22), at(2011, 6, 12, 5), at(2011, 6, 10), {},
            { { A, "2011-06-08", "22:00", "23:59" }, { A, "2011-06-12", "00:00", "05:00" }, { A, "2011-06-09", "00:00", "23:59" },
                { A, "2011-06-10", "00:00", "23:59" }, { A, "2011-06-11", "00:00", "23:59" } } },
        { "leap day", at(2012, 2, 28, 22), at(2012, 3, 1, 1), at(2012, 2, 28), {},
            { { A, "2012-02-28", "22:00", "23:59" }, { A, "2012-03-01", "00:00", "01:00" }, { A, "2012-02-29", "00:00", "23:59" } } },
        { "new year in two years", at(2011, 12, 31, 22), at(2012, 1, 1, 6), at(2011, 12, 31), {},
            { { A, "2011-12-31", "22:00", "23:59" }, { A, "2012-01-01", "00:00", "06:00" } } },
        { "a tail ending at midnight has no piece", at(2011, 6, 10, 22), at(2011, 6, 11, 0, 0), at(2011, 6, 10), {},
            { { A, "2011-06-10", "22:00", "23:59" } } },
        { "refused: end before start", at(2011, 1, 5, 23), at(2011, 1, 5, 22, 45), at(2011, 1, 5), {}, {} },
        { "equal ends", at(2011, 1, 5, 23), at(2011, 1, 5, 23), at(2011, 1, 5), {}, { { A, "2011-01-05", "23:00", "23:00" } } },

        { "edit on its day", at(2011, 6, 11, 1), at(2011, 6, 11, 6, 15), at(2011, 6, 11), 7, { { U, "2011-06-11", "01:00", "06:15", 7 } } },
        // Only the remark changed: 23:59 is kept as it is.
        { "edit keeps 23:59", at(2011, 6, 10, 21, 30), at(2011, 6, 10, 23, 59), at(2011, 6, 10), 7,
            { { U, "2011-06-10", "21:30", "23:59", 7 } } },
        { "edit starting on the shown day", at(2011, 6, 10, 22), at(2011, 6, 12, 5), at(2011, 6, 10), 7,
            { { U, "2011-06-10", "22:00", "23:59", 7 }, { A, "2011-06-12", "00:00", "05:00" },
                { A, "2011-06-11", "00:00", "23:59" } } },
        { "edit moved to start the day before", at(2011, 6, 10, 22), at(2011, 6, 11, 6, 15), at(2011, 6, 11), 7,
            { { A, "2011-06-10", "22:00", "23:59" }, { U, "2011-06-11", "00:00", "06:15", 7 } } },
        { "edit ending on the shown day two days on", at(2011, 6, 9, 22), at(2011, 6, 11, 6), at(2011, 6, 11), 7,
            { { A, "2011-06-09", "22:00", "23:59" }, { U, "2011-06-11", "00:00", "06:00", 7 }, { A, "2011-06-10", "00:00", "23:59" } } },
        { "edit moved off the shown day", at(2011, 6, 12, 1), at(2011, 6, 12, 2), at(2011, 6, 11), 7,
            { { D, "", "", "", 7 }, { A, "2011-06-12", "01:00", "02:00" } } },
        { "edit whose tail at midnight was the shown day's piece", at(2011, 6, 10, 22), at(2011, 6, 11, 0, 0), at(2011, 6, 11), 7,
            { { D, "", "", "", 7 }, { A, "2011-06-10", "22:00", "23:59" } } },
        { "edit spanning the shown day as a middle day", at(2011, 6, 9, 22), at(2011, 6, 11, 6), at(2011, 6, 10), 7,
            { { D, "", "", "", 7 }, { A, "2011-06-09", "22:00", "23:59" }, { A, "2011-06-11", "00:00", "06:00" }, { A, "2011-06-10", "00:00", "23:59" } } },
    };
    for (const auto& c : cases) {
        // The remark is needed for a real period but is not among the compared parts; the next
        // test checks it.
        const PeriodSplit::Period period { c.start, c.end, { { "Content", "c" } } };
        EXPECT_EQ(described(PeriodSplit::split(period, c.shown, c.edited)), c.ops) << c.name;
    }
}

TEST_F(PeriodSplitTable, EveryPieceCarriesTheRemarkAndTitle)
{
    const PeriodSplit::Period period { at(2011, 6, 10, 22), at(2011, 6, 12, 1), { { "Content", "好" }, { "Title", "散步" } } };
    const auto ops = PeriodSplit::split(period, at(2011, 6, 10), std::nullopt);
    // 10 June from 22:00, 12 June until 01:00 and the whole of 11 June.
    ASSERT_EQ(ops.size(), 3u);
    for (const Op& op : ops) {
        EXPECT_EQ(op.fields.at("Title"), "散步");
        EXPECT_EQ(op.fields.at("Content"), "好");
        // Date, StartTime and EndTime, plus the two fields given with the period. The count makes
        // sure that nothing else slips in.
        EXPECT_EQ(op.fields.size(), 5u);
    }
}

TEST_F(PeriodSplitTable, LongPeriodsWriteEveryDayOnce)
{
    // 5 January 22:00 to 6 February 01:00: the head, the tail and the 31 days between.
    const auto ops = PeriodSplit::split({ at(2011, 1, 5, 22), at(2011, 2, 6, 1), {} }, at(2011, 1, 20), std::nullopt);
    // 26 days from 6 to 31 January and 5 from 1 to 5 February make the 31 between; the first and
    // last day bring it to 33.
    ASSERT_EQ(ops.size(), 33u);
    // Index 0 is the first day and 1 the last, so the days between start at 2 and run in date
    // order to the end. The shown day, 20 January, gets no special place among them.
    EXPECT_EQ(ops[2].fields.at("Date"), "2011-01-06");
    EXPECT_EQ(ops.back().fields.at("Date"), "2011-02-05");
    // The two periods differ only in the year of their end, so comparing month and day alone would
    // give the same answer for both.
    EXPECT_TRUE(PeriodSplit::endsBeforeStart({ at(2011, 12, 31, 22), at(2011, 1, 1, 6), {} })) << "years are compared";
    EXPECT_FALSE(PeriodSplit::endsBeforeStart({ at(2011, 12, 31, 22), at(2012, 1, 1, 6), {} }));
}

}
