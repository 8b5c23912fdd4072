/*
 * Keeps the workstation's default signing certificate. chooseCertificate lists the named
 * certificates of the personal store, lets the user pick one, and puts its serial into the run
 * state; outside the settings dialog it also stores the serial in SPARAMS and the settings list.
 * readCurrent fetches the bytes and owner for the serial and records which serial they belong to,
 * so currentOwner rereads them only after the serial has changed. clear resets the serial together
 * with everything cached for it.
 */
#include "exchange/signature/CertificateChoice.h"

#include "core/AppError.h"
#include "core/Prompts.h"
#include "core/RunState.h"
#include "core/SettingKeys.h"
#include "core/SettingsList.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "exchange/signature/Certificates.h"

namespace exchange::signature {
namespace {

const QString& kSerialKey = core::setting::kCertificateSerial;

}  // namespace

CertificateChoice::CertificateChoice(Certificates& certificates, core::Prompts& prompts, core::RunState& state,
                                     db::Database& database, core::SettingsList& settings)
    : m_certificates(certificates), m_prompts(prompts), m_state(state), m_database(database), m_settings(settings)
{
}

bool CertificateChoice::chooseCertificate(bool askAlways)
{
    QString chosenOwner;
    // When the dialog is skipped and a serial is set, readCurrent below still runs, so the bytes
    // and owner are read again on every call that returns true.
    if (m_state.certificateSerial.isEmpty() || askAlways) {
        CertificateList list;
        try {
            list = m_certificates.listCertificates(QStringLiteral("MY"));
        } catch (const core::AppError&) {
            // A store that cannot be opened offers nothing to choose, as an empty one.
        }
        // Only certificates with a name can be told apart in the list; each line keeps its own
        // serial, so two certificates of one owner are chosen by the line the user picked.
        QVector<CertificateList::Entry> named;
        for (const CertificateList::Entry& entry : list.entries) {
            if (!entry.owner.isEmpty())
                named.append(entry);
        }
        if (named.isEmpty()) {
            clear();
            m_prompts.info(QStringLiteral("Нет доступных сертификатов в личном хранилище"));
            return false;
        }
        QStringList lines{QStringLiteral("<без сертификата>")};
        int current = 0;
        for (const CertificateList::Entry& entry : named) {
            if (entry.serial == m_state.certificateSerial)
                current = static_cast<int>(lines.size());
            lines << entry.owner;
        }
        const std::optional<int> choice = m_prompts.chooseLine(
            QStringLiteral("Сертификаты"), QStringLiteral("Выберите сертификат по умолчанию"), lines, current);
        // A cancelled or out-of-range choice leaves the serial and cache as they were and reports
        // false.
        if (!choice || *choice < 0 || *choice >= lines.size())
            return false;
        if (*choice == 0) {
            clear();
        } else {
            m_state.certificateSerial = named[*choice - 1].serial;
            chosenOwner = named[*choice - 1].owner;
        }
        if (!askAlways)
            storeSerial();
    }
    if (m_state.certificateSerial.isEmpty())
        return false;
    readCurrent(chosenOwner);
    return true;
}

QString CertificateChoice::currentOwner()
{
    if (m_state.certificateSerial.isEmpty()) {
        m_data.clear();
        m_owner.clear();
        m_readSerial.clear();
    } else if (m_readSerial != m_state.certificateSerial || m_owner.isEmpty()) {
        readCurrent(QString());
    }
    return m_owner;
}

void CertificateChoice::clear()
{
    m_state.certificateSerial.clear();
    m_data.clear();
    m_owner.clear();
    m_readSerial.clear();
}

void CertificateChoice::readCurrent(const QString& chosenOwner)
{
    const FoundCertificate found = m_certificates.findCertificateBySerial(m_state.certificateSerial, chosenOwner);
    m_data = found.data;
    m_owner = found.owner;
    m_readSerial = m_state.certificateSerial;
}

void CertificateChoice::storeSerial()
{
    // Updates first and inserts only when no row holds the key, both inside one transaction. The
    // settings list changes only after the commit.
    db::TransactionGuard guard(m_database.transaction());
    db::Statement update(m_database, QStringLiteral("Update SPARAMS SET FVALUE=:FVALUE where FIDENT=:FIDENT"));
    update.bind({{QStringLiteral("FVALUE"), m_state.certificateSerial}, {QStringLiteral("FIDENT"), kSerialKey}});
    update.execute();
    if (update.rowsAffected() == 0) {
        db::Statement insert(m_database,
                             QStringLiteral("Insert into SPARAMS (FIDENT, FVALUE) values (:FIDENT, :FVALUE)"));
        insert.bind({{QStringLiteral("FIDENT"), kSerialKey}, {QStringLiteral("FVALUE"), m_state.certificateSerial}});
        insert.execute();
    }
    guard.commit();
    m_settings.setValue(kSerialKey, m_state.certificateSerial);
}

}  // namespace exchange::signature
