#pragma once

#include "app/model/records/LiveTimer.h"
#include "app/model/records/NextFeed.h"
#include "app/model/records/store/Track_SqliteObject.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The quick log's operations: one-tap entries and the two live timers. Everything it writes
// is an ordinary record of its kind, saved through the record store (one transaction, the
// upload after it): the feeding's sides and minutes go into its food type, a night's wakings
// and a diaper's wet or dirty into the remark. A timer ending and the record it becomes are
// one transaction, so a kill between them can neither lose the feeding nor log it twice.
//
// Every action gives what takes it back (Undo): the records it wrote are withdrawn (removed
// when not yet sent, else deleted there too) and the timers put back as they were.
// Times are epoch seconds of the app's clock. Main thread only, as the record store.
class QuickLogOperations {
public:
    enum class Diaper { Wet, Dirty, Both };
    static constexpr const char* wetRemark = "尿湿";
    static constexpr const char* dirtyRemark = "大便";
    static constexpr const char* bothRemark = "尿湿+大便";

    struct Undo {
        RecordKind kind = RecordKind::Feeding;      // of the records written
        std::vector<std::int64_t> records;
        std::optional<RecordKind> timerKind;        // the timer the action changed
        std::optional<LiveTimer> timerBefore;       // ... and how it was before
    };
    struct Outcome {
        bool stored = false;                        // false: the device kept nothing of it
        std::optional<Undo> undo;
        std::string said;                           // what the bar says it did
    };

    explicit QuickLogOperations(Track_SqliteObject& store = Track_SqliteObject::mySql()) : m_store(store) {}

    std::optional<LiveTimer> timer(RecordKind kind) const;

    // 左侧, 右侧 or 奶瓶: starts the feeding timer, or switches a running one to that side.
    Outcome feed(const std::string& side, double now);
    // 暂停: pauses the running feeding timer, or resumes a paused one.
    Outcome togglePause(double now);
    // 停止: the feeding record, at the timer's start with its sides and minutes.
    Outcome stopFeeding(double now);
    Outcome startSleep(double now);
    // 醒了: the sleep record from the start until now, split by day as every period is.
    Outcome wake(double now);
    // 夜醒: a night waking noted in the running sleep, which goes on.
    Outcome nightWaking(double now);
    Outcome diaper(Diaper which, int colour, double now);

    // Takes an action back; false when the device could not store that.
    bool undo(const Undo& undo);

    struct Last {
        double at = 0;          // the feeding's or diaper's time, the end of the sleep
        std::string detail;     // the side (or food type), the diaper's remark
    };
    // What the tiles and the estimate show, read on one connection.
    struct Summary {
        std::optional<Last> feeding;
        std::optional<Last> diaper;
        std::optional<Last> sleep;
        std::optional<LiveTimer> feedingTimer;
        std::optional<LiveTimer> sleepTimer;
        std::optional<NextFeed::Estimate> nextFeed;
    };
    Summary summary(double now) const;
    // The feedings of the day of `now` and the day before, as epoch seconds (for the estimate).
    static std::vector<double> recentFeedings(const SqliteDatabase& db, double now);
    // The side a stored food type names last ("左侧12分钟 右侧8分钟" → 右侧), else the text itself.
    static std::string sideOf(const std::string& foodType);

private:
    Outcome changeTimer(RecordKind kind, const std::optional<LiveTimer>& before, const LiveTimer& after, const std::string& said);
    Outcome saveRecord(const RecordDraft& draft, std::optional<RecordKind> timerKind, const std::optional<LiveTimer>& before, const std::string& said);

    Track_SqliteObject& m_store;
};
