#include "exchange/ApprovedRequestsUpdate.h"

#include "core/FinanceSources.h"
#include "core/SettingsList.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "exchange/ExchangeProgress.h"
#include "exchange/MonitoringRequests.h"
#include "exchange/ServiceSession.h"

#include <QVector>

#include <algorithm>

namespace exchange {
namespace {

// The version asked for when nothing of a period is stored yet.
const QString kFromTheBeginning = QStringLiteral("0001-01-01");

// The current period of a source: the last entry of its list of actual period starts.
QDate currentPeriod(const core::SettingsList& settings, const core::FinanceSource& source)
{
    const QString last = settings.value(source.periodsKey).split(u';').last().trimmed();
    return QDate::fromString(last.left(10), Qt::ISODate);
}

}  // namespace

ApprovedRequestsUpdate::ApprovedRequestsUpdate(ServiceSession& session, const core::SettingsList& settings, QString lpu)
    : m_session(session), m_settings(settings), m_lpu(std::move(lpu))
{
}

void ApprovedRequestsUpdate::run(bool full)
{
    m_session.steps.begin(QStringLiteral("Обновляем справочник REQ"));
    const db::Dataset periods =
        db::Statement(m_session.database, QStringLiteral("select distinct DATE_REQ from REQUEST order by DATE_REQ")).open();
    const QVector<core::FinanceSource> sources = core::realFinanceSources();
    bool matched = false;
    for (int row = 0;; ++row) {
        const bool exhausted = row >= periods.rowCount();
        QDate dateReq = periods.isEmpty() ? QDate() : periods.value(std::min(row, periods.rowCount() - 1), 0).toDate();
        for (const core::FinanceSource& source : sources) {
            const QDate current = currentPeriod(m_settings, source);
            if (!matched && dateReq == current)
                matched = true;
            // Past the requests' periods the current period of each source is asked for.
            if (exhausted) {
                dateReq = current;
                matched = true;
            }
            // A source without a current period (its list is empty) has nothing to ask for.
            if (dateReq.isValid())
                updateSource(dateReq, source.code, matched && full);
        }
        if (exhausted || (row + 1 >= periods.rowCount() && matched))
            break;
    }
}

void ApprovedRequestsUpdate::updateSource(const QDate& dateReq, const QString& ltype, bool refreshNewest)
{
    MonitoringRequests table(m_session.database);
    QDate newest = table.newestVersion(dateReq, ltype, m_lpu);
    if (refreshNewest && newest.isValid()) {
        table.removeVersion(dateReq, newest, ltype, m_lpu);
        newest = table.newestVersion(dateReq, ltype, m_lpu);
    }
    const QString fromVersion = newest.isValid() ? newest.toString(Qt::ISODate) : kFromTheBeginning;
    const QVector<ApprovedReqRow> rows =
        fetchApprovedReqRows(m_session.transport, m_lpu, m_session.password, dateReq, fromVersion, ltype);
    table.replaceVersions(dateReq, ltype, m_lpu, rows);
    m_session.database.transaction().commitRetaining();
}

}  // namespace exchange
