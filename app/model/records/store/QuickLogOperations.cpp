/*
 * Turns single taps into timer changes or finished records, and gathers what the quick log shows.
 * An action loads the timer of its kind, builds a changed copy or a record draft, and passes it to
 * changeTimer or saveRecord. Both answer with an Undo holding the earlier timer, which undo later
 * writes back. Nothing is kept between calls but the store reference; the timers are read from the
 * database each time.
 */
#include "app/model/records/store/QuickLogOperations.h"

#include "app/model/core/Database.h"
#include "app/model/core/ReadConnection.h"
#include "app/model/core/SqliteTransaction.h"
#include "app/model/records/LiveTimerStore.h"
#include "app/model/records/RecordTables.h"

#include "platform/base/Calendar.h"

#include <array>

namespace calendar = platform::calendar;

namespace {

std::string fieldOf(const RecordTables::Fields& fields, const std::string& key)
{
    // An absent column reads as empty text, so callers need not tell it from an empty one.
    auto it = fields.find(key);
    return it == fields.end() ? std::string() : it->second;
}

// The moment of a stored day and time, none when either is unreadable.
std::optional<double> momentOf(const std::string& day, const std::string& time)
{
    const auto d = calendar::parseDay(day);
    const auto t = calendar::parseTime(time);
    if (!d || !t)
        return std::nullopt;
    return calendar::toEpoch({ d->year, d->month, d->day, t->hour, t->minute });
}

// With byEnd the moment is built from the kind's last day column, otherwise from its first: a
// sleep stored 05:00 to 07:10 counts as 07:10, a feeding by its start. A row whose day or time is
// unreadable gives none, and no older row is tried.
std::optional<QuickLogOperations::Last> lastOf(const SqliteDatabase& db, RecordKind kind, const std::string& today, bool byEnd, const std::string& detailColumn)
{
    const RecordKindInfo& info = RecordKinds::of(kind);
    const auto row = RecordTables::latest(db, info, today, byEnd);
    if (!row)
        return std::nullopt;
    const auto at = momentOf(fieldOf(*row, "Date"), fieldOf(*row, byEnd ? info.dayColumns.back() : info.dayColumns.front()));
    if (!at)
        return std::nullopt;
    return QuickLogOperations::Last { *at, fieldOf(*row, detailColumn) };
}


}

std::optional<LiveTimer> QuickLogOperations::timer(RecordKind kind) const
{
    return LiveTimerStore::load(Database::open(m_store.path()), kind);
}

QuickLogOperations::Outcome QuickLogOperations::changeTimer(RecordKind kind, const std::optional<LiveTimer>& before, const LiveTimer& after, const std::string& said)
{
    SqliteDatabase db = Database::open(m_store.path());
    SqliteTransaction transaction(db);
    // The order matters: the write runs only inside an active transaction, and the commit is
    // reached only when the write succeeded. Any failure gives the default Outcome, with stored
    // false and nothing to undo.
    if (!transaction.isActive() || !LiveTimerStore::write(db, after) || !transaction.commit())
        return {};
    // The record list stays empty, which is how undo knows that only a timer has to be put back.
    return { true, Undo { kind, {}, kind, before }, said };
}

QuickLogOperations::Outcome QuickLogOperations::saveRecord(const RecordDraft& draft, std::optional<RecordKind> timerKind, const std::optional<LiveTimer>& before,
    const std::string& said)
{
    Track_SqliteObject::AlongWith endTimer;
    // Handed to the store's save so that removing the timer succeeds or fails with the record. The
    // kind is captured by value, and without a timer, as for a diaper, the hook stays empty.
    if (timerKind)
        endTimer = [kind = *timerKind](const SqliteDatabase& db) { return LiveTimerStore::remove(db, kind); };
    if (m_store.save(draft, endTimer) != Track_SqliteObject::SaveOutcome::Stored)
        return {};
    // The ids are taken right after the save. A sleep over midnight is stored as one record per
    // day, so there can be several, and undo has to withdraw them all.
    return { true, Undo { draft.kind, m_store.lastWritten(), timerKind, before }, said };
}

