/*
 * Thin adapters that hand stored time texts and a last day to the shared record figures.
 */
#include "app/model/records/WeekSummary.h"

#include "app/model/records/RecordRange.h"
#include "app/model/records/RecordTime.h"

int WeekSummary::periodMinutes(const std::string& start, const std::string& end)
{
    return RecordFigures::sleepMinutes(RecordTime::parseTime(start), RecordTime::parseTime(end));
}

std::vector<WeekSummary::Day> WeekSummary::read(const DateFields& lastDay)
{
    // Starting 6 days back makes the 7 days end on lastDay.
    return RecordFigures::ofDays(RecordRange::read(platform::calendar::addDays(lastDay, -(days - 1)), days));
}
