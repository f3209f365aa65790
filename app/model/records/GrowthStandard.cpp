/*
 * Loads growth tables and converts between measurements, z-scores and percentiles. A row's
 * position in its table is its day of age, a rule readTable enforces and lms depends on to find
 * rows by index. Callers take the parameters for an age from lms, then go from value to z with
 * zScore or back with valueAt; percentile and zOfPercentile do the same between z and percent. The
 * shared instance is loaded once and stays constant.
 */
#include "app/model/records/GrowthStandard.h"

#include "platform/base/Paths.h"
#include "platform/base/Text.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// Reads "sex age l m s [loh]" rows; false on a file that cannot be read or a row that is broken.
bool readTable(const std::filesystem::path& file, bool withLoh, std::vector<GrowthStandard::Lms> (&days)[2], std::vector<bool> (&lying)[2], std::string& error)
{
    std::ifstream in(file);
    if (!in) {
        error = file.string() + " cannot be read";
        return false;
    }
    std::string line;
    // The first line is skipped without a look, so a file lacking a header would lose its day 0.
    std::getline(in, line); // header
    int lineNumber = 1;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty())
            continue;
        std::istringstream row(line);
        int sex = 0, age = -1;
        GrowthStandard::Lms lms;
        std::string loh;
        // A missing or malformed field puts the stream in a failed state, which is tested once
        // below.
        row >> sex >> age >> lms.l >> lms.m >> lms.s;
        if (withLoh)
            row >> loh;
        // The age must equal the number of rows already held for that sex, so a gap, a repeat or a
        // wrong order is refused. Rows of the two sexes may alternate. A median of zero or less is
        // refused because zScore divides by it.
        if (!row || (sex != 1 && sex != 2) || age < 0 || age > GrowthStandard::lastDay || lms.m <= 0
            || static_cast<std::size_t>(age) != days[sex - 1].size()) {
            error = file.string() + " line " + std::to_string(lineNumber) + " is not a row of day " + std::to_string(days[sex == 2 ? 1 : 0].size());
            return false;
        }
        days[sex - 1].push_back(lms);
        lying[sex - 1].push_back(loh == "L");
    }
    return true;
}

}

const GrowthStandard& GrowthStandard::shared()
{
    // Built on the first call, and only once even with several threads. If loading fails the
    // reason is dropped and every lms lookup returns nothing.
    static const GrowthStandard standard = [] {
        std::string error;
        auto loaded = load(platform::Paths::bundleResource("weight-for-age.tsv"), platform::Paths::bundleResource("length-height-for-age.tsv"), error);
        return loaded ? *loaded : GrowthStandard();
    }();
    return standard;
}

std::optional<GrowthStandard> GrowthStandard::load(const std::filesystem::path& weightFile, const std::filesystem::path& lengthFile, std::string& error)
{
    GrowthStandard standard;
    std::vector<Lms> days[2];
    std::vector<bool> lying[2];
    if (!readTable(weightFile, false, days, lying, error))
        return std::nullopt;
    for (int sex = 0; sex < 2; ++sex)
        standard.m_tables[0][sex] = { std::move(days[sex]), std::move(lying[sex]) };
    std::vector<Lms> lengthDays[2];
    std::vector<bool> lengthLying[2];
    if (!readTable(lengthFile, true, lengthDays, lengthLying, error))
        return std::nullopt;
    for (int sex = 0; sex < 2; ++sex)
        standard.m_tables[1][sex] = { std::move(lengthDays[sex]), std::move(lengthLying[sex]) };
    return standard;
}

const GrowthStandard::Table& GrowthStandard::table(Measure measure, Sex sex) const
{
    // These indexes must match load, which stores weight at 0 and length at 1, and the files' sex
    // codes, where 1 goes to index 0 (boy) and 2 to index 1 (girl).
    return m_tables[measure == Measure::Weight ? 0 : 1][sex == Sex::Girl ? 1 : 0];
}

std::optional<GrowthStandard::Lms> GrowthStandard::lms(Measure measure, Sex sex, double ageDays) const
{
    const Table& t = table(measure, sex);
    // Written as a negation so that NaN is refused as well.
    if (!(ageDays >= 0) || ageDays > lastDay || t.days.empty())
        return std::nullopt;
    auto before = static_cast<std::size_t>(std::floor(ageDays));
    // A table may end before lastDay; ages past its rows give nothing.
    if (before >= t.days.size())
        return std::nullopt;
    // On the last row there is no next day, so the row is paired with itself.
    std::size_t after = std::min(before + 1, t.days.size() - 1);
    // Past the last day of length the row stays the last length row.
    if (measure == Measure::LengthHeight && t.lying[before] != t.lying[after])
        after = before;
    // Age 100.25 lies a quarter of the way from row 100 to row 101. When both rows are the same
    // the differences are zero and f has no effect.
    const double f = ageDays - static_cast<double>(before);
    const Lms& a = t.days[before];
    const Lms& b = t.days[after];
    return Lms { a.l + (b.l - a.l) * f, a.m + (b.m - a.m) * f, a.s + (b.s - a.s) * f };
}

double GrowthStandard::valueAt(const Lms& lms, double z)
{
    // With l at 0 the general formula would divide by zero; the exponential is its limit.
    if (lms.l == 0)
        return lms.m * std::exp(lms.s * z);
    // With l 1, m 10 and s 0.1, a z of 2 gives 12, and zScore turns 12 back into 2.
    return lms.m * std::pow(1 + lms.l * lms.s * z, 1 / lms.l);
}

double GrowthStandard::zScore(Measure measure, const Lms& lms, double value)
{
    // The inverse of valueAt, with the same special case for l at 0. The value must be above zero
    // for the logarithm.
    const double z = lms.l == 0 ? std::log(value / lms.m) / lms.s : (std::pow(value / lms.m, lms.l) - 1) / (lms.l * lms.s);
    if (measure != Measure::Weight || std::fabs(z) <= 3)
        return z;
    // Beyond +-3 the distance to the third SD line is counted in the width between the second
    // and the third, which keeps the skewed tail of weight from stretching.
    if (z > 3) {
        // If the lines at 2 and 3 lie at 12 and 13.5 kg, 15 kg is one such width past the third
        // and scores 4. valueAt does not follow this rule, so the two are no longer inverses out
        // here.
        const double sd3 = valueAt(lms, 3);
        return 3 + (value - sd3) / (sd3 - valueAt(lms, 2));
    }
    // The mirror case: the difference is negative below the line, so the score falls further under
    // -3.
    const double sd3 = valueAt(lms, -3);
    return -3 + (value - sd3) / (valueAt(lms, -2) - sd3);
}

double GrowthStandard::percentile(double z)
{
    // A z of 0 gives erfc(0) = 1 and so 50.
    return 50 * std::erfc(-z / std::sqrt(2.0));
}

double GrowthStandard::zOfPercentile(double p)
{
    // Bisection on the distribution function: exact enough for the few percentiles a chart draws.
    double low = -8, high = 8;
    // percentile rises with z, so each halving keeps the side holding the answer. Inputs of 0 and
    // 100 end at about -8 and 8 instead of infinity.
    for (int i = 0; i < 100; ++i) {
        double mid = (low + high) / 2;
        (percentile(mid) < p ? low : high) = mid;
    }
    return (low + high) / 2;
}

GrowthStandard::Sex GrowthStandard::sexOf(const std::string& storedSex)
{
    // Only these exact spellings count once the spaces are gone, so empty text gives a boy.
    const std::string sex = platform::text::trimmed(storedSex);
    return sex == "F" || sex == "f" || sex == "女" ? Sex::Girl : Sex::Boy;
}
