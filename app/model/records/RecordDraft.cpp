/*
 * Turns one edited record into store operations: a kind with a single time becomes one add or
 * update, a period goes through PeriodSplit and then has its pieces matched against the joined
 * rows.
 */
#include "app/model/records/RecordDraft.h"

#include "platform/base/Calendar.h"

namespace calendar = platform::calendar;

std::vector<PeriodSplit::Operation> RecordDraft::overJoined(std::vector<PeriodSplit::Operation> operations) const
{
    using Operation = PeriodSplit::Operation;
    // New pieces take the places of the other old ones in turn; the rest of those go.
    std::size_t reused = 0;
    // With joined 8 and 9, an update of 7 and one add, the add becomes an update of 8, and 9 is
    // deleted below.
    for (Operation& operation : operations)
        if (operation.kind == Operation::Add && reused < joined.size())
            operation = { Operation::Update, operation.fields, joined[reused++] };
    for (; reused < joined.size(); ++reused)
        operations.push_back({ Operation::Delete, {}, joined[reused] });
    return operations;
}

bool RecordDraft::isPeriod() const
{
    // A period is recognised by its two day columns, start and end; other kinds take the
    // single-row path.
    return RecordKinds::of(kind).dayColumns.size() == 2;
}

bool RecordDraft::endsBeforeStart() const
{
    return isPeriod() && PeriodSplit::endsBeforeStart({ start, end, {} });
}

std::vector<PeriodSplit::Operation> RecordDraft::operations() const
{
    using Operation = PeriodSplit::Operation;
    if (isPeriod())
        return overJoined(PeriodSplit::split({ start, end, fields }, shownDay, edited));
    Fields row = fields;
    row["Date"] = calendar::dayText(start);
    row["Time"] = calendar::timeText(start);
    if (edited)
        return { { Operation::Update, row, *edited } };
    return { { Operation::Add, row, 0 } };
}
