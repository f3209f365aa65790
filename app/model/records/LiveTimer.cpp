/*
 * Keeps a feeding or sleep timer as timestamps and finished stretches, and works out durations
 * only when asked. Closed stretches add up per side in m_parts, while the open one runs from
 * m_sideSince and joins the total only in sides(). Pausing and switching go through closePart,
 * which moves the open stretch into m_parts; resuming opens a new one. counted() and foodType()
 * read through sides(), and row() and fromRow() turn the state into stored columns and back.
 */
#include "app/model/records/LiveTimer.h"

#include "platform/base/Clock.h"
#include "platform/base/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

int roundedMinutes(double seconds)
{
    // Halves round up, so 90 s gives 2 and 29 s gives 0; a negative length counts as 0.
    return static_cast<int>(std::lround(std::max(0.0, seconds) / 60));
}

bool readNumber(const std::string& text, double& out)
{
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    // The number must fill the whole text: "12.5x", an empty text and "inf" are all refused.
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out);
}

}

LiveTimer LiveTimer::feeding(const std::string& side, double now)
{
    LiveTimer timer;
    timer.m_kind = RecordKind::Feeding;
    timer.m_startedAt = now;
    timer.m_side = side;
    timer.m_sideSince = now;
    return timer;
}

LiveTimer LiveTimer::sleep(double now)
{
    LiveTimer timer;
    timer.m_kind = RecordKind::Sleeping;
    timer.m_startedAt = now;
    timer.m_sideSince = now;
    return timer;
}

void LiveTimer::closePart(double now)
{
    // After a pause m_sideSince equals m_pausedSince, so closing again adds nothing. Started at 0,
    // paused at 100 and switched at 160, the first side keeps 100 s and the next one starts at
    // 160.
    const double ran = std::max(0.0, (m_pausedSince ? *m_pausedSince : now) - m_sideSince);
    auto it = std::find_if(m_parts.begin(), m_parts.end(), [this](const auto& part) { return part.first == m_side; });
    if (it == m_parts.end())
        m_parts.emplace_back(m_side, ran);
    else
        it->second += ran;
    m_sideSince = now;
}

void LiveTimer::switchSide(const std::string& side, double now)
{
    if (side == m_side) {
        resume(now);
        return;
    }
    // This has to run before the pause is cleared, because closePart reads m_pausedSince;
    // otherwise the paused time would be added to the old side.
    closePart(now);
    m_pausedSince.reset();
    m_side = side;
}

void LiveTimer::pause(double now)
{
    if (m_pausedSince)
        return;
    closePart(now);
    m_pausedSince = now;
}

void LiveTimer::resume(double now)
{
    if (!m_pausedSince)
        return;
    m_pausedSince.reset();
    // The new stretch starts here, which keeps the pause itself out of the count.
    m_sideSince = now;
}

void LiveTimer::addWaking(double now)
{
    m_wakings.push_back(now);
}

std::vector<std::pair<std::string, double>> LiveTimer::sides(double now) const
{
    std::vector<std::pair<std::string, double>> out = m_parts;
    // A paused timer has its last stretch in m_parts already, so nothing is running on top of it.
    const double running = m_pausedSince ? 0 : std::max(0.0, now - m_sideSince);
    auto it = std::find_if(out.begin(), out.end(), [this](const auto& part) { return part.first == m_side; });
    if (it == out.end())
        out.emplace_back(m_side, running);
    else
        it->second += running;
    return out;
}

double LiveTimer::counted(double now) const
{
    // A sleep is one span from its start, whatever parts or pauses the timer holds.
    if (m_kind == RecordKind::Sleeping)
        return std::max(0.0, now - m_startedAt);
    double total = 0;
    for (const auto& [side, seconds] : sides(now))
        total += seconds;
    return total;
}

std::string LiveTimer::foodType(double now) const
{
    std::string out;
    for (const auto& [side, seconds] : sides(now)) {
        // 30 s is the shortest time that rounds to a full minute, so a finished side never shows 0
        // minutes; the current one can.
        if (seconds < 30 && side != m_side)
            continue;
        out += (out.empty() ? "" : " ") + side + std::to_string(roundedMinutes(seconds)) + "分钟";
    }
    return out;
}

std::string LiveTimer::wakingsRemark() const
{
    if (m_wakings.empty())
        return {};
    std::string out = "夜醒" + std::to_string(m_wakings.size()) + "次";
    for (std::size_t i = 0; i < m_wakings.size() && i < 6; ++i) {
        const platform::LocalTime t = platform::Clock::toLocal(m_wakings[i]);
        char time[16];
        std::snprintf(time, sizeof time, " %02d:%02d", t.hour, t.minute);
        out += time;
    }
    return out;
}

std::string LiveTimer::durationText(double seconds)
{
    // Minutes are cut off here, not rounded as in foodType: 119 s reads as 1 minute, and 3900 s as
    // 1 hour 05.
    const int minutes = static_cast<int>(std::max(0.0, seconds) / 60);
    char out[32];
    if (minutes >= 60)
        std::snprintf(out, sizeof out, "%d小时%02d分", minutes / 60, minutes % 60);
    else
        std::snprintf(out, sizeof out, "%d分", minutes);
    return out;
}

LiveTimer::Row LiveTimer::row() const
{
    Row row { static_cast<int>(m_kind), m_startedAt, m_side, m_sideSince, m_pausedSince, {}, {} };
    for (const auto& [side, seconds] : m_parts) {
        char number[32];
        // Parts are stored as "side=seconds" joined by ";", to the millisecond, so a reloaded part
        // can differ from the live one by a smaller fraction.
        std::snprintf(number, sizeof number, "%.3f", seconds);
        row.parts += (row.parts.empty() ? "" : ";") + side + "=" + number;
    }
    for (double waking : m_wakings) {
        char number[32];
        std::snprintf(number, sizeof number, "%.3f", waking);
        row.wakings += (row.wakings.empty() ? "" : ";") + std::string(number);
    }
    return row;
}

std::optional<LiveTimer> LiveTimer::fromRow(const Row& row)
{
    // Checked before the cast below, so no other number becomes a RecordKind.
    if (row.kind != static_cast<int>(RecordKind::Feeding) && row.kind != static_cast<int>(RecordKind::Sleeping))
        return std::nullopt;
    LiveTimer timer;
    timer.m_kind = static_cast<RecordKind>(row.kind);
    timer.m_startedAt = row.startedAt;
    timer.m_side = row.side;
    timer.m_sideSince = row.sideSince;
    timer.m_pausedSince = row.pausedSince;
    for (const std::string& part : platform::text::split(row.parts, ";")) {
        if (part.empty())
            continue;
        // The last "=" is the divider, since the number after it has none; a side name may
        // therefore contain one.
        const auto equals = part.rfind('=');
        double seconds = 0;
        if (equals == std::string::npos || !readNumber(part.substr(equals + 1), seconds))
            return std::nullopt;
        timer.m_parts.emplace_back(part.substr(0, equals), seconds);
    }
    for (const std::string& waking : platform::text::split(row.wakings, ";")) {
        double at = 0;
        if (waking.empty())
            continue;
        if (!readNumber(waking, at))
            return std::nullopt;
        timer.m_wakings.push_back(at);
    }
    return timer;
}
