#include "app/model/server/ActivityDownloadStore.h"

#include "app/model/core/Database.h"
#include "app/model/core/RestorePending.h"
#include "app/model/core/SqliteDatabase.h"
#include "app/model/core/SqliteStatement.h"
#include "app/model/core/SqliteTransaction.h"
#include "app/model/records/RecordKind.h"

#include "platform/base/Calendar.h"
#include "platform/base/Log.h"
#include "platform/base/Workers.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace {

// A batch goes to the writer at this many records or bytes of text, whichever comes first;
// with the batches waiting in the queue, the download holds a few megabytes at most.
constexpr std::size_t batchRecords = 256;
constexpr std::size_t batchBytes = std::size_t(256) << 10;
constexpr std::size_t batchesWaiting = 4;

std::size_t textBytes(const RecordsAnswerReader::Record& record)
{
    std::size_t bytes = record.recordId.size();
    for (const std::string& value : record.values)
        bytes += value.size();
    return bytes;
}

// A RecordID the app can take as its key: decimal digits only (white space around them
// allowed), within range. Anything else would land on a wrong row or on no row at all.
bool readRecordId(const std::string& text, std::int64_t& id)
{
    std::size_t first = text.find_first_not_of(" \t\r\n");
    std::size_t last = text.find_last_not_of(" \t\r\n");
    if (first == std::string::npos)
        return false;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    if (*begin < '0' || *begin > '9')
        return false;
    auto [stop, ec] = std::from_chars(begin, end, id);
    return ec == std::errc() && stop == end;
}

std::string insertSql(const RecordKindInfo& kind)
{
    const auto fields = RecordsAnswerReader::fieldsOf(kind);
    std::string names = "RecordID, UserID";
    std::string places = "?1, ?2";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        names += ", " + fields[i];
        places += ", ?" + std::to_string(i + 3);
    }
    // OR IGNORE: a row whose key exists locally is skipped and the local row wins.
    return "INSERT OR IGNORE INTO " + kind.table + " (" + names + ", flag, Action, updt) VALUES (" + places + ", 1, 'A', ?"
        + std::to_string(fields.size() + 3) + ")";
}

}

ActivityDownloadStore::ActivityDownloadStore(std::string userId, std::size_t maxRecordBytes)
    : m_userId(std::move(userId))
    , m_now(platform::calendar::localDateTimeNow())
    , m_reader([this](RecordsAnswerReader::Record& record) { take(record); }, maxRecordBytes)
{
}

ActivityDownloadStore::~ActivityDownloadStore()
{
    endWriter(false);
    // Statements go before the transaction rolls back and the connection closes.
    for (auto& insert : m_inserts)
        insert.reset();
    m_movers = {};
    m_transaction.reset();
    m_db.reset();
}

bool ActivityDownloadStore::openDatabase()
{
    if (m_db || m_databaseFailed)
        return !m_databaseFailed;
    Database::createEditableCopyOfDatabaseIfNeeded();
    m_db = std::make_unique<SqliteDatabase>(Database::open());
    // One transaction for the whole answer: thousands of rows in one commit, and either all
    // of them or none.
    if (m_db->isOpen())
        m_transaction = std::make_unique<SqliteTransaction>(*m_db);
    m_databaseFailed = !m_transaction || !m_transaction->isActive();
    if (!m_databaseFailed)
        m_restoring = RestorePending::isPending(*m_db, m_userId);
    return !m_databaseFailed;
}

SqliteStatement& ActivityDownloadStore::insertFor(const RecordKindInfo& kind)
{
    auto& insert = m_inserts[static_cast<std::size_t>(kind.storeCode)];
    if (!insert) {
        const std::string sql = insertSql(kind);
        platform::Log::debug("download: " + sql);
        insert = std::make_unique<SqliteStatement>(m_db->prepare(sql));
        insert->bind(2, m_userId);
        insert->bind(static_cast<int>(RecordsAnswerReader::fieldsOf(kind).size()) + 3, m_now);
    }
    return *insert;
}

