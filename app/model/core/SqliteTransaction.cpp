/*
 * Holds an immediate transaction from construction until commit() succeeds; a failed commit or an
 * early destruction rolls it back.
 */
#include "app/model/core/SqliteTransaction.h"

#include "app/model/core/SqliteDatabase.h"

SqliteTransaction::SqliteTransaction(const SqliteDatabase& db)
    : m_db(db)
    , m_active(db.beginImmediate())
{
}

SqliteTransaction::~SqliteTransaction()
{
    if (m_active)
        m_db.rollback();
}

bool SqliteTransaction::commit()
{
    // Also false when the transaction never began.
    if (!m_active)
        return false;
    if (!m_db.commit()) {
        m_db.rollback();
        m_active = false;
        return false;
    }
    m_active = false;
    return true;
}
