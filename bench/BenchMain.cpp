// The main of every benchmark program. A benchmark that finds its work undone (a row count,
// an answer, a picture that is not what it must be) calls state.SkipWithError; its figure
// then measures nothing, so the program says so in one FAILED line per benchmark on stderr
// and ends with status 1, which stops scripts/bench.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// The console's report, noting every run that ended in an error.
class FailureNotingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.error_occurred && noted.insert(run.run_name.function_name).second)
                failures.push_back(run.run_name.function_name + ": " + run.error_message);
        ConsoleReporter::ReportRuns(runs);
    }

    std::set<std::string> noted;
    std::vector<std::string> failures;
};

}

int main(int argc, char** argv)
{
    const std::string program = argc > 0 ? argv[0] : "bench";
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    FailureNotingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const std::string name = program.substr(program.find_last_of('/') + 1);
    for (const std::string& failure : reporter.failures)
        std::fprintf(stderr, "%s: FAILED: %s\n", name.c_str(), failure.c_str());
    return reporter.failures.empty() ? 0 : 1;
}
