// What the database costs the operations that call it first: the check that the file and its
// WishList are there, and the registration level read at launch and on the home screen.
#include "app/model/core/Database.h"
#include "app/model/server/Quovis.h"
#include "platform/base/Keychain.h"
#include "platform/base/Paths.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A throw-away sandbox with a profile row, made once for the whole program.
struct BenchSandbox {
    BenchSandbox()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "velnor-bench-XXXXXX").string();
        path = mkdtemp(pattern.data());
        platform::Paths::configure(path, std::filesystem::path(VELNOR_BUNDLE_DIR));
        platform::Keychain::setStore(platform::Keychain::Store::File);
        Database::createEditableCopyOfDatabaseIfNeeded();
        Database::open().execute("INSERT INTO User (id, uName, babyid, bBirthday) VALUES (1, 'mama', 'b9', '2011-06-10')");
        Database::checkpoint();
    }
    ~BenchSandbox()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

BenchSandbox& sandbox()
{
    static BenchSandbox s;
    return s;
}

void CreateEditableCopyWhenNothingIsMissing(benchmark::State& state)
{
    sandbox();
    for (auto _ : state)
        Database::createEditableCopyOfDatabaseIfNeeded();
    // A check that found no database (no seed built) would measure nothing.
    if (Database::problem() != DatabaseProblem::None || !std::filesystem::is_regular_file(Database::path()))
        state.SkipWithError("no sound database in the sandbox");
}
BENCHMARK(CreateEditableCopyWhenNothingIsMissing);

void UserTypeOfARegisteredProfile(benchmark::State& state)
{
    sandbox();
    // The profile row has a baby id and a birthday (which counts as check-up data): level 4.
    for (auto _ : state) {
        if (Quovis::UserType() != 4) {
            state.SkipWithError("the profile was not read");
            break;
        }
    }
}
BENCHMARK(UserTypeOfARegisteredProfile);

}
