#pragma once

#include <QDate>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

namespace core {
struct RunState;
}
namespace db {
class Database;
class Dataset;
}

namespace beneficiaries {

// Which prescriptions of the monitoring program a load takes.
struct MonitoringLoadFilter {
    QDate from;
    QDate to;
    int source = 0;             // 0 both, 1 federal, 2 regional
    QString doctorCode;         // S_V.PCOD; empty for every doctor
    QString diagnosisCodes;     // a disease group's code list (S_MKBGR.CODES); empty for every diagnosis
};

// A doctor of the institution as the dialog lists them.
struct MonitoringDoctor {
    QString code;
    QString text;  // surname, name, patronymic, then ", " and the post
};

// How a running load reports: the number of rows found, each row done, each line of its log.
struct MonitoringLoadProgress {
    std::function<void(int total)> started;
    std::function<void(int done)> advanced;
    std::function<void(const QString& line)> logged;
};

// The register's load from the prescriptions the monitoring program keeps in the same database
// (RECEPT, PEOPLE, SP_REQ): for every patient, medicine, diagnosis and source prescribed in the
// period, the person, a presence in the register of the diagnosis and a current scheme of the
// medicine's international name are made sure of, and what is missing is added with a journal
// line. The monitoring program's tables are only read.
// Everything is written in the shared transaction and left there: `save` makes it permanent,
// `discard` drops it, and each `run` that finds prescriptions first drops an unsaved earlier run.
// A run either ends whole or leaves nothing: one stopped (`requestStop`, `discard` while it runs,
// from the progress callbacks that let the window's events in) or failed drops what it added, and
// nothing can be saved while it runs.
class MonitoringLoad {
public:
    MonitoringLoad(db::Database& database, const core::RunState& state);

    // The institution's registration number (SP_REQLPU.C_OGRN), by which the monitoring program
    // names it.
    QString institutionOgrn();
    // The institution's undeleted doctors who worked some time between the two dates.
    QVector<MonitoringDoctor> doctors(const QDate& from, const QDate& to);

    // The load; returns the number of persons, presences and schemes added, 0 when it was
    // stopped. A period of less than two days is refused (core::AppError): the monthly amounts
    // are divided by its length.
    int run(const MonitoringLoadFilter& filter, const MonitoringLoadProgress& progress = {});

    // The code list of an undeleted disease group (S_MKBGR), as the dialog's filter takes it;
    // nothing when there is no such group.
    std::optional<QString> diseaseGroupCodes(qint64 groupId);

    bool isRunning() const { return m_running; }
    // Asks the running load to stop after its current row and to drop everything it added.
    void requestStop();
    // Whether the last run was stopped before its end.
    bool wasStopped() const { return m_stopped; }

    // Makes the last run permanent; refused (core::AppError) while a run is going on.
    void save();
    // Drops an unsaved run; while one is going on, stops it (it then drops itself).
    void discard();

private:
    int merge(const db::Dataset& rows, double months, const MonitoringLoadProgress& progress);
    void rollback();

    db::Database& m_database;
    const core::RunState& m_state;
    bool m_running = false;
    bool m_stopRequested = false;
    bool m_stopped = false;
};

}  // namespace beneficiaries
