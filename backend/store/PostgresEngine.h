#pragma once

#include "backend/store/PostgresSession.h"
#include "backend/store/StoreEngine.h"
#include "backend/store/WriteGroups.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velnor::backend {

// The backend's database on a PostgreSQL server, which several backend processes may share.
// - A pool of at most `connections` connections, made as they are needed; a request that
//   finds them all busy waits for one.
// - Every store operation is one transaction of the server's, so a process that dies leaves
//   nothing half done, and the database's keys decide between processes: an upload is an
//   insert-or-update on its record's key, whichever process carries it.
// - Grouped writes: committer threads, each on a connection of its own from the pool, run the
//   writes waiting as one transaction and one commit, sent in one round trip (BEGIN, every
//   write's statements, COMMIT, in libpq's pipeline mode); should one of them fail, the group
//   runs again statement by statement with each write in its own savepoint, so that only that
//   one fails. The writes of one key (an account's) go to one committer, so that they never
//   wait for each other at the server.
// - A deadlock or serialization failure between processes runs the transaction again.
class PostgresEngine final : public StoreEngine {
public:
    static constexpr int kDefaultConnections = 8;

    PostgresEngine(std::string url, int connections = kDefaultConnections);
    ~PostgresEngine() override;

    void write(const Work& work) override;
    void writeGrouped(std::string_view key, const Work& work) override;
    void read(const Work& work) override;
    // Each operation is a transaction of the server's already: ending the process at any
    // moment undoes what was not committed. This only keeps the call alike on both engines.
    std::unique_lock<std::mutex> holdWrites() override { return std::unique_lock(m_exitMutex); }
    std::string nextId(const std::string& table) const override;
    const char* name() const override { return "postgresql"; }

private:
    class Lease;

    std::unique_ptr<PostgresSession> acquire();
    void release(std::unique_ptr<PostgresSession> session);
    void bringSchemaUpToDate();
    void commitGroup(const std::vector<WriteGroups::Pending*>& group);
    // The group in one round trip; nothing when a write needs an answer to go on (a query),
    // else as tryGroup.
    std::optional<bool> tryInOneRoundTrip(PostgresSession& session, const std::vector<WriteGroups::Pending*>& group);
    // One try at the group in one transaction; false when it has to run again.
    bool tryGroup(PostgresSession& session, const std::vector<WriteGroups::Pending*>& group, bool eachInSavepoint);

    std::string m_url;
    std::size_t m_limit;
    std::mutex m_poolMutex;
    std::condition_variable m_returned;
    std::vector<std::unique_ptr<PostgresSession>> m_idle;
    std::size_t m_open = 0;
    std::mutex m_exitMutex;
    WriteGroups m_groups;
};

}
