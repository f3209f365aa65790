#pragma once

#include "app/model/records/GrowthStandard.h"
#include "app/model/records/RecordTables.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The baby's growth records as points on the WHO charts: age in days from the birthday, weight
// in kg (the records keep it in lbs, as typed) and length or height in cm. A value that is not a
// number, or a record dated before the birth or past five years, is left out rather than guessed.
// UI-free.
class GrowthCurve {
public:
    static constexpr double kilogramsPerPound = 0.45359237;

    struct Point {
        int ageDays = 0;
        double value = 0;
    };
    struct Measurements {
        std::vector<Point> weight; // kg, by age; the last is the latest measurement
        std::vector<Point> length; // cm
    };

    // The stored growth records for a birthday "yyyy-MM-dd"; none without one.
    static Measurements read(const std::string& birthday);
    // The same from the store's rows (Date, RecordID, Time, Height, Weight, Content).
    static Measurements fromRows(const std::string& birthday, const RecordTables::SourceArray& rows);

    // Whole days from a birthday "yyyy-MM-dd" to `day`; none without a birthday or before it.
    static std::optional<int> ageInDays(const std::string& birthday, const DateFields& day);

    // A plain decimal number greater than 0 ("14", "62.5"), else nothing.
    static std::optional<double> number(std::string_view text);

    // "体重 第62百分位" / "身高 第3百分位" for the latest point, or empty without one. The
    // ends read "低于第1百分位" and "高于第99百分位".
    static std::string percentileText(GrowthStandard::Measure measure, GrowthStandard::Sex sex, const std::vector<Point>& points,
        const GrowthStandard& standard = GrowthStandard::shared());
};
