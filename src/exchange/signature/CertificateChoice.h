#pragma once

#include <QByteArray>
#include <QString>

namespace core {
class Prompts;
class SettingsList;
struct RunState;
}  // namespace core

namespace db {
class Database;
}

namespace exchange::signature {

class Certificates;

// The default signing certificate of the workstation: its serial text is the run-time state's
// certificateSerial (setting ServiceSertID); this object keeps its encoded bytes and owner name.
// One per run, on the GUI thread.
class CertificateChoice {
public:
    CertificateChoice(Certificates& certificates, core::Prompts& prompts, core::RunState& state,
                      db::Database& database, core::SettingsList& settings);

    // Makes sure a default certificate is set, asking the user to choose one when none is set
    // or when `askAlways` is given (the settings dialog's button). The choice "<без сертификата>"
    // clears it. Without `askAlways` a new choice is stored in SPARAMS at once; the settings
    // dialog stores it itself. True when a certificate is set afterwards.
    bool chooseCertificate(bool askAlways);

    // The owner of the current default certificate for the settings dialog, read from the
    // personal store when it is not known yet; empty when no certificate is set.
    QString currentOwner();

    // Drops the default certificate after it failed to sign, so that the next use asks again.
    void forget() { clear(); }

    const QByteArray& certificateData() const { return m_data; }
    const QString& ownerName() const { return m_owner; }

private:
    void clear();
    void storeSerial();
    void readCurrent(const QString& chosenOwner);

    Certificates& m_certificates;
    core::Prompts& m_prompts;
    core::RunState& m_state;
    db::Database& m_database;
    core::SettingsList& m_settings;
    QByteArray m_data;
    QString m_owner;
    QString m_readSerial;  // the serial whose bytes and owner are held
};

}  // namespace exchange::signature
