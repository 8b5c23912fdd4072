/*
 * Reloads the Department's approved requests for one period into the monitoring table, asking the
 * user for the dates when run as a command. loadReq resolves the institution and then, inside one
 * transaction, runs transferSource for each real financing source. Each source deletes the stored
 * versions and inserts what GetReq returns, and the total row count decides the reported outcome.
 */
#include "exchange/RequestTransfer.h"

#include "core/BusyCursor.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/FinanceSources.h"
#include "core/Prompts.h"
#include "core/SettingKeys.h"
#include "db/Transaction.h"
#include "exchange/MonitoringRequests.h"
#include "exchange/TransportPreparation.h"

#include <exception>

namespace exchange {
namespace {

const QString kTitle = QStringLiteral("Загрузка заявки в Quendal");

}  // namespace

RequestTransfer::RequestTransfer(core::DataModule& module, core::Prompts& prompts, HttpTransport& transport)
    : m_module(module), m_prompts(prompts), m_transport(transport)
{
}

std::optional<TransferResult> RequestTransfer::aLoadReq()
{
    const QDate today = core::today();
    const std::optional<QDate> period =
        m_prompts.enterDate(kTitle, QStringLiteral("Введите период сбора утверждённой заявки (например, 01.01.2019)"), today);
    if (!period)
        return std::nullopt;
    const std::optional<QDate> version =
        m_prompts.enterDate(kTitle, QStringLiteral("Введите дату актуальности утверждённой заявки   "), today);
    if (!version)
        return std::nullopt;
    return loadReq(*period, *version);
}

TransferResult RequestTransfer::loadReq(const QDate& periodStart, const QDate& versionDate)
{
    // The Department is asked for the versions from the day before on, and what is stored of
    // them is replaced.
    const QDate fromVersion = versionDate.addDays(-1);
    prepareTransport(m_transport, m_module.settings(), kNoServiceAddress);
    // The institution chosen in the session takes precedence, with the settings' institution as
    // the fallback; with neither, nothing is done.
    QString lpu = m_module.state().institutionId;
    if (lpu.isEmpty())
        lpu = m_module.settings().value(core::setting::kInstitution);
    TransferResult result;
    if (lpu.isEmpty()) {
        result.outcome = TransferResult::Outcome::NoInstitution;
        return result;
    }

    try {
        // Nothing is committed until all sources succeed; an exception from any source leaves the
        // guard uncommitted, and the window shows only a generic warning.
        db::TransactionGuard guard(m_module.database().transaction());
        core::BusyCursor busy(m_prompts);
        for (const core::FinanceSource& source : core::realFinanceSources())
            result.rows += transferSource(lpu, periodStart, fromVersion, source.code);
        guard.commit();
    } catch (const std::exception& error) {
        result.outcome = TransferResult::Outcome::Aborted;
        result.error = QString::fromStdString(error.what());
        m_prompts.warning(QStringLiteral("Загрузка прервана!"));
        return result;
    }
    // The outcome follows the total over all sources: zero rows, even from an exchange that
    // succeeded, is reported as nothing new.
    if (result.rows > 0) {
        result.outcome = TransferResult::Outcome::Loaded;
        m_prompts.info(QStringLiteral("Загрузка успешно выполнена!"));
    } else {
        result.outcome = TransferResult::Outcome::NothingNew;
        m_prompts.info(QStringLiteral("Новых записей не обнаружено."));
    }
    return result;
}

int RequestTransfer::transferSource(const QString& lpu, const QDate& periodStart, const QDate& fromVersion, const QString& ltype)
{
    MonitoringRequests table(m_module.database());
    // Deletion comes first, so versions the service no longer returns are gone after the reload;
    // fromVersion goes to the service as an ISO date, so a version date of the 15th asks from the
    // 14th.
    table.removeFrom(periodStart, fromVersion, ltype, lpu);
    const QVector<ApprovedReqRow> rows = fetchApprovedReqRows(m_transport, lpu, m_module.settings().value(core::setting::kServicePassword),
                                                              periodStart, fromVersion.toString(Qt::ISODate), ltype);
    for (const ApprovedReqRow& row : rows)
        table.insert(periodStart, ltype, lpu, row);
    return static_cast<int>(rows.size());
}

}  // namespace exchange
