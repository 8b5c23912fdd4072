/*
 * Lets only one workstation at a time upload an institution's register, by a row lock on the
 * institution's own SPARAMS row held through a separate RowLockConnection. tryTake first makes
 * sure the row exists, then asks for its lock.
 */
#include "exchange/RegisterUploadLock.h"

#include "db/DbError.h"
#include "db/Statement.h"
#include "db/Transaction.h"

namespace exchange {

RegisterUploadLock::RegisterUploadLock(const db::Database::Params& params, const QString& userName,
                                       const QString& institution)
    : m_lock(params, userName)
    , m_key(QStringLiteral("RegisterUpload:") + institution)
{
}

RegisterUploadLock::~RegisterUploadLock() = default;

void RegisterUploadLock::addRow()
{
    db::Database& connection = m_lock.database();
    try {
        connection.transaction().start();
        // Inserts the key only when no row has it yet, so repeated runs leave one row per
        // institution.
        db::Statement(connection, QStringLiteral("insert into SPARAMS (FIDENT) select :FIDENT from RDB$DATABASE "
                                                 "where not exists (select 1 from SPARAMS where FIDENT=:KEY)"))
            .setText(QStringLiteral("FIDENT"), m_key)
            .setText(QStringLiteral("KEY"), m_key)
            .execute();
        connection.transaction().commit();
    } catch (const db::DbError& error) {
        // Another workstation is adding the same row right now: it is there for both of us.
        connection.transaction().rollback();
        // A lock conflict or a duplicate key means another workstation added the row at the same
        // moment. Any other error is rethrown.
        if (!error.isLockConflict() && !error.hasCode(db::DbError::kUniqueKey))
            throw;
    }
}

bool RegisterUploadLock::tryTake()
{
    // The row is added first because a lock can only be taken on a row that exists.
    addRow();
    return m_lock.lock(QStringLiteral("select FIDENT from SPARAMS where FIDENT=:FIDENT with lock"),
                       {{QStringLiteral("FIDENT"), m_key}}, 0);
}

QString RegisterUploadLock::busyText() const
{
    return QStringLiteral("Регистр сейчас выгружает в Департамент %1. Повторите выгрузку, когда он закончит.")
        .arg(m_lock.holder());
}

}  // namespace exchange
