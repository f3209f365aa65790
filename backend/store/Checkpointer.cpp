#include "backend/store/Checkpointer.h"

#include "backend/store/StoreStatement.h"

#include <sqlite3.h>

#include <chrono>

namespace velnor::backend {

Checkpointer::Checkpointer(const std::filesystem::path& file, common::SqliteDatabase& writer)
    : m_db(file)
    , m_writer(writer)
{
    // A connection that has read nothing has not opened the log and would fold nothing.
    exec(m_db, "SELECT count(*) FROM sqlite_master");
    sqlite3_wal_autocheckpoint(m_writer.handle(), 0);
    sqlite3_wal_hook(m_writer.handle(), &Checkpointer::onCommit, this);
    m_thread = std::thread([this] { loop(); });
}

Checkpointer::~Checkpointer()
{
    sqlite3_wal_hook(m_writer.handle(), nullptr, nullptr);
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

int Checkpointer::onCommit(void* self, sqlite3* db, const char*, int frames)
{
    auto* checkpointer = static_cast<Checkpointer*>(self);
    // A fold thread that gets no time (a busy machine) must not let the log grow without end:
    // past this length the writer folds it itself, and the next transaction starts it over.
    if (frames >= kFramesWriterFolds) {
        checkpointer->foldNow(db);
        checkpointer->m_framesAtLastCall = 0;
        return SQLITE_OK;
    }
    // The log starts again from its first frame once a fold has taken all of it.
    if (frames < checkpointer->m_framesAtLastCall)
        checkpointer->m_framesAtLastCall = 0;
    if (frames - checkpointer->m_framesAtLastCall < kFramesPerFold)
        return SQLITE_OK;
    checkpointer->m_framesAtLastCall = frames;
    {
        std::lock_guard lock(checkpointer->m_mutex);
        checkpointer->m_due = true;
    }
    checkpointer->m_wake.notify_one();
    return SQLITE_OK;
}

void Checkpointer::foldNow(sqlite3* db)
{
    if (sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) != SQLITE_BUSY)
        return;
    // The thread is in the middle of a fold it has no time to finish: wait for it (a moment at
    // most), then fold what it left.
    {
        std::unique_lock lock(m_mutex);
        m_foldDone.wait_for(lock, std::chrono::seconds(2), [this] { return !m_folding; });
    }
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void Checkpointer::catchUp()
{
    if (!m_writerFoldsRest.exchange(false))
        return;
    sqlite3_wal_checkpoint_v2(m_writer.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void Checkpointer::loop()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_due || m_stopping; });
        if (m_stopping)
            return;
        m_due = false;
        m_folding = true;
        lock.unlock();
        // A fold that fails or stops short leaves the log as it is: the next one goes on.
        if (sqlite3_wal_checkpoint_v2(m_db.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) == SQLITE_OK)
            m_writerFoldsRest = true;
        lock.lock();
        m_folding = false;
        m_foldDone.notify_all();
    }
}

}
