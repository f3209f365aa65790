/*
 * Checks the bundled growth tables against known percentile values, and the arithmetic between a
 * measurement, its z-score and its percentile. The tables are loaded once and shared by the tests.
 * valueAtPercentile goes from an age and a percentile to a measurement; the z-score test goes the
 * other way and also checks the ends of the age range. The last test covers how a stored sex is
 * read.
 */
#include "app/model/records/GrowthStandard.h"

#include "platform/base/Paths.h"

#include <gtest/gtest.h>

namespace {

using Measure = GrowthStandard::Measure;
using Sex = GrowthStandard::Sex;

// The local static loads the tables on the first call and keeps them for the later ones. If
// loading fails, the error is reported once and a default-constructed standard is returned, so no
// empty result is dereferenced.
const GrowthStandard& standard()
{
    static const GrowthStandard loaded = [] {
        std::string error;
        auto s = GrowthStandard::load(std::filesystem::path(VELNOR_BUNDLE_DIR) / "weight-for-age.tsv",
            std::filesystem::path(VELNOR_BUNDLE_DIR) / "length-height-for-age.tsv", error);
        EXPECT_TRUE(s) << error;
        return s ? *s : GrowthStandard();
    }();
    return loaded;
}

// The lookup takes an age in days, so the months are converted first. An age without values is
// reported and gives 0, which then fails the caller's comparison as well.
double valueAtPercentile(Measure measure, Sex sex, int months, double p)
{
    auto lms = standard().lms(measure, sex, months * GrowthStandard::daysPerMonth);
    EXPECT_TRUE(lms);
    return lms ? GrowthStandard::valueAt(*lms, GrowthStandard::zOfPercentile(p)) : 0;
}

// WHO's monthly percentile tables (weight-for-age and length/height-for-age, 0-5 years). The
// P97 weights are given to two places here; the printed one-place tables round them to 4.3,
// 9.7, 11.8, 15.1 for boys and 4.2, 9.2, 11.3, 14.6 for girls.
TEST(GrowthStandard, PercentilesMatchWhosMonthlyTables)
{
    struct Case {
        Measure measure;
        Sex sex;
        int months;
        double p50;
        double p97;
        // In the unit of the measure: 0.01 kg for weights, 0.1 cm for lengths.
        double within;
    };
    const Case cases[] = {
        { Measure::Weight, Sex::Boy, 0, 3.3464, 4.35, 0.01 },
        { Measure::Weight, Sex::Boy, 6, 7.9340, 9.72, 0.01 },
        { Measure::Weight, Sex::Boy, 12, 9.6479, 11.83, 0.01 },
        { Measure::Weight, Sex::Boy, 24, 12.1515, 15.07, 0.01 },
        { Measure::Weight, Sex::Girl, 0, 3.2322, 4.17, 0.01 },
        { Measure::Weight, Sex::Girl, 6, 7.2970, 9.20, 0.01 },
        { Measure::Weight, Sex::Girl, 12, 8.9481, 11.33, 0.01 },
        { Measure::Weight, Sex::Girl, 24, 11.4775, 14.61, 0.01 },
        { Measure::LengthHeight, Sex::Boy, 0, 49.8842, 53.44, 0.1 },
        { Measure::LengthHeight, Sex::Boy, 6, 67.6236, 71.65, 0.1 },
        { Measure::LengthHeight, Sex::Boy, 12, 75.7488, 80.22, 0.1 },
        { Measure::LengthHeight, Sex::Boy, 24, 87.8161, 93.55, 0.1 }, // still lying: the 0-2 year table
        { Measure::LengthHeight, Sex::Boy, 36, 96.0835, 103.06, 0.1 }, // standing
        { Measure::LengthHeight, Sex::Girl, 12, 74.0150, 78.86, 0.1 },
        { Measure::LengthHeight, Sex::Girl, 36, 95.0515, 102.21, 0.1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.months) + " months");
        // The 50th percentile has z = 0 and gives the median alone; the 97th also brings in the
        // spread and the skew, so the pair checks all the table values of an age.
        EXPECT_NEAR(valueAtPercentile(c.measure, c.sex, c.months, 50), c.p50, c.within);
        EXPECT_NEAR(valueAtPercentile(c.measure, c.sex, c.months, 97), c.p97, c.within);
    }
}

TEST(GrowthStandard, ZScoresAndPercentilesOfMeasurements)
{
    auto birth = *standard().lms(Measure::Weight, Sex::Boy, 0);
    EXPECT_NEAR(GrowthStandard::zScore(Measure::Weight, birth, 3.3464), 0, 1e-9);
    EXPECT_NEAR(GrowthStandard::percentile(GrowthStandard::zScore(Measure::Weight, birth, 4.35)), 97, 0.1);
    // Beyond +-3 weight counts in the width between the 2nd and 3rd SD lines (5.03 and 4.42 kg,
    // 2.08 and 2.46 kg at birth), not on the skewed curve.
    EXPECT_NEAR(GrowthStandard::zScore(Measure::Weight, birth, 6.0), 4.586, 0.001);
    // With those rounded lines, 6.0 kg gives 3 + (6.0 - 5.03) / (5.03 - 4.42), about 4.59, and 1.5
    // kg gives -3 - (2.08 - 1.5) / (2.46 - 2.08), about -4.53.
    EXPECT_NEAR(GrowthStandard::zScore(Measure::Weight, birth, 1.5), -4.531, 0.001);
    auto length = *standard().lms(Measure::LengthHeight, Sex::Boy, 0);
    // Length has no such change beyond 3: a value built four spreads above the median scores
    // exactly 4.
    EXPECT_NEAR(GrowthStandard::zScore(Measure::LengthHeight, length, 49.8842 * (1 + 4 * 0.03795)), 4, 1e-9);

    EXPECT_NEAR(GrowthStandard::zOfPercentile(3), -1.8808, 1e-4);
    EXPECT_NEAR(GrowthStandard::zOfPercentile(85), 1.0364, 1e-4);
    // The range is 0 to 1826 days with both ends included; outside it there is no value, not that
    // of the nearest day.
    EXPECT_FALSE(standard().lms(Measure::Weight, Sex::Girl, -1));
    EXPECT_FALSE(standard().lms(Measure::Weight, Sex::Girl, 1827));
    EXPECT_TRUE(standard().lms(Measure::Weight, Sex::Girl, 1826));
}

TEST(GrowthStandard, GirlsAreFOr女)
{
    EXPECT_EQ(GrowthStandard::sexOf("F"), Sex::Girl);
    EXPECT_EQ(GrowthStandard::sexOf("女"), Sex::Girl);
    EXPECT_EQ(GrowthStandard::sexOf("男"), Sex::Boy);
    EXPECT_EQ(GrowthStandard::sexOf("M"), Sex::Boy);
    EXPECT_EQ(GrowthStandard::sexOf(""), Sex::Boy);
}

}
