#include "backend/store/WalBatching.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <new>
#include <string>

namespace velnor::backend {

namespace {

// A frame's header in the log; its bytes 4 to 7 hold the database's size in pages after a
// commit, for the commit's last frame, and 0 for every other frame.
constexpr int kFrameHeader = 24;
// Past this much kept (a transaction larger than the page cache), it is written at once; and
// SQLite's own layer writes at most 128 KiB in one call.
constexpr std::size_t kMostKept = std::size_t {1} << 16;

sqlite3_vfs* g_base = nullptr;
sqlite3_vfs g_layer {};

// A log file as SQLite sees it, with the file of SQLite's own layer after it in one allocation.
struct LogFile {
    sqlite3_file file;
    sqlite3_file* base;
    std::string* kept; // written from keptAt on, not yet given to the base file
    sqlite3_int64 keptAt;
    bool commitFrame; // the frame header last kept is the commit's: its page ends the commit
};
constexpr int kLogFileSize = static_cast<int>((sizeof(LogFile) + 7) / 8 * 8);

LogFile& logOf(sqlite3_file* file)
{
    return *reinterpret_cast<LogFile*>(file);
}

int writeKept(LogFile& log)
{
    int result = SQLITE_OK;
    for (std::size_t at = 0; at < log.kept->size() && result == SQLITE_OK; at += kMostKept) {
        const std::size_t size = std::min(kMostKept, log.kept->size() - at);
        result = log.base->pMethods->xWrite(log.base, log.kept->data() + at, static_cast<int>(size),
            log.keptAt + static_cast<sqlite3_int64>(at));
    }
    log.kept->clear();
    return result;
}

int logClose(sqlite3_file* file)
{
    auto& log = logOf(file);
    const int written = writeKept(log);
    delete log.kept;
    log.kept = nullptr;
    const int closed = log.base->pMethods->xClose(log.base);
    return written != SQLITE_OK ? written : closed;
}

int logRead(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset)
{
    auto& log = logOf(file);
    if (const int result = writeKept(log); result != SQLITE_OK)
        return result;
    return log.base->pMethods->xRead(log.base, out, amount, offset);
}

int logWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    auto& log = logOf(file);
    if (!log.kept->empty() && offset != log.keptAt + static_cast<sqlite3_int64>(log.kept->size())) {
        if (const int result = writeKept(log); result != SQLITE_OK)
            return result;
    }
    if (log.kept->empty())
        log.keptAt = offset;
    try {
        log.kept->append(static_cast<const char*>(data), static_cast<std::size_t>(amount));
    } catch (const std::bad_alloc&) {
        return SQLITE_NOMEM;
    }
    if (amount == kFrameHeader) {
        const auto* header = static_cast<const unsigned char*>(data);
        log.commitFrame = (header[4] | header[5] | header[6] | header[7]) != 0;
        return SQLITE_OK;
    }
    // The commit's last page: everything the commit logged is written before SQLite, once this
    // returns, lets readers see it.
    if (log.commitFrame || log.kept->size() >= kMostKept) {
        log.commitFrame = false;
        return writeKept(log);
    }
    return SQLITE_OK;
}

// What needs the file as it is on disk writes what is kept first.
int logTruncate(sqlite3_file* file, sqlite3_int64 size)
{
    auto& log = logOf(file);
    if (const int result = writeKept(log); result != SQLITE_OK)
        return result;
    return log.base->pMethods->xTruncate(log.base, size);
}

int logSync(sqlite3_file* file, int flags)
{
    auto& log = logOf(file);
    if (const int result = writeKept(log); result != SQLITE_OK)
        return result;
    return log.base->pMethods->xSync(log.base, flags);
}

int logFileSize(sqlite3_file* file, sqlite3_int64* size)
{
    auto& log = logOf(file);
    if (const int result = writeKept(log); result != SQLITE_OK)
        return result;
    return log.base->pMethods->xFileSize(log.base, size);
}

int logFileControl(sqlite3_file* file, int op, void* argument)
{
    auto& log = logOf(file);
    if (const int result = writeKept(log); result != SQLITE_OK)
        return result;
    return log.base->pMethods->xFileControl(log.base, op, argument);
}

// The rest is the base file's alone.
int logLock(sqlite3_file* file, int level)
{
    auto& log = logOf(file);
    return log.base->pMethods->xLock(log.base, level);
}

int logUnlock(sqlite3_file* file, int level)
{
    auto& log = logOf(file);
    return log.base->pMethods->xUnlock(log.base, level);
}

int logCheckReservedLock(sqlite3_file* file, int* reserved)
{
    auto& log = logOf(file);
    return log.base->pMethods->xCheckReservedLock(log.base, reserved);
}

int logSectorSize(sqlite3_file* file)
{
    auto& log = logOf(file);
    return log.base->pMethods->xSectorSize(log.base);
}

int logDeviceCharacteristics(sqlite3_file* file)
{
    auto& log = logOf(file);
    return log.base->pMethods->xDeviceCharacteristics(log.base);
}

// A log file has neither shared memory nor a mapping of its own (SQLite asks them of the
// database file); version 1 of the methods says so.
const sqlite3_io_methods kLogMethods = {
    1,
    logClose,
    logRead,
    logWrite,
    logTruncate,
    logSync,
    logFileSize,
    logLock,
    logUnlock,
    logCheckReservedLock,
    logFileControl,
    logSectorSize,
    logDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

int openFile(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    if (!(flags & SQLITE_OPEN_WAL))
        return g_base->xOpen(g_base, name, file, flags, outFlags);
    auto& log = logOf(file);
    log.file.pMethods = nullptr;
    log.base = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kLogFileSize);
    log.base->pMethods = nullptr;
    int result = g_base->xOpen(g_base, name, log.base, flags, outFlags);
    if (result == SQLITE_OK) {
        log.kept = new (std::nothrow) std::string();
        if (!log.kept)
            result = SQLITE_NOMEM;
    }
    if (result != SQLITE_OK) {
        if (log.base->pMethods)
            log.base->pMethods->xClose(log.base);
        return result;
    }
    log.keptAt = 0;
    log.commitFrame = false;
    log.file.pMethods = &kLogMethods;
    return SQLITE_OK;
}

void makeLayer()
{
    g_base = sqlite3_vfs_find(nullptr);
    g_layer.iVersion = 2;
    g_layer.szOsFile = kLogFileSize + g_base->szOsFile;
    g_layer.mxPathname = g_base->mxPathname;
    g_layer.zName = "velnor-wal-batching";
    g_layer.xOpen = openFile;
    g_layer.xDelete = [](sqlite3_vfs*, const char* name, int sync) { return g_base->xDelete(g_base, name, sync); };
    g_layer.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) { return g_base->xAccess(g_base, name, flags, out); };
    g_layer.xFullPathname = [](sqlite3_vfs*, const char* name, int size, char* out) {
        return g_base->xFullPathname(g_base, name, size, out);
    };
    g_layer.xDlOpen = [](sqlite3_vfs*, const char* name) { return g_base->xDlOpen(g_base, name); };
    g_layer.xDlError = [](sqlite3_vfs*, int size, char* out) { g_base->xDlError(g_base, size, out); };
    g_layer.xDlSym = [](sqlite3_vfs*, void* library, const char* symbol) { return g_base->xDlSym(g_base, library, symbol); };
    g_layer.xDlClose = [](sqlite3_vfs*, void* library) { g_base->xDlClose(g_base, library); };
    g_layer.xRandomness = [](sqlite3_vfs*, int size, char* out) { return g_base->xRandomness(g_base, size, out); };
    g_layer.xSleep = [](sqlite3_vfs*, int microseconds) { return g_base->xSleep(g_base, microseconds); };
    g_layer.xCurrentTime = [](sqlite3_vfs*, double* now) { return g_base->xCurrentTime(g_base, now); };
    g_layer.xGetLastError = [](sqlite3_vfs*, int size, char* out) { return g_base->xGetLastError(g_base, size, out); };
    g_layer.xCurrentTimeInt64 = [](sqlite3_vfs*, sqlite3_int64* now) { return g_base->xCurrentTimeInt64(g_base, now); };
    sqlite3_vfs_register(&g_layer, 1);
}

}

void WalBatching::install()
{
    static std::once_flag once;
    std::call_once(once, makeLayer);
}

}
