#include "exchange/RegisterUploadLock.h"

#include "core/LockConflict.h"
#include "db/DbError.h"
#include "db/Statement.h"
#include "db/Transaction.h"

namespace exchange {

RegisterUploadLock::RegisterUploadLock(const db::Database::Params& params, const QString& userName,
                                       const QString& institution)
    : m_key(QStringLiteral("RegisterUpload:") + institution)
{
    m_connection.connect(params);
    core::announceUserOnConnection(m_connection, userName);
}

RegisterUploadLock::~RegisterUploadLock()
{
    try {
        m_connection.transaction().rollback();
        m_connection.disconnect();
    } catch (const db::DbError&) {
        // A connection that is gone holds no lock either.
    }
}

void RegisterUploadLock::addRow()
{
    try {
        m_connection.transaction().start();
        db::Statement(m_connection, QStringLiteral("insert into SPARAMS (FIDENT) select :FIDENT from RDB$DATABASE "
                                                   "where not exists (select 1 from SPARAMS where FIDENT=:KEY)"))
            .setText(QStringLiteral("FIDENT"), m_key)
            .setText(QStringLiteral("KEY"), m_key)
            .execute();
        m_connection.transaction().commit();
    } catch (const db::DbError& error) {
        // Another workstation is adding the same row right now: it is there for both of us.
        m_connection.transaction().rollback();
        if (!error.isLockConflict() && !error.hasCode(db::DbError::kUniqueKey))
            throw;
    }
}

bool RegisterUploadLock::tryTake()
{
    addRow();
    m_connection.transaction().setLockWait(0);
    try {
        m_connection.transaction().start();
        db::Statement(m_connection, QStringLiteral("select FIDENT from SPARAMS where FIDENT=:FIDENT with lock"))
            .setText(QStringLiteral("FIDENT"), m_key)
            .open();
        return true;
    } catch (const db::DbError& error) {
        if (!error.isLockConflict())
            throw;
        m_holder = core::lockConflictHolder(m_connection, error);
        m_connection.transaction().rollback();
        return false;
    }
}

QString RegisterUploadLock::busyText() const
{
    return QStringLiteral("Регистр сейчас выгружает в Департамент %1. Повторите выгрузку, когда он закончит.")
        .arg(m_holder);
}

}  // namespace exchange
