/*
 * Loads a period's prescriptions of the institution from the monitoring program's tables and
 * merges them row by row into the register through PrescriptionMerge, inside the shared
 * transaction. `run` builds the filtered query, opens it, drops any unsaved earlier load, then
 * hands every row to `merge` while the progress callbacks report. The flags `m_running`,
 * `m_stopRequested` and `m_stopped` tie `run` to `requestStop`, `save` and `discard`. Those calls
 * can arrive from the callbacks while a run is still going. A stopped or failed run is rolled
 * back, and only `save` commits.
 */
#include "register/MonitoringLoad.h"

#include "core/AppError.h"
#include "core/RunState.h"
#include "db/Database.h"
#include "db/Dataset.h"
#include "db/Statement.h"
#include "register/DiagnosisCodeList.h"
#include "register/PeriodMonths.h"
#include "register/PersonLookup.h"
#include "register/PrescriptionMerge.h"
#include "register/SqlCondition.h"

namespace beneficiaries {
namespace {

// One row per patient, medicine, diagnosis and source: the packages prescribed in the period and
// the first prescription's date. Deleted and annulled prescriptions, those of category 901 or
// without a medicine, and patients without an insurance number are left out.
const QString kPrescriptionsHead = QStringLiteral(
    "select min(DATE_VR) DATE_MIN, reqid, SS, FAM, IM, OT, DR, W, Adres, SUM(KV_ALL) KO, DS, ltype, "
    "sp_req.name reqidname, sp_REQ.c_mnn c_mnn from recept "
    "left join people on people.id=recept.peopleid and people.c_ogrn=recept.peopleogrn and people.nodeid=recept.peoplenode "
    "left join sp_req on sp_req.id=reqid "
    "where SS<>'000-000-000 00' and people.del<>'+' and recept.del<>'+' and recept.annul<>'+' and reqid>0 "
    "and (date_vr>=:date_b) and (date_vr<=:date_e) and ");
// The head ends with "and ", so a source condition must always follow it. `prescriptionsStatement`
// appends one in both branches before any other clause.
const QString kPrescriptionsTail = QStringLiteral(
    " and c_katl<>'901' and recept.c_ogrn=:c_ogrn "
    "group by reqid, SS, DS, ltype, FAM, IM, OT, DR, W, Adres, SP_REQ.NAME, SP_REQ.C_MNN");

// Builds the query text and its named bindings together. Date and institution bindings are added
// later by `run`, because they are needed whatever the filter.
SqlCondition prescriptionsStatement(const MonitoringLoadFilter& filter)
{
    SqlCondition statement;
    statement.text = kPrescriptionsHead;
    // Source 0 becomes "ltype in (1,2)" with no binding. Source 2 becomes "ltype=:LTYPE" with
    // LTYPE bound to 2.
    if (filter.source == 0) {
        statement.text += QStringLiteral("ltype in (1,2)");
    } else {
        statement.text += QStringLiteral("ltype=:LTYPE");
        statement.bindings.append({QStringLiteral("LTYPE"), filter.source});
    }
    // Example: doctor code "123" adds " and pcod=:PCOD" with PCOD bound to "123". An empty code
    // leaves every doctor in.
    if (!filter.doctorCode.isEmpty()) {
        statement.text += QStringLiteral(" and pcod=:PCOD");
        statement.bindings.append({QStringLiteral("PCOD"), filter.doctorCode});
    }
    if (!filter.diagnosisCodes.isEmpty()) {
        const SqlCondition codes = diagnosisCodeCondition(QStringLiteral("DS"), filter.diagnosisCodes, QStringLiteral("DS"));
        // The group's condition is wrapped in parentheses, so any "or" inside it stays grouped
        // apart from the surrounding "and" clauses.
        statement.text += QStringLiteral(" and (") + codes.text + u')';
        statement.bindings += codes.bindings;
    }
    statement.text += kPrescriptionsTail;
    return statement;
}

// The columns of the prescriptions' rows, looked up once for the whole load.
struct PrescriptionColumns {
    // Each name is resolved to a column index once here, rather than on every row. `requireField`
    // is used for all of them, so a missing column is met before the first row is merged.
    explicit PrescriptionColumns(const db::Dataset& rows)
        : firstDate(rows.requireField(QStringLiteral("DATE_MIN"))),
          medicine(rows.requireField(QStringLiteral("REQID"))),
          medicineName(rows.requireField(QStringLiteral("REQIDNAME"))),
          mnn(rows.requireField(QStringLiteral("C_MNN"))),
          snils(rows.requireField(QStringLiteral("SS"))),
          surname(rows.requireField(QStringLiteral("FAM"))),
          name(rows.requireField(QStringLiteral("IM"))),
          patronymic(rows.requireField(QStringLiteral("OT"))),
          birthDate(rows.requireField(QStringLiteral("DR"))),
          sex(rows.requireField(QStringLiteral("W"))),
          address(rows.requireField(QStringLiteral("ADRES"))),
          packs(rows.requireField(QStringLiteral("KO"))),
          diagnosis(rows.requireField(QStringLiteral("DS"))),
          source(rows.requireField(QStringLiteral("LTYPE")))
    {
    }

