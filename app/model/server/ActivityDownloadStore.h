#pragma once

#include "app/model/core/SqliteDatabase.h"
#include "app/model/core/SqliteTransaction.h"
#include "app/model/server/RecordsAnswerReader.h"

#include "platform/base/HandoffQueue.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Stores the records answer of the activity download while it is read: every record goes into
// its kind's table as it comes (flag 1, Action "A", the account as UserID), all in one
// transaction that is committed only when the answer ended sound with code 1. A damaged
// answer, a document type, another root or another code stores nothing. A row whose RecordID
// exists locally is skipped (the local row wins), as is a record without a usable RecordID and
// one beyond the per-record limit. A row the database refuses stores nothing of the answer.
//
// While the account's restore is pending, every row of its tables was made on this device: a
// local row not yet sent that holds a record id the server uses moves to a free id above every
// id seen so far (again, if a later record needs that one), so the server's record is stored
// too and the local one goes to the server later as the new record it is. A row already sent
// (another account's, before this login) stays where it is, as the server has it, and the
// server's record with its id is skipped. Storing the records ends the pending restore, in the
// same transaction.
//
// Reading and writing overlap: the answer is read on the calling thread and its records go in
// batches to a writer worker that owns the connection, so a large download takes about as long
// as its inserts alone. Few records (less than a batch) are written on the calling thread.
//
//   ActivityDownloadStore store(userId);      // or (userId, maxRecordBytes)
//   store.feed(chunk); ...                    // as the bytes arrive
//   int code = store.finish();                // the download's code
class ActivityDownloadStore {
public:
    // The most one downloaded record may hold: far above any record the app writes (the data
    // server keeps a record's texts to 64 KB each), far below what would strain the device.
    static constexpr std::size_t MaxRecordBytes = std::size_t(1) << 20;

    // maxRecordBytes 0: no limit on one record.
    explicit ActivityDownloadStore(std::string userId, std::size_t maxRecordBytes = 0);
    ~ActivityDownloadStore();
    ActivityDownloadStore(const ActivityDownloadStore&) = delete;
    ActivityDownloadStore& operator=(const ActivityDownloadStore&) = delete;

    // False once the answer is known to be damaged (or the database cannot be written).
    bool feed(std::string_view chunk);
    // The answer's code when it is not 1 (nothing stored), 0 for a damaged answer or a
    // database that cannot be written, else 1 with every sound record stored.
    int finish();

    int storedRecords() const { return m_stored; }
    int skippedOversized() const { return m_skippedOversized; }

private:
    using Batch = std::vector<RecordsAnswerReader::Record>;
    using HandoffQueueOfBatches = platform::HandoffQueue<Batch>;

    // Reading side (the calling thread).
    void take(RecordsAnswerReader::Record& record);
    void handOver();
    // False when the database cannot be written or no thread could be started; the calling
    // thread then writes (or drops) every batch.
    bool startWriter();
    // keep: the writer stores what it was handed before it ends; otherwise it drops the rest.
    void endWriter(bool keep);

    // Writing side (the writer, or the calling thread when there is none).
    void write(Batch& batch);
    void writeHandedBatches();
    void store(RecordsAnswerReader::Record& record);
    bool openDatabase();
    SqliteStatement& insertFor(const RecordKindInfo& kind);
    void makeRoomFor(const RecordKindInfo& kind, std::int64_t serverId);
    void failWrite(const std::string& what);

    // Per kind, while restoring: the ids this download stored and the next free id.
    struct Mover {
        std::unique_ptr<SqliteStatement> exists;
        std::unique_ptr<SqliteStatement> move;
        std::set<std::int64_t> stored;
        std::int64_t nextFree = 0;
    };

    std::string m_userId;
    std::string m_now;
    RecordsAnswerReader m_reader;

    Batch m_batch;
    std::size_t m_batchBytes = 0;
    std::shared_ptr<HandoffQueueOfBatches> m_handed;
    std::future<void> m_writerEnded;
    bool m_writerless = false;

    std::unique_ptr<SqliteDatabase> m_db;
    std::unique_ptr<SqliteTransaction> m_transaction;
    std::array<std::unique_ptr<SqliteStatement>, 5> m_inserts;
    std::atomic<bool> m_databaseFailed = false;
    bool m_restoring = false;
    std::array<Mover, 5> m_movers;
    int m_stored = 0;
    int m_skippedOversized = 0;
};
