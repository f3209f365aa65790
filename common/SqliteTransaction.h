#pragma once

namespace velnor::common {

class SqliteDatabase;

// A write transaction begun with BEGIN IMMEDIATE; rolled back when destroyed uncommitted.
class SqliteTransaction {
public:
    explicit SqliteTransaction(const SqliteDatabase& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;

    // Whether the write lock was taken.
    bool isActive() const { return m_active; }
    bool commit();

private:
    const SqliteDatabase& m_db;
    bool m_active = false;
};

}
