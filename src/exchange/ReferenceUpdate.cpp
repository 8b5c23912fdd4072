/*
 * Runs the data module's update against the service. It takes the workstation lock or waits for
 * it, applies the register repairs, asks for the last change date, and loads the references
 * through ReferenceLoader inside one transaction guard; the allowed lists, request states and
 * approved copies are then left to their own classes. Each stage advances m_steps with begin(),
 * which feeds the progress and names the step in a failure message. m_full, m_result and m_failure
 * are reset by every updateReferences call and read afterwards through wasFull() and failure().
 * LastLoad in SPARAMS is read to notice another workstation's run and written only when a run
 * reaches its end.
 */
#include "exchange/ReferenceUpdate.h"

#include "core/AppError.h"
#include "core/BusyCursor.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/FinanceSources.h"
#include "core/Prompts.h"
#include "core/SettingKeys.h"
#include "core/SettingsReload.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "exchange/ActualDatesUpdate.h"
#include "exchange/AllowedListUpdate.h"
#include "exchange/ApprovedRequestsUpdate.h"
#include "exchange/ErrorText.h"
#include "exchange/ReferenceLoader.h"
#include "exchange/ReferenceTables.h"
#include "exchange/ReferenceUpdateLock.h"
#include "exchange/RequestStateExchange.h"
#include "exchange/ServiceCall.h"
#include "exchange/ServiceSession.h"
#include "exchange/StoredSetting.h"
#include "exchange/TransportPreparation.h"
#include "exchange/VisaTextList.h"

#include <exception>

