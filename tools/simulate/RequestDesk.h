#pragma once

#include "RequestScriptedDialogs.h"

#include "exchange/DepartmentExchange.h"
#include "requests/ReferenceUpdate.h"
#include "requests/RequestContext.h"
#include "requests/RequestLines.h"
#include "requests/RequestRow.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace core {
class DataModule;
}

namespace exchange::signature {
class CertificateChoice;
class Certificates;
}  // namespace exchange::signature

namespace simulate {

class Workstation;

// What the requests main window holds for its user through the day, without the window: the
// one transport to the Department, the request list as the user's role filters it, the
// selected request and its loaded lines, and the dialogs the commands open. Every operation of
// the request side works through it, so the reference update, the commands and the lines are
// wired exactly as the window wires them.
class RequestDesk {
public:
    explicit RequestDesk(Workstation& workstation);
    ~RequestDesk();
    RequestDesk(const RequestDesk&) = delete;
    RequestDesk& operator=(const RequestDesk&) = delete;

    // The desk of the workstation, made on first use.
    static RequestDesk& of(Workstation& workstation);

    core::DataModule& module();
    requests::RequestContext context();
    RequestScriptedDialogs& dialogs() { return m_dialogs; }
    exchange::DepartmentExchange& exchange() { return m_exchange; }
    // The reference update as the window's exchange runs it, on the window's one transport.
    bool updateReferences(bool atStartup);
    // The update the window passes to its commands ("Не обновлять справочники" is never ticked).
    requests::ReferenceUpdate referenceUpdate();
    // How the last update went: whether it was full, and its failure (empty when it went through).
    bool lastUpdateFull() const { return m_lastFull; }
    const QString& lastUpdateFailure() const { return m_lastFailure; }
    // The last update's step texts, emptied: they tell a wait for another workstation's update.
    QStringList takeSteps();

    // The request list read again with the user's filter (all sources), as the window does after
    // every command.
    const QList<requests::RequestRow>& reopenList();
    const QList<requests::RequestRow>& list() const { return m_list; }
    // The listed request by id, when the list has it.
    std::optional<requests::RequestRow> listed(qint64 id) const;

    // Sources for which the user was told today that a request of theirs exists already.
    void noteExisting(const QString& source) { m_existing.insert(source); }
    bool knownToExist(const QString& source) const { return m_existing.contains(source); }

    // True when the request's period and version are among the Department's actual dates of its
    // source: the lines of only such requests may be changed.
    bool isActual(const requests::RequestRow& request) const;

    // The lines of `request` as the lines view loads them (no filters); empty when it shows none.
    const db::Dataset& loadLines(const requests::RequestRow& request);
    const db::Dataset& lines() const { return m_lines; }

    // The certificate store and default certificate of the upload (a test certificate of the
    // workstation's own when the store has none), made on first use.
    exchange::signature::CertificateChoice& certificateChoice();
    exchange::signature::Certificates& certificates();

private:
    class StepLog;
    void prepareSigning();

    Workstation& m_workstation;
    RequestScriptedDialogs m_dialogs;
    exchange::DepartmentExchange m_exchange;
    std::unique_ptr<StepLog> m_steps;
    requests::RequestLines m_requestLines;
    QList<requests::RequestRow> m_list;
    db::Dataset m_lines;
    std::unique_ptr<exchange::signature::Certificates> m_certificates;
    std::unique_ptr<exchange::signature::CertificateChoice> m_choice;
    bool m_lastFull = false;
    QString m_lastFailure;
    QSet<QString> m_existing;
};

}  // namespace simulate
