// seeddb SCHEMA OUTPUT: runs the statements of SCHEMA into a fresh SQLite database at OUTPUT.
// The database is built beside OUTPUT and renamed into place, so a failed run never leaves a
// half-made seed in the bundle.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "seeddb: %s\n", message.c_str());
    return 1;
}

bool readAll(const fs::path& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

void removeWithSidecars(const fs::path& path)
{
    std::error_code ec;
    for (const char* suffix : { "", "-wal", "-shm", "-journal" })
        fs::remove(fs::path(path.string() + suffix), ec);
}

}

int main(int argc, char** argv)
{
    if (argc != 3)
        return fail("usage: seeddb SCHEMA.sql OUTPUT.sqlite");
    fs::path schemaPath = argv[1];
    fs::path output = argv[2];
    std::string schema;
    if (!readAll(schemaPath, schema))
        return fail("cannot read " + schemaPath.string());

    fs::path building = output;
    building += ".building";
    removeWithSidecars(building);
    std::error_code ec;
    fs::create_directories(output.parent_path(), ec);

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(building.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        std::string why = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return fail("cannot create " + building.string() + ": " + why);
    }
    char* error = nullptr;
    if (sqlite3_exec(db, schema.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string why = error ? error : "unknown error";
        sqlite3_free(error);
        sqlite3_close(db);
        removeWithSidecars(building);
        return fail(schemaPath.string() + ": " + why);
    }
    // Closing the only connection folds the write-ahead log into the file and removes it,
    // so the seed is one self-contained file that stays in WAL mode.
    if (sqlite3_close(db) != SQLITE_OK)
        return fail("cannot close " + building.string());
    if (fs::exists(fs::path(building.string() + "-wal")))
        return fail("the write-ahead log of " + building.string() + " was not folded in");

    fs::rename(building, output, ec);
    if (ec)
        return fail("cannot move the seed to " + output.string() + ": " + ec.message());
    return 0;
}
