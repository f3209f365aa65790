// The records download as it stores a data-server answer: into a real sandbox database made
// from the bundle's seed, emptied again after each input so the tables stay small.
#include "app/core/Database.h"
#include "app/core/SqliteDatabase.h"
#include "app/records/RecordKind.h"
#include "app/server/Quovis.h"

#include "platform/base/Log.h"
#include "platform/base/Paths.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path g_sandbox;

void makeSandbox()
{
    // In memory where the machine has it: every stored answer is a commit.
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string pattern = (base / "velnor-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        std::abort();
    g_sandbox = pattern;
    platform::Paths::configure(g_sandbox);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_sandbox, ec);
    });
    platform::Log::setFile("/dev/null");
    Database::createEditableCopyOfDatabaseIfNeeded();
    if (!Database::open().isOpen())
        std::abort();
}

void emptyTables()
{
    {
        SqliteDatabase db = Database::open();
        for (const RecordKindInfo* info : RecordKinds::uploadOrder())
            db.execute("DELETE FROM " + info->table);
    }
    // The app folds its log into the database only when it asks to; so does this, or the log
    // would grow with every input.
    static int runs = 0;
    if (++runs % 64 == 0)
        Database::checkpoint();
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    makeSandbox();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Quovis::DownloadBabyActivity(std::vector<std::uint8_t>(data, data + size), "mum@example.com");
    emptyTables();
    return 0;
}
