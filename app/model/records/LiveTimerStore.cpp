/*
 * Moves a LiveTimer to and from its LiveTimers row, with LiveTimer::Row in between, so the text
 * format of parts and wakings stays LiveTimer's concern. Each call works on the connection it is
 * given and starts no transaction of its own. restore() picks write() or remove() by whether there
 * is a timer to put back.
 */
#include "app/model/records/LiveTimerStore.h"

std::optional<LiveTimer> LiveTimerStore::load(const SqliteDatabase& db, RecordKind kind)
{
    if (!db.isOpen())
        return std::nullopt;
    SqliteStatement statement = db.prepare("SELECT StartedAt, Side, SideSince, PausedSince, Parts, Wakings FROM LiveTimers WHERE Kind = ?1");
    statement.bind(1, static_cast<int>(kind));
    if (!statement.step())
        return std::nullopt;
    LiveTimer::Row row;
    row.kind = static_cast<int>(kind);
    // Columns count from 0 in the order of the SELECT, while bound parameters count from 1.
    row.startedAt = statement.real(0);
    row.side = statement.text(1);
    row.sideSince = statement.real(2);
    // NULL means the timer is running, so it must not be read as a pause time.
    if (!statement.isNull(3))
        row.pausedSince = statement.real(3);
    row.parts = statement.text(4);
    row.wakings = statement.text(5);
    return LiveTimer::fromRow(row);
}

bool LiveTimerStore::write(const SqliteDatabase& db, const LiveTimer& timer)
{
    const LiveTimer::Row row = timer.row();
    SqliteStatement statement = db.prepare(
        "INSERT OR REPLACE INTO LiveTimers (Kind, StartedAt, Side, SideSince, PausedSince, Parts, Wakings) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    statement.bind(1, row.kind).bind(2, row.startedAt).bind(3, row.side).bind(4, row.sideSince);
    if (row.pausedSince)
        statement.bind(5, *row.pausedSince);
    else
        statement.bindNull(5);
    statement.bind(6, row.parts).bind(7, row.wakings);
    return statement.execute();
}

bool LiveTimerStore::remove(const SqliteDatabase& db, RecordKind kind)
{
    return db.execute("DELETE FROM LiveTimers WHERE Kind = ?1", { static_cast<std::int64_t>(kind) });
}

bool LiveTimerStore::restore(const SqliteDatabase& db, RecordKind kind, const std::optional<LiveTimer>& timer)
{
    return timer ? write(db, *timer) : remove(db, kind);
}
