#include "app/model/records/RecordDraft.h"

#include "platform/base/Calendar.h"

namespace calendar = platform::calendar;

bool RecordDraft::isPeriod() const
{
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
        return PeriodSplit::split({ start, end, fields }, shownDay, edited);
    Fields row = fields;
    row["Date"] = calendar::dayText(start);
    row["Time"] = calendar::timeText(start);
    if (edited)
        return { { Operation::Update, row, *edited } };
    return { { Operation::Add, row, 0 } };
}
