#pragma once

#include "exchange/ExchangeProgress.h"

#include <QDateTime>
#include <QString>

namespace core {
class DataModule;
class Prompts;
}

namespace exchange {

class HttpTransport;

// The data module's one update run against the Department's service (updateReferences): the
// register repairs, the date of the last change of the references, the justifications, record
// kinds and request dates, on a full run the international names, groups, medicines and allowed
// lists, the states of the sent summaries with their approved copies and visas, the copies of
// approved requests for the sibling program, the time of the run, and VisaTexts.
//
// The reference tables and the request dates are committed together once the last of them is
// written; the allowed lists, request states and copies that follow commit step by step. A
// failure after the repairs is rolled back (retaining) to the last commit and shown as
// "Ошибка при обращении к веб-сервису:" with the step it happened in. GUI thread only.
//
// Workstations of one database update one at a time (ReferenceUpdateLock): a run that finds
// another under way waits for it, and when that one has written a new LastLoad meanwhile, takes
// its references and settings instead of asking the service again.
class ReferenceUpdate {
public:
    ReferenceUpdate(core::DataModule& module, core::Prompts& prompts, HttpTransport& transport,
                    ExchangeProgress* progress = nullptr);

    // True once the service has answered the first call, even when a later step failed.
    bool updateReferences(bool atStartup);

    // After a run: whether the references and allowed lists were refreshed, and the message
    // of the failure (empty when the run went through).
    bool wasFull() const { return m_full; }
    const QString& failure() const { return m_failure; }

    // The setting LastLoad is written in the workstation's date-time form.
    static QString lastLoadText(const QDateTime& moment);
    static QDateTime parseLastLoad(const QString& text);
    // The last part of the program's version, sent to the Department with the schema version.
    static QString programBuild();

private:
    // Waits while another workstation updates the references; false when this run must not go
    // on (the other one just loaded them, or it held them longer than the wait).
    bool awaitOtherWorkstations(class ReferenceUpdateLock& lock);
    QString storedLastLoad();
    void repairRegister();
    void run(bool atStartup);
    bool referencesChangedSince(const QString& lastChange) const;
    void loadReferenceTables(class ReferenceLoader& loader);
    void updateAllowedLists(const QString& lpu, const QString& password);

    core::DataModule& m_module;
    core::Prompts& m_prompts;
    HttpTransport& m_transport;
    StepTracker m_steps;
    bool m_full = true;
    bool m_result = false;
    QString m_failure;
};

}  // namespace exchange
