// `velnor export` and `velnor import` run the way a person runs them.
#include "common/RecordFieldLimits.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SpawnedProgram.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using velnor::common::RecordFieldLimits;
using velnor::test::ProgramRun;
using velnor::test::runVelnor;

// Binary mode keeps the \r\n of the CSV text as written. The stream is a temporary, so the file is
// flushed and closed when the statement ends, before a test starts the program that reads it.
void writeFile(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

// A file that can't be opened reads as an empty string, so a missing export shows up as a failed
// comparison with the expected header.
std::string readFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::string feedings = "\xEF\xBB\xBF" "Date,Time,Volume,FoodType,Content\r\n"
                             "2011-06-10,08:30,120,母乳,\"好, \"\"很\"\"\n多\"\r\n";

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Runs `velnor` with its standard error on a terminal (a pseudo-terminal this process reads)
// and gives what appeared there.
std::string runOnATerminal(const std::vector<std::string>& arguments)
{
    // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
    // grantpt and unlockpt have to succeed before the other side can be opened by the name from
    // ptsname.
    int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0)
        return "(no pseudo-terminal)";
    std::vector<std::string> words { std::string(VELNOR_BINARY_DIR) + "/bin/velnor" };
    words.insert(words.end(), arguments.begin(), arguments.end());
    // ptsname names the side the program gets as its standard error, while this process keeps the
    // side it reads from.
    auto program = velnor::test::SpawnedProgram::start(words, velnor::test::SpawnedProgram::Output::Discard, ::ptsname(terminal));
    std::string shown;
    if (program.pid > 0) {
        ::close(program.input);
        // Reads until the program's end closes the terminal's other side.
        std::array<char, 4096> buffer;
        // The output is drained before waitpid, since a program blocked on a full terminal buffer
        // would never end. Once the other side is closed, read gives 0 or, on Linux, fails with
        // EIO, and both stop the loop. The buffer has no terminating zero, so exactly n bytes are
        // appended.
        for (ssize_t n; (n = ::read(terminal, buffer.data(), buffer.size())) > 0;)
            shown.append(buffer.data(), static_cast<std::size_t>(n));
        ::waitpid(program.pid, nullptr, 0);
    }
    ::close(terminal);
    return shown;
}

}

// The record goes from a folder into the first home, through a zip into the second, and out to a
// folder again, where it must equal the bytes it began as.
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
    // An export also writes the kinds that have no records, as Sleeping.csv shows below, so the
    // Feeding line is looked for within the output instead of being all of it.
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
    // The good record comes first and the bad row is one byte over the limit, so the export at the
    // end can tell whether a refused file leaves its good rows behind.
    writeFile(bad, feedings + "2011-06-10,09:00,1,x," + std::string(RecordFieldLimits::textBytes + 1, 'n') + "\r\n");
    struct Case {
        std::string arguments;
        std::string said;
    };
    const Case cases[] = {
        { "import --home " + home + " " + bad.string(), "Feeding.csv line 4: Content is " + std::to_string(RecordFieldLimits::textBytes + 1)
                + " bytes, more than the data server takes in a field (" + std::to_string(RecordFieldLimits::textBytes) + "): the record could never be sent\n" },
        { "import --home " + home + " " + (dir.path() / "none.zip").string(), "does not exist" },
        { "export --home " + (dir.path() / "empty").string() + " --out x.zip", "nothing to export" },
        { "export --home " + home, "export needs --out FILE.zip or --out DIR" },
    };
    for (const auto& c : cases) {
        ProgramRun run = runVelnor(c.arguments);
        EXPECT_NE(run.exitCode, 0) << c.arguments;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    }
    // The good row of the refused file must not have been stored: Feeding.csv comes out with its
    // header alone.
    ProgramRun run = runVelnor("export --home " + home + " --out " + (dir.path() / "out").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(readFile(dir.path() / "out" / "Feeding.csv"), "\xEF\xBB\xBF" "Date,Time,Volume,FoodType,Content\r\n");
}

