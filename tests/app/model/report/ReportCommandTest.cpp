// `velnor report` on a seeded sandbox, read back with poppler's pdftotext and pdftoppm.
#include "app/model/core/SqliteDatabase.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

using velnor::test::ProgramRun;
using velnor::test::runVelnor;

// Runs a shell command and returns what it printed. Standard error is merged into the text, so a
// missing tool or an unreadable file shows up in the failure messages of the tests. The exit
// status is dropped and a failed popen gives an empty string, so callers judge by the text alone.
std::string runTool(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        // The buffer is not null-terminated, so each block is appended with the count that fread
        // returned; zero ends the loop.
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

class ReportCommand : public ::testing::Test {
protected:
    // The program runs in the test's zone; the record home's age counts days of UTC, so the
    // texts below are those of a UTC machine whatever an earlier test set.
    void SetUp() override
    {
        // Copied into a string at once, because the pointer from getenv may no longer hold the old
        // value after the setenv below.
        if (const char* zone = std::getenv("TZ"))
            m_zone = zone;
        setenv("TZ", "UTC", 1);
        // This first run comes before any seeding: sql() opens the database under this home, and
        // seed() updates and fills tables that the fixture itself does not create. If the
        // assertion fails, GoogleTest skips the test body but still calls TearDown, so the zone is
        // restored.
        ProgramRun run = runVelnor("--headless --home " + home().string());
        ASSERT_EQ(run.exitCode, 0) << run.output;
    }

    void TearDown() override
    {
        // An unset TZ and an empty one are different settings, hence the optional: without a value
        // the variable is removed, not set to "".
        if (m_zone)
            setenv("TZ", m_zone->c_str(), 1);
        else
            unsetenv("TZ");
    }

    const fs::path& home() const { return m_dir.path(); }

    void sql(const std::string& script) const
    {
        SqliteDatabase db(home() / "Documents" / "Velnor.sqlite");
        // A fatal assertion returns from this helper only; the calling test goes on with the
        // failure recorded.
        ASSERT_TRUE(db.executeScript(script.c_str())) << script;
    }

    // The clock is pinned so that the age and the day windows do not move with the real date. The
    // output name is taken relative to the home, while `more` is appended as it stands and must
    // begin with its own space.
    ProgramRun report(const std::string& out, const std::string& more = "") const
    {
        return runVelnor("report --home " + home().string() + " --now 2026-12-18T16:30 --out " + (home() / out).string() + more);
    }

    // A girl born on 2026-11-28 with two growth records (the growth chart's own test case) and
    // a few days of records, from 11-30 (the log's first day) to 12-18.
    void seed() const
    {
        // Birth to the pinned day is 20 days, the age expected in the text. The initial check-up
        // lies before that day and both re-checks after it. "abc" and "90ml" put text where a
        // number belongs, so the averages show how such entries are counted.
        sql("INSERT INTO User (uId, uName, uEmail, babyid, bNickname, bSex, bBirthday) VALUES ('7', '妈妈', 'm@example.cn', '11', '小宝', '女', '2026-11-28');"
            "UPDATE BodyCheck SET Hospital = '协和医院', InitialCheckup = '2026-12-05', RCheckup_1st = '2027-01-08', RCheckup_2nd = '2026-12-28';"
            "INSERT INTO Growth (Date, Time, Height, Weight) VALUES ('2026-11-28', '10:00', '49.1', '7.1'), ('2026-12-18', '09:00', '53', 'abc');"
            "INSERT INTO feeding (Date, Time, Volume) VALUES ('2026-11-30', '09:00', '80'), ('2026-12-15', '08:00', '100'), ('2026-12-15', '11:00', '100'),"
            " ('2026-12-18', '07:00', '120'), ('2026-12-18', '10:00', '90ml'), ('2026-12-18', '13:00', '60.5');"
            "INSERT INTO Sleeping (Date, StartTime, EndTime) VALUES ('2026-12-17', '21:00', '23:59'), ('2026-12-18', '00:00', '06:00');"
            "INSERT INTO Diapers (Date, Time, Color) VALUES ('2026-12-12', '07:00', '0'), ('2026-12-12', '08:00', '3'), ('2026-12-18', '09:00', '0');");
    }

    velnor::test::TempDir m_dir;
    std::optional<std::string> m_zone;
};

TEST_F(ReportCommand, ThePdfSaysWhatTheScreensShowAndAveragesAsCountedByHand)
{
    seed();
    ProgramRun run = report("r.pdf");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("小宝"), std::string::npos) << run.output;

    // -layout keeps a label and its two figures on one line, which the row patterns below rely on;
    // the final "-" sends the text to standard output.
    const std::string text = runTool("pdftotext -layout " + (home() / "r.pdf").string() + " -");
    for (const char* said : { "体检小结", "小宝", "20天", "体重 第49百分位", "身高 第64百分位", "2026-12-28 第2次复检", "2027-01-08 第1次复检", "协和医院",
             "家长的问题", "最近14天的规律" })
        EXPECT_NE(text.find(said), std::string::npos) << said << " in:\n" << text;
    EXPECT_EQ(text.find("初次体检"), std::string::npos) << "the initial check-up lies in the past";

    // Seven days 12/12-12/18; thirty days reach back only to the log's first day, 11/30 (19 days).
    // Feedings 5 and 6, volumes 380.5 and 460.5 ("90ml" is no number), sleep 9 hours (the night
    // of 12/17 counts 3 + 6), diapers 3 (two yellow, one black); intervals 180 minutes each.
    struct Row {
        const char* label;
        const char* week;
        const char* month;
    };
    // Each figure is a sum divided by 7 or 19 days and rounded to one decimal: 5/7 = 0.71 and 6/19
    // = 0.32 feedings, 380.5/7 = 54.36 and 460.5/19 = 24.24 ml, 9/7 = 1.29 and 9/19 = 0.47 hours,
    // 3/7 = 0.43 and 3/19 = 0.16 diapers. One black diaper in 19 days is 0.053, which still rounds
    // up to 0.1.
    const Row rows[] = {
        { "喂奶（次/天）", "0.7", "0.3" },
        { "奶量（ml/天）", "54.4", "24.2" },
        { "喂奶间隔（小时）", "3.0", "3.0" },
        { "睡眠（小时/天）", "1.3", "0.5" },
        { "尿片（次/天）", "0.4", "0.2" },
        { "尿片 黄色（次/天）", "0.3", "0.1" },
        { "尿片 黑色（次/天）", "0.1", "0.1" },
    };
    for (const auto& row : rows) {
        // The dots are escaped so that they match a real decimal point, and the closing group
        // stops "0.3" from matching the start of "0.35". The brackets in the labels are full-width
        // characters, not regex groups, so the labels need no escaping.
        const std::regex line(std::string(row.label) + "\\s+" + std::regex_replace(row.week, std::regex("\\."), "\\.") + "\\s+"
            + std::regex_replace(row.month, std::regex("\\."), "\\.") + "(\\s|$)");
        EXPECT_TRUE(std::regex_search(text, line)) << row.label << " " << row.week << " " << row.month << " in:\n" << text;
    }
    EXPECT_NE(text.find("11/30–12/18"), std::string::npos) << text;

    // Text, not pictures of text: the fonts are embedded.
    const std::string fonts = runTool("pdffonts " + (home() / "r.pdf").string());
    EXPECT_NE(fonts.find("yes"), std::string::npos) << fonts;

    // pdftoppm adds the page number to the given prefix and reports nothing on success, so the
    // directory listing supplies the name to look for; && leaves it out when rendering fails.
    const std::string rendered = runTool("pdftoppm -r 40 -png " + (home() / "r.pdf").string() + " " + (home() / "page").string() + " && ls " + home().string());
    EXPECT_NE(rendered.find("page-1.png"), std::string::npos) << rendered;
}

