#pragma once

// The quick log's running timers (table LiveTimers), one row per kind of timer: a feeding
// and a sleep. A row lives from the timer's start until the record it becomes is stored (the
// same transaction removes it), so a timer survives the app being killed and keeps counting
// from its start. Times are epoch seconds of the app's clock; Parts holds the seconds each
// side ran before SideSince ("左侧=720;右侧=480"), Wakings the moments of night wakings.
// resources/schema.sql holds the same statement for new databases; Database creates it in one
// that lacks it.
struct LiveTimerTable {
    static constexpr const char* creationStatement = "CREATE TABLE IF NOT EXISTS LiveTimers ("
                                                     "Kind INTEGER PRIMARY KEY NOT NULL, "
                                                     "StartedAt REAL NOT NULL, "
                                                     "Side TEXT NOT NULL DEFAULT '', "
                                                     "SideSince REAL NOT NULL, "
                                                     "PausedSince REAL, "
                                                     "Parts TEXT NOT NULL DEFAULT '', "
                                                     "Wakings TEXT NOT NULL DEFAULT '')";
};