namespace exchange {
namespace {

// A reference to the shared key constant, so this file and the settings always use the same text.
const QString& kLastLoadKey = core::setting::kLastLoad;
// Two-digit day, month, hour, minute and second with a four-digit year; lastLoadText writes it and
// parseLastLoad tries it first.
const QString kLastLoadFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");

// Register data older versions left inconsistent: the diagnoses of register 8, its source, the
// presence each scheme belongs to, and upper-case names.
const char* const kRegisterRepairs[] = {
    "Update WREG_MKBR set MKBDIAPOZON='(((S_MKB.COD_DS)>=''I60'' And (S_MKB.COD_DS)<''I65'')  or ((S_MKB.COD_DS) like "
    "''I21._'') or ((S_MKB.COD_DS) like ''I22._'')  or (S_MKB.COD_DS) in (''I20'',''I21'',''I22'',''I23'',''I24'',''I25'',"
    "''I48'',''I50'')  or (S_MKB.COD_DS) in (''I25.2'',''I25.8'',''Z95.1'',''Z95.5'',''I97.1''))' where idreg=8 and ltype=7",
    "Update WREG_PEOPLEREG set LTYPE=7 where idreg=8 and ltype<>7",
    "Update WREG_LS set LTYPE=7 where idreg=8  and ltype<>7",
    "update WREG_LS set IDPREG=(select IDPREG from WREG_PEOPLEREG where WREG_PEOPLEREG.IDP=WREG_LS.IDP and "
    "WREG_PEOPLEREG.LTYPE=WREG_LS.LTYPE and WREG_PEOPLEREG.IDREG=WREG_LS.IDREG and "
    "WREG_PEOPLEREG.DATE_B<=WREG_LS.DATEADDEDIT and ((WREG_PEOPLEREG.DATE_E is null) or (WREG_LS.DATE_E is not NULL and "
    "WREG_PEOPLEREG.DATE_E>=WREG_LS.DATE_E))) WHERE (WREG_LS.IDPREG is null) and (WREG_LS.IDREG is not null) and "
    "(select count(IDPREG) from WREG_PEOPLEREG where WREG_PEOPLEREG.IDP=WREG_LS.IDP and "
    "WREG_PEOPLEREG.LTYPE=WREG_LS.LTYPE and WREG_PEOPLEREG.IDREG=WREG_LS.IDREG and "
    "WREG_PEOPLEREG.DATE_B<=WREG_LS.DATEADDEDIT and ((WREG_PEOPLEREG.DATE_E is null) or (WREG_LS.DATE_E is not NULL and "
    "WREG_PEOPLEREG.DATE_E>=WREG_LS.DATE_E)))=1",
    "update WREG_PEOPLE SET FAM=UPPER(FAM) where FAM<>UPPER(FAM) and DEL<>'+'",
    "update WREG_PEOPLE SET IM=UPPER(IM) where IM<>UPPER(IM) and DEL<>'+'",
    "update WREG_PEOPLE SET OT=UPPER(OT) where OT<>UPPER(OT) and DEL<>'+'",
};

}  // namespace

// The progress sink is kept only inside m_steps; each run builds a new tracker over it.
ReferenceUpdate::ReferenceUpdate(core::DataModule& module, core::Prompts& prompts, HttpTransport& transport,
                                 ExchangeProgress* progress)
    : m_module(module), m_prompts(prompts), m_transport(transport), m_steps(progress)
{
}

bool ReferenceUpdate::updateReferences(bool atStartup)
{
    // These are reset so that wasFull(), failure() and the return value describe only this run; a
    // fresh StepTracker is built over the same progress.
    m_full = true;
    m_result = false;
    m_failure.clear();
    m_steps = StepTracker(m_steps.progress());
    {
        // The busy cursor lives only in this block, so it is gone before the warning below is
        // shown.
        core::BusyCursor busy(m_prompts);
        try {
            // The lock is a local of the try block, so it is destroyed when the run ends or
            // throws, before the handler's rollback runs.
            ReferenceUpdateLock lock(m_module.database().params(), m_module.state().userName);
            // When this returns false, neither the repairs nor the run happen; m_result and
            // m_failure already say why.
            if (awaitOtherWorkstations(lock)) {
                repairRegister();
                run(atStartup);
            }
        } catch (const std::exception& error) {
            // Undoes what is not yet committed while keeping the transaction open.
            m_module.database().transaction().rollbackRetaining();
            m_failure = QStringLiteral("Ошибка при обращении к веб-сервису:") + m_steps.current() + QStringLiteral("\r\n") +
                        errorText(error, m_module.database());
        }
    }
    // Runs on every path: a finished run, a refused wait, a takeover from another workstation and
    // a failure.
    m_steps.finish();
    // A timed-out wait and a thrown error both end up here as one warning; a run taken over from
    // another workstation leaves m_failure empty.
    if (!m_failure.isEmpty())
        m_prompts.warning(m_failure);
    // The visa texts are reread even after a failure, from whatever the database now holds.
    m_module.visaTexts() = readVisaTexts(m_module.database());
    return m_result;
}

bool ReferenceUpdate::awaitOtherWorkstations(ReferenceUpdateLock& lock)
{
    // Read before the lock is tried, so a LastLoad the other workstation writes while this one
    // waits shows up as a change.
    const QString lastLoadBefore = storedLastLoad();
    if (lock.tryTake())
        return true;
    bool ok = false;
    // A missing, non-numeric, zero or negative setting falls back to the default: " 120 " gives
    // 120 seconds, while "abc" or "0" gives 900.
    const int seconds = m_module.settings().value(kReferenceUpdateWaitKey).trimmed().toInt(&ok);
    const int waitSeconds = ok && seconds > 0 ? seconds : kDefaultReferenceUpdateWaitSeconds;
    m_steps.begin(QStringLiteral("Ожидание: справочники обновляет ") + lock.holder());
    // On timeout m_result stays false, and the message names the holder and the number of seconds
    // waited.
    if (!lock.take(waitSeconds)) {
        m_failure = QStringLiteral("Справочники обновляет %1, ожидание (%2 с) истекло. Повторите обновление позже.")
                        .arg(lock.holder())
                        .arg(waitSeconds);
        return false;
    }
    const QString lastLoadAfter = storedLastLoad();
    // An empty or unchanged LastLoad means the other run wrote no new one, so this run goes on by
    // itself.
    if (lastLoadAfter.isEmpty() || lastLoadAfter == lastLoadBefore)
        return true;
    // The other workstation has just loaded everything this run would ask for.
    m_steps.begin(QStringLiteral("Справочники обновлены на другом рабочем месте (") + lastLoadAfter + u')');
    // Settings and references are reread as the other workstation left them; returning false with
    // m_result true skips this run's own service calls while still reporting success.
    core::reloadSettings(m_module.database(), m_module.settings());
    m_module.reopenReferences();
    m_result = true;
    return false;
}

QString ReferenceUpdate::storedLastLoad()
{
    // A null FVALUE reads as an empty string, which the callers treat as an unknown last load.
    return db::Statement(m_module.database(), QStringLiteral("select FVALUE from SPARAMS where FIDENT=:FIDENT"))
        .setText(QStringLiteral("FIDENT"), kLastLoadKey)
        .scalar()
        .toString()
        .trimmed();
}

void ReferenceUpdate::repairRegister()
{
    // The repairs run in array order, before any service call, so they are applied even when the
    // service is never reached.
    for (const char* sql : kRegisterRepairs)
        m_module.execSql(QString::fromUtf8(sql), {}, true);
}

void ReferenceUpdate::run(bool atStartup)
{
    core::SettingsList& settings = m_module.settings();
    prepareTransport(m_transport, settings, kNoAddressForReferenceUpdate);
    const QString lpu = settings.value(core::setting::kInstitution);
    // Without an institution nothing is sent; the AppError reaches the handler in updateReferences
    // and becomes the warning.
    if (lpu.isEmpty())
        throw core::AppError(QStringLiteral("Укажите в настройках ваше ЛПУ!"));
    const QString password = settings.value(core::setting::kServicePassword);
    const QVariant schemaVersion = db::Statement(m_module.database(), QStringLiteral("Select DB_VERSION from DB_INFO")).scalar();

    m_steps.begin(QStringLiteral("Получение даты изменения справочников"));
    SoapParameters parameters = credentials(lpu, password);
    // A null DB_VERSION is sent as an empty DB_version parameter rather than being left out.
    parameters.append({QStringLiteral("DB_version"), schemaVersion.isNull() ? QString() : schemaVersion.toString().trimmed()});
    parameters.append({QStringLiteral("Parvenox_version"), programBuild()});
    const ServiceCall lastChange(m_transport, QStringLiteral("GetLastChangeDate"), parameters);
    const QString changedText = nodeText(lastChange.result());
    // Only a start-up run can drop to a partial one; a run started by hand keeps m_full true and
    // refreshes everything.
    if (atStartup && !referencesChangedSince(changedText))
        m_full = false;
    m_result = true;
    // The moment is taken now but stored only after the whole run succeeds, so a run that fails
    // leaves LastLoad as it was.
    const QString lastLoadNew = lastLoadText(core::now());

    ReferenceLoader loader(m_module.database(), m_transport, credentials(lpu, password), m_steps.progress());
    {
        // The references of one update are written all or nothing: a failure at any of their
        // steps leaves every reference table (and the request dates) as before the update, so
        // medicines never point at groups or names of another version.
        db::TransactionGuard references(m_module.database().transaction());
        if (m_full)  // the largest answer: the service prepares it while the smaller tables are written
            loader.prefetch(medicinesReference());
        m_steps.begin(QStringLiteral("Обновляем SP_ReqReason"));
        // Justifications and record kinds load on every run, full or partial, and neither may be
        // refused for being empty.
        loader.load(reasonsReference());
        loader.load(fileKindsReference());

        m_steps.begin(QStringLiteral("Получаем даты приёма заявок"));
        // The dates are read here but stored only after the full tables are written, inside the
        // same guard.
        const ActualDates dates = readActualDates(m_transport);
        if (m_full)
            loadReferenceTables(loader);
        storeActualDates(m_module.database(), settings, dates);
        // Commits the references and dates together; an exception before this line leaves the
        // guard without its commit.
        references.commit();
        // A partial run rewrote only justifications and record kinds, so only their two queries
        // are reopened; a full run reopens everything in updateAllowedLists.
        if (!m_full) {
            core::reopenQuery(m_module.database(), m_module.queries().requestReasons);
            core::reopenQuery(m_module.database(), m_module.queries().fileKinds);
        }
    }
    if (m_full)
        updateAllowedLists(lpu, password);

    // Request states and approved copies run on full and partial runs alike and share one session
    // that carries the step tracker.
    ServiceSession session{m_module.database(), m_transport, password, m_module.state().userName, m_steps};
    RequestStateExchange(session, settings).run(lpu);
    const QString userLpu = m_module.state().institutionId;
    // The approved copies use the user's own institution when the module has one, otherwise the
    // one from the settings.
    ApprovedRequestsUpdate(session, settings, userLpu.isEmpty() ? lpu : userLpu).run(m_full);

    // LastLoad is written last and committed with the final retaining commit, so it records only
    // runs that reached their end.
    storeSetting(m_module.database(), settings, kLastLoadKey, lastLoadNew);
    m_module.database().transaction().commitRetaining();
}

void ReferenceUpdate::loadReferenceTables(ReferenceLoader& loader)
{
    // Names and groups load before the medicines that refer to them; the medicines' answer was
    // already prefetched in run().
    m_steps.begin(QStringLiteral("Обновляем справочник МНН"));
    loader.load(internationalNamesReference());
    m_steps.begin(QStringLiteral("Обновляем справочник SP_ReqGroup"));
    loader.load(groupsReference());
    m_steps.begin(QStringLiteral("Обновляем справочник SP_REQ"));
    loader.load(medicinesReference());
}

void ReferenceUpdate::updateAllowedLists(const QString& lpu, const QString& password)
{
    AllowedListUpdate lists(m_module.database(), m_transport, credentials(lpu, password), m_steps.progress());
    // There is one allowed list per real finance source, each with its own progress step; the
    // references are reopened only once, after all of them.
    for (const core::FinanceSource& source : core::realFinanceSources()) {
        m_steps.begin(QStringLiteral("Обновляем REQLIST(ИФ ") + source.code + u')');
        lists.update(source.code);
    }
    m_steps.begin(QStringLiteral("Переоткрытие справочников"));
    m_module.reopenReferences();
}

// A start-up run refreshes everything only when the service changed its references after the
// previous run began; when either moment is unknown it refreshes everything.
bool ReferenceUpdate::referencesChangedSince(const QString& lastChange) const
{
    const QString lastLoad = m_module.settings().value(kLastLoadKey);
    if (lastChange.isEmpty() || lastLoad.isEmpty())
        return true;
    const QDateTime changed = parseServiceDateTime(lastChange);
    const QDateTime loaded = parseLastLoad(lastLoad);
    if (!changed.isValid() || !loaded.isValid())
        return true;
    // Strictly later: a service change at 10:00 after a last load at 09:00 gives true, while equal
    // moments give false and the refresh is skipped.
    return changed > loaded;
}

QString ReferenceUpdate::lastLoadText(const QDateTime& moment)
{
    return moment.toString(kLastLoadFormat);
}

QDateTime ReferenceUpdate::parseLastLoad(const QString& text)
{
    const QString trimmed = text.trimmed();
    // The formats go from the written form to one without leading zeros, then a date alone at
    // midnight, and finally ISO 8601; the first valid parse wins.
    for (const QString& format : {kLastLoadFormat, QStringLiteral("d.M.yyyy H:mm:ss"), QStringLiteral("dd.MM.yyyy")}) {
        const QDateTime moment = QDateTime::fromString(trimmed, format);
        if (moment.isValid())
            return moment;
    }
    return QDateTime::fromString(trimmed, Qt::ISODate);
}

QString ReferenceUpdate::programBuild()
{
    const QString version = QStringLiteral(PARVENOX_VERSION);
    // For "x.y.z" this returns "z"; a version without a dot is returned whole, because lastIndexOf
    // gives -1 and mid(0) keeps everything.
    return version.mid(version.lastIndexOf(u'.') + 1);
}

}  // namespace exchange
