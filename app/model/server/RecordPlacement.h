#pragma once

#include "app/model/core/SqliteDatabase.h"
#include "app/model/records/RecordKind.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AnswerDocument;

// What becomes of an upload the server took: the row is marked sent while it still holds the
// state that was sent, and a new record that the server placed under another id (because
// another device's record holds this one) moves there first, on the main thread.
class RecordPlacement {
public:
    // A row's state as an upload read and sent it.
    struct SentState {
        std::int64_t recordId = 0;
        // The upload's columns: RecordID, UserID, Date, the kind's columns, Content, Action.
        std::vector<std::string> values;
        std::int64_t changed = 0;
        std::string key;
        bool known = true;
    };

    // The columns an upload reads and sends, in the table's order: RecordID, UserID, Date, the
    // kind's own columns, Content, Action.
    static std::vector<std::string> uploadColumns(const RecordKindInfo& kind);
    // Sets flag 1 (and Known 1) on a row still unsent that holds every sent value.
    static std::string markSentSql(const RecordKindInfo& kind);
    // Runs that statement for `state` on the row `atId`; false when it did not run. The
    // statement borrows the values of `state`: clear its bindings before `state` goes.
    static bool markSent(SqliteStatement& markSent, const SentState& state, std::int64_t atId);

    // The id an answer says the server keeps a new record under; none from a server that
    // places nothing (it keeps the record under the id sent).
    static std::optional<std::int64_t> placedAt(const AnswerDocument& answer);
    // The same from the text of the answer's RecordID.
    static std::optional<std::int64_t> placedAt(std::string_view recordIdText);
    // From an upload worker: moves the row to `serverId` and marks it, on the main thread.
    static void placeOnMainThread(const RecordKindInfo& kind, const SentState& state, std::int64_t serverId);
    // The same on the calling thread (the main thread, which posts the changes).
    static void place(const RecordKindInfo& kind, const SentState& state, std::int64_t serverId);

    // Counts the batches of rows marked sent, so that a read whose answer may predate them
    // can tell.
    static void noteMarks();
    static std::uint64_t marks();
};
