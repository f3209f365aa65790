#pragma once

#include "common/SqliteDatabase.h"

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

namespace velnor::backend {

// Folds the write-ahead log back into the database on a thread of its own, so that no
// commit pays for it: SQLite would otherwise run the checkpoint inside the commit that
// filled the log, while every upload waiting on the writer waits for it too. The writer
// connection tells it, through its WAL hook, how long the log has grown; at `framesPerFold`
// frames the checkpointer runs a passive checkpoint (it never blocks the writer or readers).
class Checkpointer {
public:
    static constexpr int kFramesPerFold = 1000;

    Checkpointer(const std::filesystem::path& file, common::SqliteDatabase& writer);
    // Stops the thread; the last connection to close folds what is left.
    ~Checkpointer();
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

private:
    static int onCommit(void* self, struct sqlite3*, const char*, int frames);
    void loop();

    common::SqliteDatabase m_db;
    common::SqliteDatabase& m_writer;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_due = false;
    bool m_stopping = false;
    std::thread m_thread;
};

}
