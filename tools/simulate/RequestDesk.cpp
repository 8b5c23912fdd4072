/*
 * Gives a simulated workstation the state the requests window keeps, built on the workstation's
 * data module. The exchange reports its progress into a StepLog, and updateReferences also writes
 * there, so takeSteps tells callers what the last update did. reopenList refills the cached list
 * that listed searches, and loadLines replaces the cached lines. The signing objects are built
 * lazily by prepareSigning on the first certificate call, and a test certificate is made when the
 * workstation's store is empty.
 */
#include "RequestDesk.h"

#include "Workstation.h"

#include "core/AppError.h"
#include "core/DataModule.h"
#include "core/grid/GridQuery.h"
#include "exchange/ExchangeProgress.h"
#include "exchange/ReferenceUpdate.h"
#include "exchange/signature/CertificateChoice.h"
#include "exchange/signature/CertificateMaker.h"
#include "exchange/signature/Certificates.h"
#include "requests/ActualPeriods.h"
#include "requests/RequestListQuery.h"

#include <QDateTime>
#include <QDir>

#include <map>

namespace simulate {

// Keeps the texts of the update's steps; the window shows them in its progress box.
class RequestDesk::StepLog : public exchange::ExchangeProgress {
public:
    // Steps pile up across updates until take empties them; pulse is ignored.
    void stepStarted(const QString& step) override { m_steps << step; }
    void pulse() override {}
    // Hands back everything logged since the previous take and leaves the log empty.
    QStringList take() { return std::exchange(m_steps, {}); }

private:
    QStringList m_steps;
};

namespace {

// The owner of the workstation's test certificate.
const QString kCertificateOwner = QStringLiteral("Администратор демонстрационного ЛПУ");

}  // namespace

RequestDesk::RequestDesk(Workstation& workstation)
    : m_workstation(workstation),
      m_dialogs(workstation.module().settings()),
      m_exchange(workstation.module(), workstation.module().prompts()),
      m_steps(std::make_unique<StepLog>()),
      m_requestLines(workstation.module().database(), workstation.module().state().institutionId)
{
    // The exchange gets a raw pointer; the StepLog itself stays owned by m_steps.
    m_exchange.setProgress(m_steps.get());
}

RequestDesk::~RequestDesk()
{
    // m_steps is declared after m_exchange, so it is destroyed first; detaching here keeps the
    // exchange from holding a dangling progress pointer while it is torn down.
    m_exchange.setProgress(nullptr);
}

RequestDesk& RequestDesk::of(Workstation& workstation)
{
    return workstation.desk<RequestDesk>();
}

core::DataModule& RequestDesk::module()
{
    return m_workstation.module();
}

requests::RequestContext RequestDesk::context()
{
    core::DataModule& m = module();
    return {m.database(), m.state(), m.settings(), m.prompts()};
}

// A fresh ReferenceUpdate runs each time, on the exchange's transport and with the same StepLog,
// so its steps show up in takeSteps.
bool RequestDesk::updateReferences(bool atStartup)
{
    // What the exchange's own update does, keeping whether the run was full.
    exchange::ReferenceUpdate update(module(), module().prompts(), m_exchange.transport(), m_steps.get());
    const bool result = update.updateReferences(atStartup);
    m_lastFull = update.wasFull();
    m_lastFailure = update.failure();
    return result;
}

requests::ReferenceUpdate RequestDesk::referenceUpdate()
{
    // The lambda captures this, so it must not be called after the desk is gone.
    return [this](bool atStartup) { return updateReferences(atStartup); };
}

QStringList RequestDesk::takeSteps()
{
    return m_steps->take();
}

const QList<requests::RequestRow>& RequestDesk::reopenList()
{
    core::DataModule& m = module();
    core::grid::GridQuery query(m.database(), requests::requestListSql());
    // The filter's SQL line and its bindings both come from the run state; the list is cleared and
    // refilled, so it holds only the rows of this read, in the dataset's order.
    const requests::RequestFilter filter = requests::buildRequestFilter(m.state(), QStringLiteral("0"));
    query.setLine(requests::kRequestFilterLine, filter.line);
    for (const auto& [name, value] : filter.bindings)
        query.bind(name, value);
    const db::Dataset rows = query.open();
    m_list.clear();
    for (int row = 0; row < rows.rowCount(); ++row)
        m_list << requests::RequestRow::from(rows, row);
    return m_list;
}

// Searches only what the last reopenList loaded; a request made after that is not found until the
// list is read again.
std::optional<requests::RequestRow> RequestDesk::listed(qint64 id) const
{
    for (const requests::RequestRow& row : m_list) {
        if (row.id == id)
            return row;
    }
    return std::nullopt;
}

bool RequestDesk::isActual(const requests::RequestRow& request) const
{
    const requests::ActualPeriods periods =
        requests::ActualPeriods::forSource(m_workstation.module().settings(), request.ltype);
    // Both the period and the version must be among the source's actual dates; one alone is not
    // enough.
    return periods.hasPeriod(request.dateReq) && periods.hasVersion(request.dateVer);
}

const db::Dataset& RequestDesk::loadLines(const requests::RequestRow& request)
{
    // The institution is set on every load, since the run state may have changed since
    // construction.
    m_requestLines.setInstitution(module().state().institutionId);
    requests::LinesLoad load = m_requestLines.load(&request, requests::LineFilter());
    // When the load does not open, the cache becomes an empty dataset rather than keeping the
    // previous request's lines.
    m_lines = load.open ? std::move(load.lines) : db::Dataset();
    return m_lines;
}

exchange::signature::CertificateChoice& RequestDesk::certificateChoice()
{
    prepareSigning();
    return *m_choice;
}

exchange::signature::Certificates& RequestDesk::certificates()
{
    prepareSigning();
    return *m_certificates;
}

// m_choice is set only at the end, so a throw from certificate making leaves it null, and the next
// call tries again.
void RequestDesk::prepareSigning()
{
    if (m_choice)
        return;
    core::DataModule& m = module();
    // The workstation's own store, so that workstations never share a key file: a test
    // certificate of the administrator, valid around the simulated day whatever the real date.
    const QString folder = QDir(m_workstation.options().workFolder).absoluteFilePath(QStringLiteral("certs/MY"));
    // A certificate is made only when the folder holds no .p12 file, so an existing store is
    // reused.
    if (QDir(folder).entryList({QStringLiteral("*.p12")}, QDir::Files).isEmpty()) {
        exchange::signature::CertificateOrder order;
        order.owner = kCertificateOwner;
        // The window spans both dates: if the simulated day is three years after the real date,
        // the certificate is valid from a year before the real date to two years after the
        // simulated day.
        const QDate earliest = std::min(m_workstation.today(), QDate::currentDate());
        const QDate latest = std::max(m_workstation.today(), QDate::currentDate());
        order.validFrom = earliest.addYears(-1).startOfDay();
        order.validTo = latest.addYears(2).endOfDay();
        order.algorithm = exchange::signature::KeyAlgorithm::Gost2012_256;
        try {
            // GOST comes first; an AppError falls back to RSA, and a failure of RSA propagates to
            // the caller.
            exchange::signature::makeSelfSignedCertificate(order, folder);
        } catch (const core::AppError&) {
            order.algorithm = exchange::signature::KeyAlgorithm::Rsa;  // no GOST engine here
            exchange::signature::makeSelfSignedCertificate(order, folder);
        }
    }
    m_certificates = std::make_unique<exchange::signature::Certificates>(m.prompts(), folder);
    m_choice = std::make_unique<exchange::signature::CertificateChoice>(*m_certificates, m.prompts(), m.state(),
                                                                        m.database(), m.settings());
    // Nobody picks a certificate in a dialog here: the store's one certificate is the run's
    // default, as the headless upload takes it; the reference update before the upload reads
    // the settings again, so the run's own choice must outlive it.
    core::RunState& state = m.state();
    // The first entry with an owner sets both serials; when no entry has one, both stay as they
    // were.
    for (const auto& entry : m_certificates->listCertificates(QStringLiteral("MY")).entries) {
        if (entry.owner.isEmpty())
            continue;
        state.runCertificateSerial = entry.serial;
        state.certificateSerial = entry.serial;
        break;
    }
}

}  // namespace simulate
