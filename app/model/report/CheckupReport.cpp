/*
 * Gathers the check-up summary from the local database and the check-up profile into one plain
 * value that can be drawn without further reads. It gives up early, with a reason, if the database
 * or a usable birthday is missing. After that the growth figures, the two averages and the pattern
 * are filled in; the averages and the pattern share a single range of days, so they rest on the
 * same rows.
 */
#include "app/model/report/CheckupReport.h"

#include "app/model/core/Database.h"
#include "app/model/core/ProfileStore.h"
#include "app/model/records/RecordRange.h"
#include "app/model/records/store/Track_SqliteObject.h"
#include "app/model/server/Quovis.h"

#include "platform/base/Calendar.h"

#include <algorithm>
#include <filesystem>

namespace {

std::string sexName(const std::string& stored)
{
    // Both spellings of a stored sex are accepted. Any other value gives an empty text, and the
    // page then leaves the sex out.
    if (stored == "F" || stored == "女")
        return "女";
    if (stored == "M" || stored == "男")
        return "男";
    return {};
}

std::optional<CheckupReport::Latest> latest(GrowthStandard::Measure measure, GrowthStandard::Sex sex, const std::vector<GrowthCurve::Point>& points)
{
    // back() on an empty list is undefined, hence the early return. Taking the last point as the
    // latest relies on the points being ordered by age.
    if (points.empty())
        return std::nullopt;
    return CheckupReport::Latest { points.back(), GrowthCurve::percentileText(measure, sex, points) };
}

// The dates of the check-up profile (the initial check-up, then seven re-checks) from `today` on.
std::vector<CheckupReport::Checkup> checkupsFrom(const std::vector<std::string>& profile, const DateFields& today)
{
    std::vector<CheckupReport::Checkup> out;
    // Entries 0 and 1 are the hospital and the doctor, so dates start at 2. Entry 2 is the initial
    // check-up, entry 3 becomes "第1次复检" and entry 9 "第7次复检". Entries that don't parse as a day are
    // skipped.
    for (std::size_t i = 2; i < profile.size() && i < 10; ++i) {
        auto date = platform::calendar::parseDay(profile[i]);
        if (!date || platform::calendar::compareDays(*date, today) < 0)
            continue;
        out.push_back({ i == 2 ? "初次体检" : "第" + std::to_string(i - 2) + "次复检", *date });
    }
    // Stable, so two check-ups on the same day keep their profile order.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return platform::calendar::compareDays(a.date, b.date) < 0; });
    return out;
}

CheckupReport::Period period(const std::vector<RecordFigures::Day>& figures, const std::vector<std::vector<int>>& intervals, int days,
    const DateFields& today, const DateFields& born)
{
    CheckupReport::Period p;
    p.last = today;
    p.averages = RecordFigures::average(figures, days, born);
    // The first day follows from the days really averaged: 7 days ending today start 6 days back.
    // With 0 days the maximum makes it 1, and the period is today alone.
    p.first = platform::calendar::addDays(today, -(std::max(p.averages.days, 1) - 1));
    // The empty check also protects `intervals.size() - 1`, which would wrap around to a huge
    // index.
    p.intervalHours = intervals.empty() ? std::nullopt : RecordFigures::meanIntervalHours(intervals, intervals.size() - 1, days);
    return p;
}

}

std::optional<CheckupReport> CheckupReport::make(int patternDays, std::string& error)
{
    // Checked before the copy step below, so a wrong folder is reported as such.
    if (!std::filesystem::exists(Database::path())) {
        error = "there is no database at " + Database::path().string() + ": nothing to report (is --home right?)";
        return std::nullopt;
    }
    Database::createEditableCopyOfDatabaseIfNeeded();
    SqliteDatabase db = Database::open();
    if (!db.isOpen()) {
        // If no specific problem was recorded, CannotOpen is used, so the message still names a
        // cause.
        const DatabaseProblem problem = Database::problem();
        error = Database::describe(problem == DatabaseProblem::None ? DatabaseProblem::CannotOpen : problem);
        return std::nullopt;
    }
    const std::optional<StoredProfile> profile = ProfileStore::read(db);
    // A missing profile and an unreadable birthday both end up as an empty `born` and share one
    // message.
    const auto born = profile ? platform::calendar::parseDay(profile->bBirthday) : std::nullopt;
    if (!born) {
        error = "the sandbox at " + Database::path().parent_path().parent_path().string()
            + " has no baby yet: the report needs the baby's birthday (fill in 资料 in the app first)";
        return std::nullopt;
    }

    CheckupReport report;
    const DateFields now = platform::calendar::now();
    report.today = { now.year, now.month, now.day, 0, 0 };
    report.name = profile->bNickname.empty() ? "宝宝" : profile->bNickname;
    report.sexText = sexName(profile->bSex);
    report.birthday = profile->bBirthday;
    report.ageText = Track_SqliteObject::mySql().calculateDate(profile->bBirthday);
    // A birthday still to come would give a negative age; it counts as 0.
    report.ageDays = std::max(0, platform::calendar::daysBetween(*born, report.today));
    report.sex = GrowthStandard::sexOf(profile->bSex);
    report.growth = GrowthCurve::read(profile->bBirthday);
    report.weight = latest(GrowthStandard::Measure::Weight, report.sex, report.growth.weight);
    report.length = latest(GrowthStandard::Measure::LengthHeight, report.sex, report.growth.length);

    // One read covers the longer average and the pattern with the days its averages reach back.
    const int shown = std::clamp(patternDays, minimumPatternDays, maximumPatternDays);
    // At least 30 days are read. `count` includes today, so 30 days start 29 days back.
    const int count = std::max(longAverage, RecordCharts::daysToRead(shown));
    // The surrounding transaction gives all reads of the range one view of the database, even if
    // another connection writes in between.
    db.executeScript("BEGIN");
    const auto range = RecordRange::read(db, platform::calendar::addDays(report.today, -(count - 1)), count);
    db.executeScript("COMMIT");
    const auto figures = RecordFigures::ofDays(range);
    const auto intervals = RecordFigures::feedingIntervals(range);
    report.week = period(figures, intervals, shortAverage, report.today, *born);
    report.month = period(figures, intervals, longAverage, report.today, *born);
    report.charts = RecordCharts::of(range, shown, *born);

    const std::vector<std::string> checkup = Quovis::BodyCheckArray();
    // The profile may hold fewer entries than expected, so each index is checked first.
    report.hospital = checkup.size() > 0 ? checkup[0] : "";
    report.doctor = checkup.size() > 1 ? checkup[1] : "";
    report.nextCheckups = checkupsFrom(checkup, report.today);
    return report;
}