void ActivityDownloadStore::makeRoomFor(const RecordKindInfo& kind, std::int64_t serverId)
{
    Mover& mover = m_movers[static_cast<std::size_t>(kind.storeCode)];
    if (!mover.exists) {
        // Only a row not yet sent moves: one the server holds already (another account's, sent
        // before this login) would reach it a second time under its new id.
        mover.exists = std::make_unique<SqliteStatement>(m_db->prepare("SELECT 1 FROM " + kind.table + " WHERE RecordID = ?1 AND flag = 0"));
        mover.move = std::make_unique<SqliteStatement>(m_db->prepare("UPDATE " + kind.table + " SET RecordID = ?1 WHERE RecordID = ?2 AND flag = 0"));
        SqliteStatement highest = m_db->prepare("SELECT IFNULL(MAX(RecordID), 0) FROM " + kind.table);
        mover.nextFree = (highest.step() ? highest.integer(0) : 0) + 1;
        // Moved rows would land on ids already taken.
        if (Database::readFailed(highest, "the highest local " + kind.table + " id")) {
            failWrite("the local " + kind.table + " rows could not make room");
            return;
        }
    }
    mover.nextFree = std::max(mover.nextFree, serverId + 1);
    // A record the answer names twice keeps its first copy, as any row already there would.
    if (mover.stored.count(serverId))
        return;
    mover.exists->reset();
    mover.exists->bind(1, serverId);
    const bool taken = mover.exists->step();
    if (mover.exists->failed()) {
        // The server's record would be skipped for a local row that may be there.
        Database::readFailed(*mover.exists, "the local " + kind.table + " row " + std::to_string(serverId));
        failWrite("the local " + kind.table + " row " + std::to_string(serverId) + " could not be looked up");
        return;
    }
    mover.exists->reset();
    if (!taken)
        return;
    mover.move->reset();
    mover.move->bind(1, mover.nextFree).bind(2, serverId);
    if (!mover.move->execute()) {
        // The server's record would be skipped as a local one: the restore is not complete.
        failWrite("the local " + kind.table + " row " + std::to_string(serverId) + " could not make room");
        return;
    }
    platform::Log::info("restore: local " + kind.table + " row " + std::to_string(serverId) + " moved to " + std::to_string(mover.nextFree));
    ++mover.nextFree;
}

void ActivityDownloadStore::take(RecordsAnswerReader::Record& record)
{
    // Records of an answer that already reads as a failure are not worth a write.
    if (m_databaseFailed || (m_reader.hasCode() && m_reader.code() != 1))
        return;
    m_batchBytes += textBytes(record);
    m_batch.push_back(std::move(record));
    if (m_batch.size() >= batchRecords || m_batchBytes >= batchBytes)
        handOver();
}

void ActivityDownloadStore::handOver()
{
    if (!m_handed && (m_writerless || m_databaseFailed || !startWriter()))
        write(m_batch);
    // A queue the writer abandoned means the database could not be written.
    else if (!m_handed->push(std::move(m_batch)))
        m_databaseFailed = true;
    m_batch = Batch();
    m_batch.reserve(batchRecords);
    m_batchBytes = 0;
}

bool ActivityDownloadStore::startWriter()
{
    // The connection and its transaction are made here, off the writer's path, which is the
    // longer one; a database that cannot be written needs no thread at all.
    if (!openDatabase())
        return false;
    m_handed = std::make_shared<HandoffQueueOfBatches>(batchesWaiting);
    auto ended = std::make_shared<std::promise<void>>();
    m_writerEnded = ended->get_future();
    try {
        platform::Workers::spawn("download store", [this, ended] {
            // Told last, however the writer ends: after it, the store may be gone.
            struct Ending {
                std::promise<void>& promise;
                ~Ending() { promise.set_value(); }
            } ending { *ended };
            writeHandedBatches();
        });
    } catch (const std::system_error& e) {
        // No thread to spare: the records are written here, as they are read.
        platform::Log::info(std::string("download: stored without a writer thread: ") + e.what());
        m_handed.reset();
        m_writerless = true;
        return false;
    }
    return true;
}

