/*
 * Looks up a finished set of record changes by linear search and hands it to the default
 * notification center.
 */
#include "app/model/server/RecordChanges.h"

#include "platform/base/NotificationCenter.h"

bool RecordChanges::touchesKind(int storeCode) const
{
    for (const auto& day : days)
        if (day.first == storeCode)
            return true;
    for (const Move& move : moves)
        if (move.storeCode == storeCode)
            return true;
    return false;
}

std::int64_t RecordChanges::follow(int storeCode, std::int64_t id) const
{
    // One pass is enough because moves stand in order: after 5 to 9 and 9 to 12, id 5 gives 12.
    for (const Move& move : moves)
        if (move.storeCode == storeCode && move.from == id)
            id = move.to;
    return id;
}

void RecordChanges::post() const
{
    if (!empty())
        platform::NotificationCenter::defaultCenter().post(notificationName, *this);
}
