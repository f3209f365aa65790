// `velnor export` and `velnor import` run the way a person runs them.
#include "tests/support/ProgramRun.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

using velnor::test::ProgramRun;
using velnor::test::runVelnor;

void writeFile(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::string feedings = "\xEF\xBB\xBF" "Date,Time,Volume,FoodType,Content\r\n"
                             "2011-06-10,08:30,120,母乳,\"好, \"\"很\"\"\n多\"\r\n";

}

TEST(RecordExchangeCommand, AnExportZipCarriesTheRecordsToAnotherSandbox)
{
    velnor::test::TempDir dir;
    fs::create_directories(dir.path() / "in");
    writeFile(dir.path() / "in" / "Feeding.csv", feedings);
    const std::string first = (dir.path() / "first").string();
    const std::string second = (dir.path() / "second").string();

    ProgramRun run = runVelnor("import --home " + first + " " + (dir.path() / "in").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "Feeding.csv: 1 added, 0 already there\n");

    const std::string zip = (dir.path() / "records.zip").string();
    run = runVelnor("export --home " + first + " --out " + zip);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    run = runVelnor("import --home " + second + " " + zip);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Feeding.csv: 1 added, 0 already there\n"), std::string::npos) << run.output;

    run = runVelnor("export --home " + second + " --out " + (dir.path() / "out").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(readFile(dir.path() / "out" / "Feeding.csv"), feedings);
    EXPECT_EQ(readFile(dir.path() / "out" / "Sleeping.csv"), "\xEF\xBB\xBF" "Date,StartTime,EndTime,Content\r\n");
}

TEST(RecordExchangeCommand, ProblemsNameTheFileAndLineAndFail)
{
    velnor::test::TempDir dir;
    const std::string home = (dir.path() / "home").string();
    const auto bad = dir.path() / "Feeding.csv";
    writeFile(bad, feedings + "2011-06-31,09:00,1,x,\r\n");
    struct Case {
        std::string arguments;
        std::string said;
    };
    const Case cases[] = {
        { "import --home " + home + " " + bad.string(), "Feeding.csv line 4: Date \"2011-06-31\" is not a day (yyyy-MM-dd)\n" },
        { "import --home " + home + " " + (dir.path() / "none.zip").string(), "does not exist" },
        { "export --home " + (dir.path() / "empty").string() + " --out x.zip", "nothing to export" },
        { "export --home " + home, "export needs --out FILE.zip or --out DIR" },
    };
    for (const auto& c : cases) {
        ProgramRun run = runVelnor(c.arguments);
        EXPECT_NE(run.exitCode, 0) << c.arguments;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    }
    ProgramRun run = runVelnor("export --home " + home + " --out " + (dir.path() / "out").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(readFile(dir.path() / "out" / "Feeding.csv"), "\xEF\xBB\xBF" "Date,Time,Volume,FoodType,Content\r\n");
}
