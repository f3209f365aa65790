#pragma once

#include "app/model/core/DateFields.h"
#include "app/model/records/PeriodSplit.h"
#include "app/model/records/RecordKind.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// One record as an editor hands it to the record store: its kind, its start and end as
// date-times, and its own fields. No date or time travels as text between the two; the texts
// of the tables ("yyyy-MM-dd", "HH:mm") are made only from here.
struct RecordDraft {
    using Fields = std::map<std::string, std::string>;

    RecordKind kind = RecordKind::Feeding;
    // Day and time of the record; a kind with one time of day has its end equal to its start.
    DateFields start;
    DateFields end;
    // The kind's own columns by name (Volume, FoodType, Height, Weight, Color, Title) and
    // Content. Date, Time, StartTime and EndTime come from start and end, never from here.
    Fields fields;
    // The record this draft replaces; none for a new one.
    std::optional<std::int64_t> edited;
    // The day of the list it was saved from: of an edited period, the piece of its first or
    // last day that falls on this day keeps the edited record.
    DateFields shownDay;
    // The other pieces of the edited period when a list showed its days as one (NightJoin):
    // the save writes the new pieces over them and deletes those left over, all in one go.
    std::vector<std::int64_t> joined;

    // Whether this kind has a start and an end (sleep, other entries) and is split by day.
    bool isPeriod() const;
    // Whether the end lies before the start (full date-times compared): such a draft is refused.
    bool endsBeforeStart() const;
    // The store operations of the save, in the order to run them: one add or edit for a kind
    // with one time of day; for a period one piece per calendar day, with the deletion an edit
    // implies. None for a refused draft.
    std::vector<PeriodSplit::Operation> operations() const;

private:
    std::vector<PeriodSplit::Operation> overJoined(std::vector<PeriodSplit::Operation> operations) const;
};
