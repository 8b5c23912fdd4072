/*
 * Wraps one Firebird attachment, held in a Handle that exists only while connected, together with
 * one transaction owned for the object's whole life. create and connect build the connection
 * parameters from Params. disconnect runs the hook, rolls back and forgets the transaction, then
 * detaches. Server failures surface through status.check().
 */
#include "db/Database.h"

#include "db/DbError.h"
#include "db/FbApi.h"
#include "db/SqlText.h"
#include "db/Statement.h"
#include "text/Codepage.h"

namespace db {

// Keeps the Firebird attachment out of the header; its attachment is set whenever the handle
// exists.
struct Database::Handle {
    fb::Ref<Firebird::IAttachment> attachment;
};

namespace {

QByteArray pathBytes(const QString& path)
{
    // File names are passed in the system's encoding, the way the server opens them.
    return path.toLocal8Bit();
}

// The user and character set are always sent, the password only when it is not empty. The builder
// is checked before use because the inserts need it.
fb::XpbBuilder connectionParameters(fb::Status& status, const Database::Params& params)
{
    fb::XpbBuilder dpb(fb::util()->getXpbBuilder(&status, Firebird::IXpbBuilder::DPB, nullptr, 0));
    status.check();
    dpb->insertString(&status, isc_dpb_user_name, params.user.toUtf8().constData());
    if (!params.password.isEmpty())
        dpb->insertString(&status, isc_dpb_password, params.password.toUtf8().constData());
    dpb->insertString(&status, isc_dpb_lc_ctype, fb::kConnectionCharset);
    status.check();
    return dpb;
}

}  // namespace

// The transaction is made once, before any connection, and kept across reconnects.
Database::Database() : m_transaction(std::make_unique<Transaction>(*this)) {}

Database::~Database()
{
    // A failing disconnect is swallowed here so that destruction never throws a DbError.
    try {
        if (isConnected())
            disconnect();
    } catch (const DbError&) {
        // A connection that is already gone cannot be closed more; nothing is left to free.
    }
}

void Database::create(const Params& params, int pageSize)
{
    fb::Status status;
    fb::XpbBuilder dpb = connectionParameters(status, params);
    // Beyond the connection parameters, a new file gets the database character set, dialect 3 and
    // the page size.
    dpb->insertString(&status, isc_dpb_set_db_charset, fb::kConnectionCharset);
    dpb->insertInt(&status, isc_dpb_sql_dialect, 3);
    dpb->insertInt(&status, isc_dpb_page_size, pageSize);
    status.check();
    fb::Ref<Firebird::IProvider> provider(fb::master()->getDispatcher());
    Firebird::IAttachment* attachment = provider->createDatabase(
        &status, pathBytes(params.path).constData(), dpb->getBufferLength(&status), dpb->getBuffer(&status));
    status.check();
    // The new database is closed at once; when detach fails, the attachment is released by hand.
    attachment->detach(&status);
    if (status.failed())
        attachment->release();
    status.check();
}

void Database::connect(const Params& params)
{
    // Reconnecting first closes the old link, which runs the before-disconnect handler.
    if (isConnected())
        disconnect();
    fb::Status status;
    fb::XpbBuilder dpb = connectionParameters(status, params);
    fb::Ref<Firebird::IProvider> provider(fb::master()->getDispatcher());
    Firebird::IAttachment* attachment = provider->attachDatabase(
        &status, pathBytes(params.path).constData(), dpb->getBufferLength(&status), dpb->getBuffer(&status));
    // On failure nothing is stored, so the object stays disconnected and keeps its old params.
    status.check();
    m_handle = std::make_unique<Handle>();
    m_handle->attachment.reset(attachment);
    m_params = params;
}

void Database::disconnect()
{
    if (!isConnected())
        return;
    if (m_beforeDisconnect)
        m_beforeDisconnect();
    try {
        if (m_transaction->isActive())
            m_transaction->rollback();
    } catch (const DbError&) {
        // The link may be gone already; the server drops the transaction with it.
    }
    // The transaction is forgotten whether or not the rollback worked.
    m_transaction->forget();
    fb::Status status;
    // The handle is cleared before detaching, so isConnected() is false even when the detach below
    // throws.
    Firebird::IAttachment* attachment = m_handle->attachment.release();
    m_handle.reset();
    attachment->detach(&status);
    if (status.failed())
        attachment->release();
    status.check();
}

bool Database::isConnected() const
{
    return m_handle && m_handle->attachment;
}

Firebird::IAttachment* Database::handle() const
{
    if (!isConnected())
        throw DbError(DbError::kNetworkError, -901, QStringLiteral("Нет соединения с базой данных"));
    return m_handle->attachment.get();
}

qint64 Database::generatorValue(const QString& generator, qint64 step)
{
    // The name is pasted into the statement text, not bound, so only plain identifiers are
    // accepted.
    if (!isPlainIdentifier(generator))
        throw DbError(0, -104, QStringLiteral("Недопустимое имя генератора: %1").arg(generator));
    Statement statement(*this, QStringLiteral("select gen_id(%1, %2) from rdb$database").arg(generator).arg(step));
    return statement.scalar().toLongLong();
}

bool Database::ping()
{
    if (!isConnected())
        return false;
    fb::Status status;
    // A failed ping is reported as false, not thrown.
    m_handle->attachment->ping(&status);
    return !status.failed();
}

}  // namespace db