TEST(RecordExchangeCommand, ARestoreFromOnesOwnExportKeepsEveryRowAndWarnsOfTheIrregularOnes)
{
    velnor::test::TempDir dir;
    fs::create_directories(dir.path() / "in");
    std::string odd = feedings;
    for (int i = 0; i < 25; ++i)
        odd += "2011-06-10,9:5," + std::to_string(i) + ",母乳,\r\n";
    writeFile(dir.path() / "in" / "Feeding.csv", odd);
    writeFile(dir.path() / "in" / "Diapers.csv", "Date,Time,Color,Content\r\n2011-06-10,10:15,,=1+1\r\n");
    const std::string first = (dir.path() / "first").string();
    ProgramRun run = runVelnor("import --home " + first + " " + (dir.path() / "in").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string zip = (dir.path() / "records.zip").string();
    run = runVelnor("export --home " + first + " --out " + zip);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    run = runVelnor("import --home " + (dir.path() / "second").string() + " " + zip);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(contains(run.output, "Feeding.csv: 26 added, 0 already there, 25 rows with irregular fields kept as they are\n")) << run.output;
    EXPECT_TRUE(contains(run.output, "Feeding.csv line 4: Time \"9:5\" is not a time of day (HH:mm), kept as it is\n")) << run.output;
    // Twenty of the 25 irregular rows are named one by one, and the remaining 5 are only counted.
    EXPECT_TRUE(contains(run.output, "Feeding.csv: 5 more rows with irregular fields, kept as they are\n")) << run.output;
    EXPECT_TRUE(contains(run.output, "Diapers.csv line 2: Color \"\" is not a colour number, kept as it is\n")) << run.output;
    EXPECT_TRUE(contains(run.output, "Diapers.csv: 1 added")) << run.output;

    run = runVelnor("export --home " + (dir.path() / "second").string() + " --out " + (dir.path() / "out").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The second home is compared with an export of the first, not with the files first read in,
    // because Diapers.csv came without the mark and without the quote before =1+1.
    run = runVelnor("export --home " + first + " --out " + (dir.path() / "before").string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* name : { "Feeding.csv", "Diapers.csv" })
        EXPECT_EQ(readFile(dir.path() / "out" / name), readFile(dir.path() / "before" / name)) << name;
    EXPECT_EQ(readFile(dir.path() / "out" / "Diapers.csv"), "\xEF\xBB\xBF" "Date,Time,Color,Content\r\n2011-06-10,10:15,,'=1+1\r\n");
}

TEST(RecordExchangeCommand, ALargeSetShowsProgressOnATerminalAndNothingInAPipe)
{
    velnor::test::TempDir dir;
    std::string many = "Date,Time,Volume,FoodType,Content\r\n";
    // Each row has its own volume, so all 20000 are distinct records.
    for (int i = 0; i < 20000; ++i)
        many += "2011-06-10,08:30," + std::to_string(i) + ",母乳,\r\n";
    const auto file = dir.path() / "Feeding.csv";
    writeFile(file, many);
    const std::string home = (dir.path() / "home").string();

    std::string shown = runOnATerminal({ "import", "--home", home, file.string() });
    EXPECT_TRUE(contains(shown, "\rFeeding.csv: 0% of 20000 rows\x1b[K")) << shown;
    // The pattern takes 1% to 99% but neither 0% nor 100%, so it matches only a line drawn while
    // the work was under way.
    const std::regex partWay("\rFeeding\\.csv: [1-9][0-9]?% of 20000 rows\x1b\\[K");
    EXPECT_TRUE(std::regex_search(shown, partWay)) << shown;
    // A drawn line has text between \r and the erase code; the two side by side are the wipe.
    EXPECT_TRUE(contains(shown, "\r\x1b[K")) << shown;
    shown = runOnATerminal({ "export", "--home", home, "--out", (dir.path() / "out").string() });
    EXPECT_TRUE(std::regex_search(shown, partWay)) << shown;

    // A home of its own makes every row new again, and the exact comparison leaves no room for
    // progress text in the captured output.
    ProgramRun run = runVelnor("import --home " + (dir.path() / "other").string() + " " + file.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "Feeding.csv: 20000 added, 0 already there\n");
    run = runVelnor("export --home " + home + " --out " + (dir.path() / "out").string());
    EXPECT_FALSE(contains(run.output, "%")) << run.output;
}
