#pragma once

#include "OperationRecord.h"
#include "SimPrompts.h"
#include "WorkstationSession.h"

#include <QDate>
#include <QString>

#include <functional>
#include <map>
#include <typeindex>
#include <memory>
#include <random>

namespace simulate {

// What one workstation process is to do: who it is, which day, and where its records go.
struct WorkstationOptions {
    QString id;            // "ws0"
    QString role;          // "admin", "head", "doctor", "registrar", "night", "sibling"
    int day = 0;           // index of the working day
    QDate today;           // the simulated date
    quint64 seed = 1;
    int operations = 20;   // how many operations the day holds
    int thinkMs = 0;       // mean pause of the user between two operations
    QString settingsFile;  // the workstation's Parvenox.ini (database path, service address)
    QString user;
    QString password;
    QString recordsFile;   // the day file the records are appended to
    QString workFolder;    // a folder of the workstation's own for files it writes
};

// One workstation's day: the logged-in program, its user, the day's random choices and the
// record of every operation. The random source is seeded from (seed, day, workstation), so the
// same seed gives the same choices whatever the other workstations do.
class Workstation {
public:
    explicit Workstation(WorkstationOptions options);
    ~Workstation();

    const WorkstationOptions& options() const { return m_options; }
    core::DataModule& module() { return m_session->module(); }
    SimPrompts& prompts() { return m_prompts; }
    QDate today() const { return m_options.today; }

    std::mt19937_64& random() { return m_random; }
    // A whole number in [0, count); 0 when count is 0.
    int pick(int count);
    // True with the given probability.
    bool chance(double probability);

    // The user's pause before the next piece of work: a clerk reads, types and thinks between two
    // operations, so ten workstations are not ten programs firing back to back. Drawn from a
    // source of its own, so the day's operations stay the same whatever the pauses.
    void pause();

    // Runs one operation as its user meets it: times it, keeps every text shown, and appends its
    // record. `work` fills in what it changed (effects, details) and how it ended when it met a
    // conflict (outcome, conflict). An exception out of `work` goes to the program's own error
    // handler, as it would from a window, so the user reads what the program shows; it ends the
    // operation as Refused when it was a lock conflict, else as Failed.
    void run(const QString& kind, bool interactive, const std::function<void(OperationRecord&)>& work);

    // What the user's windows hold through the day (the requests window's list and transport, say),
    // made on first use and ended with the workstation, before its connection.
    template <class Desk>
    Desk& desk()
    {
        std::shared_ptr<void>& slot = m_desks[std::type_index(typeid(Desk))];
        if (!slot)
            slot = std::make_shared<Desk>(*this);
        return *static_cast<Desk*>(slot.get());
    }

    // Records of this day so far (the last one is the operation just run).
    const QList<OperationRecord>& records() const { return m_records; }

private:
    WorkstationOptions m_options;
    SimPrompts m_prompts;
    std::unique_ptr<WorkstationSession> m_session;
    std::mt19937_64 m_random;
    std::mt19937_64 m_pauses;
    QList<OperationRecord> m_records;
    // Declared last: the desks end before the session they work on.
    std::map<std::type_index, std::shared_ptr<void>> m_desks;
};

}  // namespace simulate
