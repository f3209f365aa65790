/*
 * Checks that the pieces one night is stored in are shown as a single period, and that an edit of
 * that period goes back to the same records. NightJoin::join puts pieces of neighbouring days
 * together for display, and RecordDraft::operations splits the edited draft again, using up the
 * record ids it was given. The helpers turn joined periods into plain values for comparing and
 * printing.
 */
#include "app/model/records/NightJoin.h"
#include "app/model/records/RecordDraft.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using Piece = NightJoin::Piece;

// A flat form of a joined period. The defaulted comparison covers the ids, both ends and the
// minutes, and GoogleTest prints a mismatch through the stream operator.
struct Joined {
    std::vector<std::int64_t> ids;
    std::string start;
    std::string end;
    int minutes;
    friend bool operator==(const Joined&, const Joined&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Joined& j)
    {
        out << "{";
        for (auto id : j.ids)
            out << id << " ";
        return out << j.start << " - " << j.end << " " << j.minutes << "}";
    }
};

std::string text(const DateFields& d)
{
    char out[32];
    // The year is left out, as the cases all lie in January 2027.
    std::snprintf(out, sizeof out, "%02d-%02d %02d:%02d", d.month, d.day, d.hour, d.minute);
    return out;
}

std::vector<Joined> joined(const std::vector<Piece>& pieces)
{
    // Keeps the order join returns, so the expected lists check that order too.
    std::vector<Joined> out;
    for (const auto& period : NightJoin::join(pieces))
        out.push_back({ period.ids, text(period.start), text(period.end), period.minutes() });
    return out;
}

class NightJoinRule : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TZ", "CST-8", 1);
        tzset();
    }
};

TEST_F(NightJoinRule, PiecesOfOnePeriodReadAsOneWithTheirTrueLength)
{
    struct Case {
        const char* what;
        std::vector<Piece> pieces;
        std::vector<Joined> expected;
    };
    const DateFields d1 { 2027, 1, 3, 0, 0 }, d2 { 2027, 1, 4, 0, 0 }, d3 { 2027, 1, 5, 0, 0 }, d4 { 2027, 1, 6, 0, 0 };
    // A piece ending at 23:59 joins one starting at 00:00 on the very next day, and the minute
    // between them is counted: 22:10 to 06:55 is 110 + 415 = 525. A head left alone ends at 23:59
    // as stored, so 21:30 gives 149, not 150. A tail is used once, by the earlier of two heads.
    const Case cases[] = {
        { "a night over midnight", { { 1, d1, "22:10", "23:59" }, { 2, d2, "00:00", "06:55" } }, { { { 1, 2 }, "01-03 22:10", "01-04 06:55", 525 } } },
        { "pieces in any order", { { 2, d2, "00:00", "06:55" }, { 1, d1, "22:10", "23:59" } }, { { { 1, 2 }, "01-03 22:10", "01-04 06:55", 525 } } },
        { "whole days between", { { 1, d1, "22:00", "23:59" }, { 3, d3, "00:00", "23:59" }, { 2, d2, "00:00", "23:59" }, { 4, d4, "00:00", "05:00" } },
            { { { 1, 2, 3, 4 }, "01-03 22:00", "01-06 05:00", 55 * 60 } } },
        { "a sleep that starts at midnight stands alone", { { 5, d2, "00:00", "02:00" } }, { { { 5 }, "01-04 00:00", "01-04 02:00", 120 } } },
        { "a head whose tail was deleted", { { 1, d1, "21:30", "23:59" } }, { { { 1 }, "01-03 21:30", "01-03 23:59", 149 } } },
        { "a tail whose head was deleted", { { 2, d2, "00:00", "06:55" } }, { { { 2 }, "01-04 00:00", "01-04 06:55", 415 } } },
        { "two sleeps that touch on one day stay two", { { 1, d1, "20:00", "21:00" }, { 2, d1, "21:00", "22:00" } },
            { { { 1 }, "01-03 20:00", "01-03 21:00", 60 }, { { 2 }, "01-03 21:00", "01-03 22:00", 60 } } },
        { "a head and a midnight start two days later", { { 1, d1, "22:00", "23:59" }, { 2, d3, "00:00", "01:00" } },
            { { { 1 }, "01-03 22:00", "01-03 23:59", 119 }, { { 2 }, "01-05 00:00", "01-05 01:00", 60 } } },
        { "two heads, one tail: the first head takes it", { { 1, d1, "22:00", "23:59" }, { 2, d1, "23:00", "23:59" }, { 3, d2, "00:00", "03:00" } },
            { { { 1, 3 }, "01-03 22:00", "01-04 03:00", 300 }, { { 2 }, "01-03 23:00", "01-03 23:59", 59 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(joined(c.pieces), c.expected);
    }
}

// Editing a night shown as one writes its new pieces over the old ones and deletes the rest.
TEST_F(NightJoinRule, AnEditOfAJoinedNightRewritesEveryPiece)
{
    using Op = PeriodSplit::Operation;
    // The night was opened from the list of 4 January, where its piece is record 2; record 1 is
    // its other piece, on 3 January.
    RecordDraft draft { RecordKind::Sleeping, { 2027, 1, 3, 22, 10 }, { 2027, 1, 4, 7, 30 }, { { "Content", "" } }, 2, { 2027, 1, 4, 0, 0 }, { 1 } };
    auto ops = draft.operations();
    // Two days need two pieces and two records are at hand, so both are updated: nothing is added
    // or deleted, and each day keeps its record.
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].kind, Op::Update);
    EXPECT_EQ(ops[0].recordId, 1);
    EXPECT_EQ(ops[0].fields.at("EndTime"), "23:59");
    EXPECT_EQ(ops[1].kind, Op::Update);
    EXPECT_EQ(ops[1].recordId, 2);
    EXPECT_EQ(ops[1].fields.at("EndTime"), "07:30");

    // Shortened to one day: the piece left over goes.
    draft.start = { 2027, 1, 4, 1, 0 };
    // The period now lies on 4 January alone. Its one piece goes to record 2, the record of the
    // shown day, which leaves record 1 without a piece.
    ops = draft.operations();
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].kind, Op::Update);
    EXPECT_EQ(ops[0].recordId, 2);
    // Compared as a whole, so the deletion must carry the record id and no fields.
    EXPECT_EQ(ops[1], (Op { Op::Delete, {}, 1 }));
}

}
