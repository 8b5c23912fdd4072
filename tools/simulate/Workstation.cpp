/*
 * Drives one simulated workstation. The constructor sets the process's today and opens a session
 * wired to the scripted prompts. run wraps each operation: it resets the prompts, times the work,
 * sorts exceptions into refused lock conflicts or failures, then adds the prompt texts and appends
 * the record to the records file and to the list in memory. Choices (pick, chance) and pause
 * lengths come from two separate generators derived from the same seed.
 */
#include "Workstation.h"

#include "core/Clock.h"
#include "db/DbError.h"

#include <QDateTime>
#include <QJsonArray>
#include <QThread>

#include <algorithm>

namespace simulate {

namespace {

// The id and role are hashed into the seed, so the same inputs always give the same stream.
quint64 workstationSeed(const WorkstationOptions& options)
{
    // Distinct streams per (seed, day, workstation), independent of the order processes start.
    std::seed_seq sequence{quint32(options.seed), quint32(options.seed >> 32), quint32(options.day),
                           quint32(qHash(options.id)), quint32(qHash(options.role))};
    std::mt19937_64 mixer(sequence);
    return mixer();
}

}  // namespace

Workstation::Workstation(WorkstationOptions options)
    : m_options(std::move(options)), m_random(workstationSeed(m_options)), m_pauses(workstationSeed(m_options) ^ 0x5bd1e995u)
{
    core::setToday(m_options.today);
    m_session = std::make_unique<WorkstationSession>(m_options.settingsFile, m_options.user, m_options.password,
                                                     m_prompts);
}

Workstation::~Workstation() = default;

int Workstation::pick(int count)
{
    // A count of zero or less returns 0 without drawing, so the generator does not advance.
    if (count <= 0)
        return 0;
    return int(std::uniform_int_distribution<int>(0, count - 1)(m_random));
}

void Workstation::pause()
{
    if (m_options.thinkMs <= 0)
        return;
    // Exponential pauses, cut at five times the mean so one long coffee does not stretch the day.
    const double drawn = std::exponential_distribution<double>(1.0 / m_options.thinkMs)(m_pauses);
    // With thinkMs 200, the mean pause is 200 ms and no pause exceeds 1000 ms.
    QThread::msleep(static_cast<unsigned long>(std::min(drawn, 5.0 * m_options.thinkMs)));
}

bool Workstation::chance(double probability)
{
    return std::bernoulli_distribution(probability)(m_random);
}

void Workstation::run(const QString& kind, bool interactive, const std::function<void(OperationRecord&)>& work)
{
    OperationRecord record;
    record.workstation = m_options.id;
    record.role = m_options.role;
    record.day = m_options.day;
    // seq equals this record's index in m_records, since the record is appended at the end.
    record.seq = m_records.size();
    record.kind = kind;
    record.interactive = interactive;
    // Leftover answers and texts from the previous operation are cleared, so they cannot leak into
    // this record.
    m_prompts.clearQueue();
    m_prompts.takeMessages();
    m_prompts.takeServerDetails();
    record.startMs = QDateTime::currentMSecsSinceEpoch();
    try {
        work(record);
    } catch (const std::exception& error) {
        // A lock conflict is recorded as refused and keeps any conflict name the work already set;
        // other errors are failures and keep their message.
        const auto* dbError = dynamic_cast<const db::DbError*>(&error);
        const bool lock = dbError && dbError->isLockConflict();
        module().errorHandler().handle(error);
        // Effects are dropped because the operation did not complete.
        record.effects.clear();
        record.outcome = lock ? Outcome::Refused : Outcome::Failed;
        if (lock && record.conflict.isEmpty())
            record.conflict = QStringLiteral("lock");
        if (!lock)
            record.error = QString::fromUtf8(error.what());
    }
    record.endMs = QDateTime::currentMSecsSinceEpoch();
    // Texts are collected after the catch, so any boxes shown while the error was handled are
    // included.
    record.messages = m_prompts.takeMessages();
    const QStringList details = m_prompts.takeServerDetails();
    if (!details.isEmpty())
        record.details.insert(QStringLiteral("serverDetails"), QJsonArray::fromStringList(details));
    appendRecord(m_options.recordsFile, record);
    m_records << record;
}

}  // namespace simulate
