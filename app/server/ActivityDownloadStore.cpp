#include "app/server/ActivityDownloadStore.h"

#include "app/core/Database.h"
#include "app/core/RestorePending.h"
#include "app/core/SqliteDatabase.h"
#include "app/core/SqliteStatement.h"
#include "app/core/SqliteTransaction.h"
#include "app/records/RecordKind.h"

#include "platform/base/Calendar.h"
#include "platform/base/Log.h"

#include <algorithm>
#include <charconv>

namespace {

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
    , m_reader([this](RecordsAnswerReader::Record& record) { store(record); }, maxRecordBytes)
{
}

ActivityDownloadStore::~ActivityDownloadStore()
{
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
        mover.exists = std::make_unique<SqliteStatement>(m_db->prepare("SELECT 1 FROM " + kind.table + " WHERE RecordID = ?1"));
        mover.move = std::make_unique<SqliteStatement>(m_db->prepare("UPDATE " + kind.table + " SET RecordID = ?1, flag = 0 WHERE RecordID = ?2"));
        SqliteStatement highest = m_db->prepare("SELECT IFNULL(MAX(RecordID), 0) FROM " + kind.table);
        mover.nextFree = (highest.step() ? highest.integer(0) : 0) + 1;
    }
    mover.nextFree = std::max(mover.nextFree, serverId + 1);
    // A record the answer names twice keeps its first copy, as any row already there would.
    if (mover.stored.count(serverId))
        return;
    mover.exists->reset();
    mover.exists->bind(1, serverId);
    const bool taken = mover.exists->step();
    mover.exists->reset();
    if (!taken)
        return;
    mover.move->reset();
    mover.move->bind(1, mover.nextFree).bind(2, serverId);
    if (mover.move->execute()) {
        platform::Log::info("restore: local " + kind.table + " row " + std::to_string(serverId) + " moved to " + std::to_string(mover.nextFree));
        ++mover.nextFree;
    }
}

void ActivityDownloadStore::store(RecordsAnswerReader::Record& record)
{
    // Records of an answer that already reads as a failure are not worth a write.
    if (m_reader.hasCode() && m_reader.code() != 1)
        return;
    if (!openDatabase())
        return;
    std::int64_t id = 0;
    if (!readRecordId(record.recordId, id)) {
        platform::Log::info("download: a " + record.kind->element + " record without a usable RecordID was skipped");
        return;
    }
    if (m_restoring)
        makeRoomFor(*record.kind, id);
    SqliteStatement& insert = insertFor(*record.kind);
    insert.reset();
    insert.bind(1, id);
    // The record outlives the insert, so its values go in without a copy; every one is bound
    // afresh before the next insert runs.
    for (std::size_t i = 0; i < record.values.size(); ++i)
        insert.bindBorrowed(static_cast<int>(i) + 3, record.values[i]);
    if (insert.execute() && m_db->changes() > 0) {
        ++m_stored;
        if (m_restoring)
            m_movers[static_cast<std::size_t>(record.kind->storeCode)].stored.insert(id);
    }
}

bool ActivityDownloadStore::feed(std::string_view chunk)
{
    return m_reader.feed(chunk) && !m_databaseFailed;
}

int ActivityDownloadStore::finish()
{
    const RecordsAnswerReader::Outcome outcome = m_reader.finish();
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
