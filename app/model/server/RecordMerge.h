#pragma once

#include "app/model/server/RecordChanges.h"
#include "app/model/server/RecordsAnswerReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Stores what a read of the account's records brought, in one transaction with the read's
// marker, and tells the screens what changed (RecordChanges, posted on the calling thread,
// the main thread). Per record the later change wins:
//
// - From a server that answers what changed since a marker, every record carries the time of
//   its last change (Changed) and its key: the server's copy replaces the device's row when
//   its change is not older than the row's, so a change made here and not yet sent, which is
//   later, stays and goes to the server; a deletion is a change like any other.
// - From a server that answers every live record and nothing more, a row whose latest change
//   the server has taken (flag 1) takes the server's copy, and one the answer lacks was deleted
//   on the server; a row not yet sent keeps its change, which reaches the server later and so
//   is the later one there. When rows were marked sent while the read was under way, the
//   answer may predate them: then only records new to the device are stored, and the rest
//   waits for the next read.
//
// A record whose id a record added here (and not yet taken by the server) holds as well is
// another record: the local one moves to an id above every id, and both are kept.
//
// The check-up profile and the wish list follow the same rule, by the time of their last change
// (SyncSchema's stamps): the server's copy replaces the device's unless the device's is later
// (or, from a server that keeps no time, not yet sent). A copy that is empty throughout never
// replaces the device's: nothing is blanked.
class RecordMerge {
public:
    // The check-up profile or the wish list as the server holds it.
    struct SingleRow {
        // BodyCheck: its ten columns; WishList: UserID, NickName, then its seven lists.
        std::vector<std::string> values;
        // When it last changed, from a server that keeps that.
        std::optional<std::int64_t> changed;
    };
    struct Read {
        std::vector<RecordsAnswerReader::Record> records;
        std::optional<std::string> marker;
        std::optional<SingleRow> checkup;
        std::optional<SingleRow> wishList;
    };
    struct Outcome {
        bool stored = false;
        RecordChanges changes;
    };

    // `marksWhenAsked`: RecordPlacement::marks() when the read was sent.
    static Outcome apply(const std::string& userId, const Read& read, std::uint64_t marksWhenAsked);
};