void ActivityDownloadStore::endWriter(bool keep)
{
    if (!m_handed)
        return;
    if (keep)
        m_handed->close();
    else
        m_handed->abandon();
    m_writerEnded.wait();
    m_handed.reset();
}

void ActivityDownloadStore::writeHandedBatches()
{
    while (std::optional<Batch> batch = m_handed->pop()) {
        write(*batch);
        if (m_databaseFailed) {
            m_handed->abandon();
            return;
        }
    }
}

void ActivityDownloadStore::write(Batch& batch)
{
    for (RecordsAnswerReader::Record& record : batch)
        store(record);
}

void ActivityDownloadStore::store(RecordsAnswerReader::Record& record)
{
    if (!openDatabase())
        return;
    std::int64_t id = 0;
    if (!readRecordId(record.recordId, id)) {
        platform::Log::info("download: a " + record.kind->element + " record without a usable RecordID was skipped");
        return;
    }
    if (m_restoring)
        makeRoomFor(*record.kind, id);
    if (m_databaseFailed)
        return;
    SqliteStatement& insert = insertFor(*record.kind);
    insert.reset();
    insert.bind(1, id);
    // The record outlives the insert, so its values go in without a copy; every one is bound
    // afresh before the next insert runs.
    for (std::size_t i = 0; i < record.values.size(); ++i)
        insert.bindBorrowed(static_cast<int>(i) + 3, record.values[i]);
    // A row the database refuses (a full disk, a damaged file) fails the whole download: a
    // restore that lacks records must not read as complete.
    if (!insert.execute()) {
        failWrite("a " + record.kind->element + " record could not be stored");
        return;
    }
    if (m_db->changes() > 0) {
        ++m_stored;
        if (m_restoring)
            m_movers[static_cast<std::size_t>(record.kind->storeCode)].stored.insert(id);
    } else if (m_restoring && !m_movers[static_cast<std::size_t>(record.kind->storeCode)].stored.count(id)) {
        platform::Log::info("restore: the server's " + record.kind->element + " record " + std::to_string(id)
            + " is not stored: a row already sent from this device holds its id");
    }
}

void ActivityDownloadStore::failWrite(const std::string& what)
{
    if (!m_databaseFailed)
        platform::Log::error("download: " + what + "; nothing of the answer is kept");
    m_databaseFailed = true;
}

bool ActivityDownloadStore::feed(std::string_view chunk)
{
    return m_reader.feed(chunk) && !m_databaseFailed;
}

int ActivityDownloadStore::finish()
{
    const RecordsAnswerReader::Outcome outcome = m_reader.finish();
    const bool keep = outcome.complete && outcome.code == 1;
    // The last records: to the writer when there is one, else written here.
    if (keep && !m_batch.empty() && m_handed)
        handOver();
    endWriter(keep);
    if (keep && !m_databaseFailed)
        write(m_batch);
    m_skippedOversized = outcome.skippedOversized;
    if (m_skippedOversized)
        platform::Log::info("download: " + std::to_string(m_skippedOversized) + " records beyond the size of one record were skipped");
    if (!outcome.complete)
        return 0;
    if (outcome.code != 1)
        return outcome.code;
    if (!openDatabase())
        return 0;
    for (auto& insert : m_inserts)
        insert.reset();
    m_movers = {};
    // The records of a pending restore and the end of that restore are stored together.
    if (m_restoring && !RestorePending::clear(*m_db, m_userId))
        return 0;
    if (!m_transaction->commit())
        return 0;
    if (m_restoring)
        platform::Log::info("restore: the records of the account are stored; the restore is complete");
    platform::Log::info("download: " + std::to_string(m_stored) + " activity records stored");
    return 1;
}
