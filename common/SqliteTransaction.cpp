/*
 * Ties a write transaction to an object's lifetime: begun in the constructor, rolled back by the
 * destructor unless commit() was called.
 */
#include "common/SqliteTransaction.h"

#include "common/SqliteDatabase.h"

namespace velnor::common {

SqliteTransaction::SqliteTransaction(const SqliteDatabase& db)
    : m_db(db)
    , m_active(db.beginImmediate())
{
}

SqliteTransaction::~SqliteTransaction()
{
    // m_active is false when BEGIN failed, as inside an outer transaction, which then stays open.
    if (m_active)
        m_db.rollback();
}

bool SqliteTransaction::commit()
{
    if (!m_active)
        return false;
    m_active = false;
    if (!m_db.commit()) {
        m_db.rollback();
        return false;
    }
    return true;
}

}
