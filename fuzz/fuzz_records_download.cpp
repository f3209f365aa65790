// The records download as it stores a data-server answer: streamed into a real sandbox
// database made from the bundle's seed, in pieces as the transfer hands them over, emptied
// again after each input so the tables stay small. The input's first byte picks the piece
// size, whether a restore is pending (local rows then make room for the server's ids) and
// whether a small per-record limit applies; the rest is the answer.
#include "app/model/core/Database.h"
#include "app/model/core/RestorePending.h"
#include "app/model/core/SqliteDatabase.h"
#include "app/model/records/RecordKind.h"
#include "app/model/server/ActivityDownloadStore.h"

#include "platform/base/Log.h"
#include "platform/base/Paths.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

constexpr const char* kUser = "mum@example.com";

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

// A pending restore with local rows at the ids a small answer uses, so that storing it moves them.
void prepareRestore()
{
    SqliteDatabase db = Database::open();
    RestorePending::mark(db, kUser);
    for (const RecordKindInfo* info : RecordKinds::uploadOrder()) {
        for (int id = 1; id <= 3; ++id)
            db.execute("INSERT OR IGNORE INTO " + info->table + " (RecordID, UserID, Date, Action, flag) VALUES (?1, ?2, '2011-06-10', 'A', 0)",
                { static_cast<std::int64_t>(id), std::string(kUser) });
    }
}

void emptyTables()
{
    {
        SqliteDatabase db = Database::open();
        for (const RecordKindInfo* info : RecordKinds::uploadOrder())
            db.execute("DELETE FROM " + info->table);
        RestorePending::clear(db, kUser);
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
    if (size == 0)
        return 0;
    const std::uint8_t choice = data[0];
    std::string_view answer(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t piece = 1 + (choice & 0x3F) * 16;
    if (choice & 0x40)
        prepareRestore();
    {
        ActivityDownloadStore store(kUser, (choice & 0x80) ? 64 : 0);
        while (!answer.empty()) {
            std::size_t n = std::min(piece, answer.size());
            if (!store.feed(answer.substr(0, n)))
                break;
            answer.remove_prefix(n);
        }
        store.finish();
    }
    emptyTables();
    return 0;
}
