#pragma once

#include "app/model/records/RecordKind.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

// A running timer of the quick log, as a value: a feeding (with the side or the bottle it
// runs on, pauses and switches) or a sleep (with its night wakings). Pure: every operation
// takes the moment it happens (epoch seconds), so the headless host's virtual clock and a
// relaunch count the same way. LiveTimerStore keeps it in the database.
class LiveTimer {
public:
    static constexpr const char* left = "左侧";
    static constexpr const char* right = "右侧";
    static constexpr const char* bottle = "奶瓶";

    static LiveTimer feeding(const std::string& side, double now);
    static LiveTimer sleep(double now);

    RecordKind kind() const { return m_kind; }
    double startedAt() const { return m_startedAt; }
    const std::string& side() const { return m_side; }
    bool isPaused() const { return m_pausedSince.has_value(); }
    const std::vector<double>& wakings() const { return m_wakings; }

    // Another side from now on (no change for the side running); resumes a paused timer.
    void switchSide(const std::string& side, double now);
    void pause(double now);
    void resume(double now);
    void addWaking(double now);

    // Seconds counted up to `now`, pauses left out; a sleep counts from its start.
    double counted(double now) const;
    // Seconds per side in the order first used, the running side's up to `now`.
    std::vector<std::pair<std::string, double>> sides(double now) const;

    // The feeding's food type: "左侧12分钟 右侧8分钟", minutes rounded, sides under half a
    // minute left out (the running side always shown).
    std::string foodType(double now) const;
    // The sleep's remark: "夜醒2次 02:10 04:30" (the first six times), empty without wakings.
    std::string wakingsRemark() const;
    // "1小时05分" or "12分" of a number of seconds, for the tiles.
    static std::string durationText(double seconds);

    // The stored form (LiveTimerTable's columns).
    struct Row {
        int kind = 0;
        double startedAt = 0;
        std::string side;
        double sideSince = 0;
        std::optional<double> pausedSince;
        std::string parts;
        std::string wakings;
    };
    Row row() const;
    // None when the row does not read as a timer (an unknown kind, unreadable parts).
    static std::optional<LiveTimer> fromRow(const Row& row);

    friend bool operator==(const LiveTimer&, const LiveTimer&) = default;

private:
    void closePart(double now);

    RecordKind m_kind = RecordKind::Feeding;
    double m_startedAt = 0;
    std::string m_side;
    double m_sideSince = 0;
    std::optional<double> m_pausedSince;
    std::vector<std::pair<std::string, double>> m_parts;
    std::vector<double> m_wakings;
};