    int firstDate, medicine, medicineName, mnn, snils, surname, name, patronymic, birthDate, sex, address, packs, diagnosis,
        source;
};

PrescribedRow prescribedRow(const db::Dataset& rows, const PrescriptionColumns& columns, int row)
{
    // Every text value is trimmed, so padding from fixed-width columns does not reach the
    // comparisons made by the merge.
    auto text = [&rows, row](int column) { return rows.value(row, column).toString().trimmed(); };
    PrescribedRow result;
    result.firstDate = rows.value(row, columns.firstDate).toDate();
    result.medicine = rows.value(row, columns.medicine).toLongLong();
    result.medicineName = text(columns.medicineName);
    result.mnn = text(columns.mnn);
    result.snils = text(columns.snils);
    // Names are kept upper-cased, as the cards keep them, so that a second load finds them.
    result.surname = PersonLookup::normalizedName(text(columns.surname));
    result.name = PersonLookup::normalizedName(text(columns.name));
    result.patronymic = PersonLookup::normalizedName(text(columns.patronymic));
    result.birthDate = rows.value(row, columns.birthDate).toDate();
    result.sex = text(columns.sex);
    result.address = text(columns.address);
    const QVariant& packs = rows.value(row, columns.packs);
    // A value that already converts to db::Numeric is kept as it is. Otherwise the number is
    // rebuilt from its double.
    result.packs = packs.canConvert<db::Numeric>() ? packs.value<db::Numeric>() : db::Numeric::fromDouble(packs.toDouble(), 3);
    result.diagnosis = text(columns.diagnosis);
    result.source = rows.value(row, columns.source).toInt();
    return result;
}

}  // namespace

MonitoringLoad::MonitoringLoad(db::Database& database, const core::RunState& state) : m_database(database), m_state(state)
{
}

// An institution without a row or without a number gives an empty string here. The queries that
// bind it then match nothing.
QString MonitoringLoad::institutionOgrn()
{
    db::Statement statement(m_database, QStringLiteral("select C_OGRN from SP_REQLPU where ID=:LPU"));
    return statement.bind(QStringLiteral("LPU"), m_state.institutionId).scalar().toString().trimmed();
}

QVector<MonitoringDoctor> MonitoringLoad::doctors(const QDate& from, const QDate& to)
{
    // A doctor is kept when the working period overlaps the report period: started on or before
    // its end, and not ended before its start. Example: worked 01.02–10.02, asked 05.02–28.02:
    // kept.
    db::Statement statement(m_database, QStringLiteral(
        "select PCOD, FAM_V, IM_V, OT_V, D_JOB from S_V where C_OGRN=:C_OGRN and DEL<>'+' and (DATE_B<=:DATE_E_REP) "
        "and ((DATE_E is null) or (DATE_E>=:DATE_B_REP)) order by FAM_V, IM_V, OT_V"));
    const db::Dataset rows = statement
                                 .bind({{QStringLiteral("C_OGRN"), institutionOgrn()},
                                        {QStringLiteral("DATE_B_REP"), from},
                                        {QStringLiteral("DATE_E_REP"), to}})
                                 .open();
    QVector<MonitoringDoctor> doctors;
    for (int row = 0; row < rows.rowCount(); ++row) {
        auto text = [&rows, row](int column) { return rows.value(row, column).toString().trimmed(); };
        // Example: the columns "A", "B", "C" and post "P" give the text "A B C, P".
        doctors.append({text(0), text(1) + u' ' + text(2) + u' ' + text(3) + QStringLiteral(", ") + text(4)});
    }
    return doctors;
}

// The rows one by one until the last or until a stop is asked for; the journal only after the
// last.
int MonitoringLoad::merge(const db::Dataset& rows, double months, const MonitoringLoadProgress& progress)
{
    // The merge gets the log callback, so its lines reach the same log as the diagnosis warnings
    // written by `run`.
    PrescriptionMerge merge(m_database, m_state, months, progress.logged);
    const PrescriptionColumns columns(rows);
    int added = 0;
    for (int row = 0; row < rows.rowCount(); ++row) {
        // The merge's return value is added per row. The sum is the count of persons, presences
        // and schemes that `run` reports.
        added += merge.merge(prescribedRow(rows, columns, row));
        if (progress.advanced)
            progress.advanced(row + 1);
        // Returning before `finish` means a stopped load writes no journal. `run` then sees
        // `m_stopRequested` and rolls back.
        if (m_stopRequested)
            return 0;
    }
    merge.finish();
    return added;
}

std::optional<QString> MonitoringLoad::diseaseGroupCodes(qint64 groupId)
{
    db::Statement statement(m_database, QStringLiteral("select CODES from S_MKBGR where ID=:ID and DEL<>'+'"));
    const QVariant codes = statement.bind(QStringLiteral("ID"), groupId).scalar();
    // An invalid scalar is taken as "no such undeleted group". A group whose list is null also
    // comes back as an empty string rather than nothing.
    if (!codes.isValid())
        return std::nullopt;
    return codes.toString();
}

int MonitoringLoad::run(const MonitoringLoadFilter& filter, const MonitoringLoadProgress& progress)
{
    // The callbacks let window events run, and those events could call `run` again. The flag
    // refuses such a nested run before it touches any state.
    if (m_running)
        throw core::AppError(QStringLiteral("Загрузка уже идёт."));
    // Both flags are reset only after the nested-run check, so a refused call cannot clear a stop
    // asked for by the run in progress.
    m_stopped = false;
    m_stopRequested = false;
    // A period too short for `periodMonths` to yield a positive number is refused before any
    // query. The per-month amounts are divided by this value.
    const double months = periodMonths(filter.from, filter.to);
    if (months <= 0.0)
        throw core::AppError(QStringLiteral(
            "Период выписки рецептов должен быть не короче двух дней: по нему рассчитывается среднемесячное количество "
            "упаковок. Укажите более длинный период."));
    // A group's codes that cannot be read are left out of the filter; the log says which group.
    if (progress.logged && !filter.diagnosisCodes.isEmpty()) {
        for (const QString& warning : diagnosisFilterWarnings(m_database, filter.diagnosisCodes))
            progress.logged(warning);
    }
    const SqlCondition sql = prescriptionsStatement(filter);
    db::Statement statement(m_database, sql.text);
    // The filter's own bindings are added first, then the three that every load needs.
    for (const auto& [name, value] : sql.bindings)
        statement.bind(name, value);
    statement.bind({{QStringLiteral("c_ogrn"), institutionOgrn()},
                    {QStringLiteral("date_b"), filter.from},
                    {QStringLiteral("date_e"), filter.to}});
    const db::Dataset rows = statement.open();
    // A period with no prescriptions returns before the rollback, so an unsaved earlier load stays
    // in the transaction.
    if (rows.isEmpty())
        return 0;
    // Each load that finds prescriptions starts from the saved register: an earlier load that
    // was neither saved nor cancelled is dropped first.
    rollback();
    // The callbacks let the window's events run: a stop asked for there is seen after the row.
    struct Running {
        // The guard sets `m_running` now and clears it in its destructor. `isRunning`, `save` and
        // `discard` therefore see the right state even when the merge throws.
        bool& flag;
        explicit Running(bool& running) : flag(running) { flag = true; }
        ~Running() { flag = false; }
    } running(m_running);
    try {
        if (progress.started)
            progress.started(rows.rowCount());
        const int added = merge(rows, months, progress);
        // The stop is checked again here because `merge` returns 0 both for a stop and for a run
        // that added nothing.
        if (m_stopRequested) {
            rollback();
            m_stopped = true;
            return 0;
        }
        return added;
    } catch (...) {
        // Half a load must never be saved with whatever is committed next.
        rollback();
        throw;
    }
}

void MonitoringLoad::requestStop()
{
    // A request outside a run is ignored. `run` also resets the flag, so a stale request cannot
    // end the next load.
    if (m_running)
        m_stopRequested = true;
}

void MonitoringLoad::save()
{
    if (m_running)
        throw core::AppError(QStringLiteral("Загрузка ещё идёт: сохранить изменения можно после её окончания."));
    // Commits everything written since the last save or rollback. That may include more than one
    // run when a later run found no prescriptions.
    m_database.transaction().commitRetaining();
}

void MonitoringLoad::discard()
{
    if (m_running) {
        // The running load rolls itself back once it sees the request after its current row.
        // Rolling back here would pull the transaction out from under it.
        requestStop();
        return;
    }
    rollback();
}

void MonitoringLoad::rollback()
{
    m_database.transaction().rollbackRetaining();
}

}  // namespace beneficiaries