QuickLogOperations::Outcome QuickLogOperations::feed(const std::string& side, double now)
{
    const auto before = timer(RecordKind::Feeding);
    if (!before)
        return changeTimer(RecordKind::Feeding, before, LiveTimer::feeding(side, now), "开始喂奶：" + side);
    // Tapping the side already running changes nothing: it counts as stored, but with no Undo and
    // no text. On a paused timer the same tap goes on to switchSide.
    if (before->side() == side && !before->isPaused())
        return { true, std::nullopt, {} };
    LiveTimer after = *before;
    after.switchSide(side, now);
    return changeTimer(RecordKind::Feeding, before, after, "换到" + side);
}

QuickLogOperations::Outcome QuickLogOperations::togglePause(double now)
{
    const auto before = timer(RecordKind::Feeding);
    if (!before)
        return { true, std::nullopt, {} };
    LiveTimer after = *before;
    if (after.isPaused())
        after.resume(now);
    else
        after.pause(now);
    // The text follows the state after the change, so a tap that paused the timer says so.
    return changeTimer(RecordKind::Feeding, before, after, after.isPaused() ? "已暂停" : "继续喂奶");
}

QuickLogOperations::Outcome QuickLogOperations::stopFeeding(double now)
{
    const auto before = timer(RecordKind::Feeding);
    if (!before)
        return { true, std::nullopt, {} };
    RecordDraft draft;
    draft.kind = RecordKind::Feeding;
    // Start and end are both the timer's start, so the record belongs to the day the feeding
    // began: begun 23:50 and stopped 00:10, it is logged at 23:50 of the first day. The duration
    // lives in FoodType alone.
    draft.start = draft.end = calendar::fromEpoch(before->startedAt());
    draft.fields = { { "Volume", "" }, { "FoodType", before->foodType(now) }, { "Content", "" } };
    return saveRecord(draft, RecordKind::Feeding, before, "已记录喂奶：" + draft.fields["FoodType"]);
}

QuickLogOperations::Outcome QuickLogOperations::startSleep(double now)
{
    const auto before = timer(RecordKind::Sleeping);
    // A running sleep keeps its start; a second tap must not replace it with a later one.
    if (before)
        return { true, std::nullopt, {} };
    return changeTimer(RecordKind::Sleeping, before, LiveTimer::sleep(now), "开始睡觉");
}

QuickLogOperations::Outcome QuickLogOperations::wake(double now)
{
    const auto before = timer(RecordKind::Sleeping);
    if (!before)
        return { true, std::nullopt, {} };
    RecordDraft draft;
    draft.kind = RecordKind::Sleeping;
    draft.start = calendar::fromEpoch(before->startedAt());
    // A clock set back since the start still gives a period, of no length.
    draft.end = calendar::fromEpoch(std::max(now, before->startedAt()));
    draft.shownDay = draft.end;
    // The wakings exist only in the timer, which this save removes, so they are carried over into
    // the remark.
    draft.fields = { { "Content", before->wakingsRemark() } };
    return saveRecord(draft, RecordKind::Sleeping, before, "已记录睡眠：" + LiveTimer::durationText(before->counted(now)));
}

QuickLogOperations::Outcome QuickLogOperations::nightWaking(double now)
{
    const auto before = timer(RecordKind::Sleeping);
    if (!before)
        return { true, std::nullopt, {} };
    LiveTimer after = *before;
    after.addWaking(now);
    // Counted after addWaking, so the number includes the waking just noted: the first one says 1.
    return changeTimer(RecordKind::Sleeping, before, after, "记下夜醒第" + std::to_string(after.wakings().size()) + "次");
}

QuickLogOperations::Outcome QuickLogOperations::diaper(Diaper which, int colour, double now)
{
    // Indexed by the Diaper value, so the order must stay Wet, Dirty, Both; a new enumerator needs
    // its own entry here or the lookup runs past the end.
    static const std::array<const char*, 3> remarks { wetRemark, dirtyRemark, bothRemark };
    RecordDraft draft;
    draft.kind = RecordKind::Diapers;
    draft.start = draft.end = calendar::fromEpoch(now);
    const std::string remark = remarks[static_cast<std::size_t>(which)];
    draft.fields = { { "Color", std::to_string(colour) }, { "Content", remark } };
    return saveRecord(draft, std::nullopt, std::nullopt, "已记录尿片：" + remark);
}

