#pragma once

#include "common/SqliteDatabase.h"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace velnor::backend {

// Folds the write-ahead log back into the database on a thread of its own, so that no
// commit pays for it: SQLite would otherwise run the checkpoint inside the commit that
// filled the log, while every upload waiting on the writer waits for it too. The writer
// connection tells it, through its WAL hook, how long the log has grown; each time it has grown
// by `kFramesPerFold` frames the checkpointer runs a passive checkpoint (it never blocks the
// writer or readers).
//
// A log the writer keeps writing to is never all folded by then, and SQLite starts it over
// only when it is: under steady uploads it would grow without end. So the writer, between
// two transactions, folds what the last background fold left behind (a few frames), and its
// next transaction starts the log from the beginning. Should the fold thread not run at all
// for a while, the writer folds the log itself once it reaches kFramesWriterFolds frames, so its
// length stays bounded whatever the load.
class Checkpointer {
public:
    // Each fold ends with the writer's own small fold, which waits for the disk twice: the
    // fewer folds, the fewer uploads wait on that.
    static constexpr int kFramesPerFold = 2000;
    // The log's length at which the writer folds it at once, whether or not the thread has.
    static constexpr int kFramesWriterFolds = 3 * kFramesPerFold;

    Checkpointer(const std::filesystem::path& file, common::SqliteDatabase& writer);
    // Stops the thread; the last connection to close folds what is left.
    ~Checkpointer();
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    // For the writer's thread, outside a transaction and holding the writer connection: after a
    // background fold, folds what was logged while it ran.
    void catchUp();

private:
    static int onCommit(void* self, struct sqlite3*, const char*, int frames);
    // The writer's own fold of a log grown long, waiting for the thread's fold if one is running.
    void foldNow(struct sqlite3* db);
    void loop();

    common::SqliteDatabase m_db;
    common::SqliteDatabase& m_writer;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    // The log's length when a fold was last asked for: only the frames written since then
    // make the next one due, instead of every commit once the log is long.
    int m_framesAtLastCall = 0;
    bool m_due = false;
    bool m_folding = false;
    std::condition_variable m_foldDone;
    // A background fold ended: what was logged while it ran is for the writer to fold.
    std::atomic<bool> m_writerFoldsRest = false;
    bool m_stopping = false;
    std::thread m_thread;
};

}
