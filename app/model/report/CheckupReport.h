#pragma once

#include "app/model/core/DateFields.h"
#include "app/model/records/GrowthCurve.h"
#include "app/model/records/GrowthStandard.h"
#include "app/model/records/RecordCharts.h"
#include "app/model/records/RecordFigures.h"

#include <optional>
#include <string>
#include <vector>

// What the check-up summary (体检小结) says, read from the sandbox for a day: the baby and its
// age, the latest weight and length with their WHO percentiles and the growth history, the
// 7- and 30-day averages, the pattern of the last days, the next check-ups of the check-up
// profile. Every figure is the one the screens show: the age of the record home, the
// percentile texts of the growth chart, the averages and pattern of RecordFigures.
class CheckupReport {
public:
    static constexpr int defaultPatternDays = 14;
    static constexpr int minimumPatternDays = 7;
    static constexpr int maximumPatternDays = 31;
    static constexpr int shortAverage = 7;
    static constexpr int longAverage = 30;

    struct Latest {
        GrowthCurve::Point point;  // age in days and the value (kg or cm)
        std::string percentile;    // "体重 第58百分位", as the growth chart writes it
    };
    struct Checkup {
        std::string label;         // "初次体检", "第3次复检"
        DateFields date;
    };
    struct Period {
        DateFields first;
        DateFields last;
        RecordFigures::Averages averages;
        std::optional<double> intervalHours; // the mean time between feedings
    };

    DateFields today;
    std::string name;
    std::string sexText;           // "女", "男" or empty
    std::string birthday;
    std::string ageText;           // "7月8天", as the record home shows it
    int ageDays = 0;
    GrowthStandard::Sex sex = GrowthStandard::Sex::Boy;
    GrowthCurve::Measurements growth;
    std::optional<Latest> weight;
    std::optional<Latest> length;
    Period week;
    Period month;
    RecordCharts charts;           // the pattern of the last days, with their figures
    std::string hospital;
    std::string doctor;
    std::vector<Checkup> nextCheckups; // from today on, soonest first

    // The report of the configured sandbox for today (the process clock), its pattern over
    // `patternDays`. Nothing, with the reason, when there is no database or no baby (no
    // profile, or no birthday that is a day).
    static std::optional<CheckupReport> make(int patternDays, std::string& error);
};
