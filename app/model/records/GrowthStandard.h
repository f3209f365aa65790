#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The WHO Child Growth Standards for weight-for-age and length/height-for-age, by sex and day
// of age from birth to five years (0-1826 days), read from the bundle's LMS tables, with the
// z-score, the percentile and the measurement at a percentile. Length is lying down before 731
// days and height standing from then on, as the tables mark it. UI-free.
class GrowthStandard {
public:
    enum class Measure {
        Weight,       // kg
        LengthHeight, // cm
    };
    enum class Sex {
        Boy,
        Girl,
    };
    struct Lms {
        double l = 1;
        double m = 0;
        double s = 0;
    };

    static constexpr int lastDay = 1826;
    static constexpr double daysPerMonth = 30.4375;

    // The standards of the bundle, read on first use; empty tables when the files are missing.
    static const GrowthStandard& shared();
    // The tables of the two files; nothing when either cannot be read (error says why).
    static std::optional<GrowthStandard> load(const std::filesystem::path& weightFile, const std::filesystem::path& lengthFile, std::string& error);

    // The parameters at an age in days, between the rows of the day before and after (WHO's
    // monthly tables are at 30.4375 days a month); nothing outside 0-1826 days. A fractional
    // age never mixes length and height rows.
    std::optional<Lms> lms(Measure measure, Sex sex, double ageDays) const;

    // The z-score of a measurement. For weight the tails beyond +-3 are WHO's restricted ones.
    static double zScore(Measure measure, const Lms& lms, double value);
    // The measurement at a z-score.
    static double valueAt(const Lms& lms, double z);
    // 0-100 from a z-score (the standard normal distribution), and the z-score of a percentile.
    static double percentile(double z);
    static double zOfPercentile(double percentile);

    // "F" and "女" are a girl, anything else a boy.
    static Sex sexOf(const std::string& storedSex);

private:
    struct Table {
        std::vector<Lms> days;          // index = day of age
        std::vector<bool> lying;        // length (true) or height, for LengthHeight
    };
    const Table& table(Measure measure, Sex sex) const;

    Table m_tables[2][2]; // [measure][sex]
};