// A4 is about 595.28 x 841.89 points; doubled that is 1190.55 x 1683.78, rounded to 1191 x 1684
// pixels.
TEST_F(ReportCommand, ThePictureIsTheA4PageAtTwiceItsPoints)
{
    seed();
    ProgramRun run = report("r.png");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::ifstream in(home() / "r.png", std::ios::binary);
    // A PNG opens with an 8-byte signature, then the length and type of its header chunk, 4 bytes
    // each, so the width starts at byte 16 and the height at byte 20. A shorter file leaves zeros
    // here and fails the checks.
    std::string head(24, '\0');
    in.read(head.data(), 24);
    ASSERT_EQ(head.substr(1, 3), "PNG");
    // The cast to unsigned char comes before the shift because char may be signed: 1191 is 0x04A7,
    // and a negative 0xA7 would spread its sign bits over the higher bytes.
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(head[at]) << 24) | (static_cast<unsigned char>(head[at + 1]) << 16) | (static_cast<unsigned char>(head[at + 2]) << 8)
            | static_cast<unsigned char>(head[at + 3]);
    };
    EXPECT_EQ(be32(16), 1191u);
    EXPECT_EQ(be32(20), 1684u);
}

TEST_F(ReportCommand, WhatCannotBeReportedFailsWithAClearMessageAndWritesNothing)
{
    struct Case {
        std::string arguments;
        std::string said;
    };
    const std::string sandbox = " --home " + home().string();
    // The home is left unseeded, so every case that uses it also lacks a baby. The complaints
    // about the file ending, --days and --now must therefore come before the one about the baby.
    const Case cases[] = {
        { "report" + sandbox + " --out " + (home() / "r.pdf").string(), "has no baby yet" },
        { "report" + sandbox + " --out " + (home() / "r.txt").string(), "must end in .pdf or .png" },
        { "report" + sandbox, "report needs --out FILE.pdf or --out FILE.png" },
        { "report" + sandbox + " --out r.pdf --days 3", "--days needs a whole number of days from 7 to 31" },
        { "report" + sandbox + " --out r.pdf --now tomorrow", "--now needs a local time" },
        { "report --home " + (home() / "none").string() + " --out " + (home() / "r.pdf").string(), "nothing to report" },
    };
    for (const auto& c : cases) {
        ProgramRun run = runVelnor(c.arguments);
        EXPECT_NE(run.exitCode, 0) << c.arguments;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << c.arguments << ": " << run.output;
    }
    EXPECT_FALSE(fs::exists(home() / "r.pdf"));
    EXPECT_FALSE(fs::exists(home() / "r.txt"));
}

// Without --days the heading speaks of 14 days, as the first test expects; 30 lies inside the
// accepted range of 7 to 31.
TEST_F(ReportCommand, DaysChooseThePatternShown)
{
    seed();
    ProgramRun run = report("r.pdf", " --days 30");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(runTool("pdftotext " + (home() / "r.pdf").string() + " -").find("最近30天的规律"), std::string::npos);
}

}
