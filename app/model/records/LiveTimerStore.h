#pragma once

#include "app/model/core/SqliteDatabase.h"
#include "app/model/records/LiveTimer.h"

#include <optional>

// The running timers in the database (table LiveTimers), on a connection its caller opened, so
// that the removal of a timer can share the transaction of the record it became.
class LiveTimerStore {
public:
    // The timer of a kind (Feeding or Sleeping), none when none runs or its row is unreadable.
    static std::optional<LiveTimer> load(const SqliteDatabase& db, RecordKind kind);
    // Writes the timer over the one of its kind.
    static bool write(const SqliteDatabase& db, const LiveTimer& timer);
    static bool remove(const SqliteDatabase& db, RecordKind kind);
    // Puts a kind back as it was: the timer, or none.
    static bool restore(const SqliteDatabase& db, RecordKind kind, const std::optional<LiveTimer>& timer);
};
