/*
 * Reads the server's transaction counters and page figures from the monitoring tables and turns a
 * gap above kBound into violation 6, which names the process holding the oldest active
 * transaction. figures() samples MON$DATABASE. check() judges a sample and calls holderOf() only
 * when it fails; holderOf() joins MON$TRANSACTIONS to MON$ATTACHMENTS. Each method commits after
 * reading, so the next read starts from a fresh snapshot.
 */
#include "InvariantTransactionGap.h"

#include "db/Database.h"
#include "db/Statement.h"

#include <QDateTime>

namespace simulate {

InvariantTransactionGap::InvariantTransactionGap(db::Database& database) : m_database(database) {}

DayFigures InvariantTransactionGap::figures()
{
    // The monitoring tables are a snapshot taken once per transaction: a fresh one sees now.
    m_database.transaction().commit();
    db::Statement statement(m_database, QStringLiteral(
        "select MON$OLDEST_ACTIVE, MON$NEXT_TRANSACTION, MON$PAGES, MON$PAGE_SIZE from MON$DATABASE"));
    const db::Dataset rows = statement.open();
    DayFigures figures;
    // With no row, every figure stays as DayFigures initialises it.
    if (!rows.isEmpty()) {
        figures.oldestActive = rows.value(0, 0).toLongLong();
        figures.nextTransaction = rows.value(0, 1).toLongLong();
        // For example, oldest 1000 and next 25000 give a gap of 24000, which check() reports
        // because it exceeds 20000.
        figures.gap = figures.nextTransaction - figures.oldestActive;
        // Pages times page size, e.g. 1000 pages of 8192 bytes give 8192000 bytes.
        figures.databaseBytes = rows.value(0, 2).toLongLong() * rows.value(0, 3).toLongLong();
    }
    // Committing again ends the reading transaction here, so it does not stay open until the next
    // call.
    m_database.transaction().commit();
    return figures;
}

QString InvariantTransactionGap::holderOf(qint64 transaction)
{
    db::Statement statement(m_database, QStringLiteral(
        "select A.MON$REMOTE_PROCESS, A.MON$REMOTE_PID, A.MON$USER, T.MON$TIMESTAMP from MON$TRANSACTIONS T "
        "join MON$ATTACHMENTS A on A.MON$ATTACHMENT_ID=T.MON$ATTACHMENT_ID where T.MON$TRANSACTION_ID=:ID"));
    statement.setInt(QStringLiteral("ID"), transaction);
    const db::Dataset rows = statement.open();
    // The rows are already held in the Dataset, so the reading transaction can end before the text
    // is built.
    m_database.transaction().commit();
    // A transaction that ended between figures() and this query has no row any more.
    if (rows.isEmpty())
        return QStringLiteral("no longer running");
    return QStringLiteral("held by %1 (pid %2, user %3) since %4")
        .arg(rows.value(0, 0).toString().trimmed(), rows.value(0, 1).toString(), rows.value(0, 2).toString().trimmed(),
             rows.value(0, 3).toDateTime().toString(Qt::ISODate));
}

QList<Violation> InvariantTransactionGap::check(const DayFigures& figures)
{
    // A gap equal to kBound still passes; 20001 is the first failing value.
    if (figures.gap <= kBound)
        return {};
    return {Violation{6,
                      QStringLiteral("the oldest active transaction %1 is %2 behind the next one %3 (bound %4), %5")
                          .arg(figures.oldestActive)
                          .arg(figures.gap)
                          .arg(figures.nextTransaction)
                          .arg(kBound)
                          .arg(holderOf(figures.oldestActive)),
                      {}}};
}

}  // namespace simulate