bool QuickLogOperations::undo(const Undo& undo)
{
    auto putTimerBack = [&undo](const SqliteDatabase& db) {
        // True when the action touched no timer, so that withdrawing a diaper is not failed by
        // this step. An empty timerBefore means there was none, as when a feeding just started is
        // undone.
        return !undo.timerKind || LiveTimerStore::restore(db, *undo.timerKind, undo.timerBefore);
    };
    // With records, the timer is put back as part of their withdrawal; a timer-only action has no
    // such write to join and needs the transaction below.
    if (!undo.records.empty())
        return m_store.withdrawSources(undo.records, RecordKinds::of(undo.kind).storeCode, putTimerBack);
    SqliteDatabase db = Database::open(m_store.path());
    SqliteTransaction transaction(db);
    return transaction.isActive() && putTimerBack(db) && transaction.commit();
}

std::vector<double> QuickLogOperations::recentFeedings(const SqliteDatabase& db, double now)
{
    const DateFields today = calendar::fromEpoch(now);
    std::vector<double> out;
    const RecordKindInfo& info = RecordKinds::of(RecordKind::Feeding);
    // Yesterday is read too, so at 00:30 the evening's feedings still feed the estimate. Its times
    // come first in the result.
    for (const DateFields& day : { calendar::addDays(today, -1), today }) {
        const auto source = RecordTables::read(db, info, RecordTables::Columns::DayView, calendar::dayText(day));
        if (source.empty())
            continue;
        // The local time of each hour is found once: a day of feedings needs at most 24
        // conversions, not one per row (clocks change at whole hours).
        std::array<std::optional<double>, 24> hours;
        for (const auto& value : source[0]) {
            const auto time = calendar::parseTime(RecordTables::textOf(value));
            if (!time)
                continue;
            auto& hour = hours[static_cast<std::size_t>(time->hour)];
            if (!hour)
                hour = calendar::toEpoch({ day.year, day.month, day.day, time->hour, 0 });
            // Whole hour plus minutes: 14:20 is the epoch of 14:00 plus 1200 seconds.
            out.push_back(*hour + time->minute * 60.0);
        }
    }
    return out;
}

std::string QuickLogOperations::sideOf(const std::string& foodType)
{
    // The side whose last occurrence lies furthest right wins. In "左侧12分钟 右侧8分钟" the left is found
    // at byte 0 and the right at byte 15, so the right is given.
    std::size_t best = std::string::npos;
    std::string side;
    for (const char* name : { LiveTimer::left, LiveTimer::right, LiveTimer::bottle }) {
        const std::size_t at = foodType.rfind(name);
        // npos is the largest size_t, so without the test for it no first match could ever be
        // greater than best.
        if (at != std::string::npos && (best == std::string::npos || at > best)) {
            best = at;
            side = name;
        }
    }
    return best == std::string::npos ? foodType : side;
}

QuickLogOperations::Summary QuickLogOperations::summary(double now) const
{
    Summary summary;
    // The thread's kept read connection: a fresh one would read the schema and the indexes'
    // pages anew, several times what the queries cost.
    SqliteDatabase own;
    // The kept connection may be null; then own is opened instead. It is declared outside the
    // branch because db refers to it until the return.
    const SqliteDatabase* kept = ReadConnection::forThisThread().connectionFor(m_store.path());
    if (!kept)
        own = Database::open(m_store.path());
    const SqliteDatabase& db = kept ? *kept : own;
    // Without a database the summary goes back with all its parts empty.
    if (!db.isOpen())
        return summary;
    const std::string today = calendar::dayText(calendar::fromEpoch(now));
    summary.feeding = lastOf(db, RecordKind::Feeding, today, false, "FoodType");
    if (summary.feeding)
        summary.feeding->detail = sideOf(summary.feeding->detail);
    summary.diaper = lastOf(db, RecordKind::Diapers, today, false, "Content");
    // Sleep is the one kind asked for by its end, since what counts is how long the baby has been
    // awake.
    summary.sleep = lastOf(db, RecordKind::Sleeping, today, true, "Content");
    summary.feedingTimer = LiveTimerStore::load(db, RecordKind::Feeding);
    summary.sleepTimer = LiveTimerStore::load(db, RecordKind::Sleeping);
    summary.nextFeed = NextFeed::estimate(recentFeedings(db, now), now);
    return summary;
}
