#include "backend/store/Stores.h"

#include "backend/store/PostgresEngine.h"
#include "backend/store/SqliteEngine.h"

#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace velnor::backend {

namespace {

// Only the backend's own user may read its data: the folder is 0700 and the database, its WAL
// and shared-memory files 0600 (SQLite gives the latter two the database file's mode), also
// for a folder an earlier start made with looser modes.
void makePrivateFolder(const std::filesystem::path& dataDir)
{
    std::filesystem::create_directories(dataDir);
    if (::chmod(dataDir.c_str(), 0700) != 0)
        throw std::runtime_error("cannot make " + dataDir.string() + " private");
}

std::filesystem::path privateDatabase(const std::filesystem::path& dataDir)
{
    auto file = dataDir / "backend.sqlite";
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot open " + file.string());
    int changed = ::fchmod(fd, 0600);
    ::close(fd);
    if (changed != 0)
        throw std::runtime_error("cannot make " + file.string() + " private");
    for (const char* suffix : {"-wal", "-shm"})
        ::chmod((file.string() + suffix).c_str(), 0600);
    return file;
}

std::unique_ptr<StoreEngine> openEngine(const DatabaseChoice& choice)
{
    // The folder holds the pictures and the Weibo consumer also when the rows are elsewhere.
    makePrivateFolder(choice.dataDir);
    if (!choice.postgresUrl.empty())
        return std::make_unique<PostgresEngine>(choice.postgresUrl, choice.postgresConnections);
    return std::make_unique<SqliteEngine>(privateDatabase(choice.dataDir));
}

}

Stores::Stores(const DatabaseChoice& choice)
    : engine(openEngine(choice))
    , accounts(*engine)
    , activities(*engine)
    , checkupProfiles(*engine, "checkup_profile", checkupProfileFields())
    , wishLists(*engine, "wish_list", wishListFields())
    , reminders(*engine)
    , outbox(*engine)
    , weibo(*engine)
{
}

const std::vector<std::string>& Stores::checkupProfileFields()
{
    static const std::vector<std::string> fields {"Hospital", "Doctor", "InitialCheckup", "RCheckup_1st",
        "RCheckup_2nd", "RCheckup_3rd", "RCheckup_4th", "RCheckup_5th", "RCheckup_6th", "RCheckup_7th", "HUDID",
        "HSex", "HToken", "HName", "HNumber", "PSex", "PName", "PNumber", "ExpectBDay"};
    return fields;
}

const std::vector<std::string>& Stores::wishListFields()
{
    static const std::vector<std::string> fields {"Nickname", "ItemsIndex", "ItemsName", "ItemsQty",
        "ItemsSelection", "ItemsDescription", "MsgText", "PhoneNumbers"};
    return fields;
}

}
