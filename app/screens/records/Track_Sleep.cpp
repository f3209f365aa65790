/*
 * Lists the sleeps of a day and shows a sleep stored in several daily pieces as one. arrange
 * gathers the day's rows and those of neighbouring days that may belong to them, lets NightJoin
 * join the pieces, and writes the joined ends into the row that stays. rowItems depends on this
 * step: a row with its period set is shown by that period, any other by its own two times.
 */
#include "app/screens/records/Track_Sleep.h"

#include "app/model/records/NightJoin.h"
#include "app/model/records/RecordTime.h"
#include "app/screens/records/Track_SleepSubview.h"

#include "platform/base/Calendar.h"

#include <algorithm>

std::shared_ptr<Track_Sleep> Track_Sleep::create()
{
    return std::shared_ptr<Track_Sleep>(new Track_Sleep());
}

Track_Sleep::Track_Sleep()
    : RecordDayList(RecordScreenKind::of(RecordKind::Sleeping))
{
}

std::shared_ptr<RecordEditor> Track_Sleep::makeEditor() const
{
    return Track_SleepSubview::create();
}

namespace {

NightJoin::Piece pieceOf(const RecordDayList::Row& row, const DateFields& day)
{
    // The day is passed in because the start and end values are read here as times alone, and
    // pieces from different days go into one list.
    return { row.id, day, row.value("StartTime"), row.value("EndTime") };
}

}

std::vector<RecordDayList::Row> Track_Sleep::arrange(std::vector<Row> sorted) const
{
    namespace calendar = platform::calendar;
    const DateFields shown = shownDay();
    std::vector<NightJoin::Piece> pieces;
    for (const Row& row : sorted)
        pieces.push_back(pieceOf(row, shown));
    // The days before and after, as far as a period may go on: back while a day begins at
    // 00:00, forward while one ends at 23:59.
    for (int direction : { -1, 1 }) {
        // One row of the shown day touching midnight on this side is enough to look further;
        // without one, no neighbouring day is read.
        bool goesOn = std::any_of(sorted.begin(), sorted.end(), [direction](const Row& r) {
            return direction < 0 ? NightJoin::startsAtMidnight(r.value("StartTime")) : NightJoin::endsAtMidnight(r.value("EndTime"));
        });
        for (int step = 1; goesOn && step <= NightJoin::maxDays; ++step) {
            const DateFields day = calendar::addDays(shown, direction * step);
            // The search goes past a neighbouring day only if one of its rows fills it from 00:00
            // to 23:59. For a sleep from 22:00 to 23:59 and on from 00:00 to 06:00, seen on the
            // second day, the day before is read and the search stops there. maxDays limits the
            // steps in each direction.
            goesOn = false;
            for (const Row& row : readDay(calendar::dayText(day))) {
                pieces.push_back(pieceOf(row, day));
                goesOn = goesOn || (NightJoin::startsAtMidnight(row.value("StartTime")) && NightJoin::endsAtMidnight(row.value("EndTime")));
            }
        }
    }
    const std::vector<NightJoin::Period> periods = NightJoin::join(pieces);
    std::vector<Row> out;
    std::vector<const NightJoin::Period*> shownPeriods;
    for (Row& row : sorted) {
        // Rows and periods are matched by record id, so neighbouring rows serve the joining but
        // never become rows of this day.
        auto period = std::find_if(periods.begin(), periods.end(), [&row](const NightJoin::Period& p) {
            return std::find(p.ids.begin(), p.ids.end(), row.id) != p.ids.end();
        });
        if (period == periods.end() || !period->joined()) {
            out.push_back(std::move(row));
            continue;
        }
        // One row for a period, in the place of its first piece on this day.
        if (std::find(shownPeriods.begin(), shownPeriods.end(), &*period) != shownPeriods.end())
            continue;
        // The addresses identify periods already listed; they stay valid because periods is not
        // changed after the join.
        shownPeriods.push_back(&*period);
        // The period is copied into the row, since the local list ends with this method.
        row.period = *period;
        row.setValue("StartTime", calendar::timeText(period->start));
        row.setValue("EndTime", calendar::timeText(period->end));
        out.push_back(std::move(row));
    }
    return out;
}

std::vector<RecordDayList::RowItem> Track_Sleep::rowItems(const Row& row) const
{
    const std::string start = row.value("StartTime");
    const std::string end = row.value("EndTime");
    // A night over days: both ends with an en dash, and its whole length.
    const std::string period = row.period ? start + " – " + end : start + " - " + end;
    // Two clock times cannot tell how many days lie between them: 22:00 to 06:00 two days later is
    // 32 hours, not 8. A joined row therefore takes its length from the period.
    const std::string length = row.period ? RecordTime::minutesText(row.period->minutes()) : RecordTime::lengthText(start, end);
    return {
        { { 33, 8, 120, 18 }, period, {}, 12, true, platform::TextAlignment::Left },
        { { 155, 8, 80, 18 }, length, {}, 12, true, platform::TextAlignment::Center, platform::Color::rgb(0, 0.6, 1) },
        { { 10, 34, 250, 18 }, row.value("Content"), {}, 13, true, platform::TextAlignment::Left },
    };
}
