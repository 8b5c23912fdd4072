// The sibling monitoring program's day in the shared database. It is another program: it writes
// with statements of its own on a connection of its own, as that program does: prescriptions and
// their patients in its own tables (which the register's load from prescriptions reads), and now
// and then a register row, under keys of the table's largest plus one like every writer of the
// register.
#include "PersonNames.h"
#include "Roles.h"
#include "Workstation.h"

#include "core/DataModule.h"
#include "core/FreshKey.h"
#include "core/RunState.h"
#include "db/Database.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "db/Statement.h"
#include "db/Transaction.h"

#include <QStringList>

namespace simulate {

namespace {

// The keys the sibling takes clash with another writer's now and then: it reads the largest
// again and tries the next, as the register's cards do.
constexpr int kKeyAttempts = 5;

// Holds the sibling's connection and workstation, the institution id, and the reference lists
// readContext reads once. The writers below only draw from these lists. categories is indexed by
// LTYPE directly, so element 0 stays empty.
struct SiblingContext {
    db::Database& database;
    Workstation& workstation;
    QString institution;
    QString ogrn;
    QStringList doctors;
    QList<qint64> medicines;
    QStringList diagnoses;
    QStringList categories[3];  // by financing source 1 and 2
};

// Prepares the statement, binds every named value at once and returns the opened rows.
db::Dataset query(db::Database& database, const QString& sql, const db::Statement::Bindings& bindings = {})
{
    db::Statement statement(database, sql);
    statement.bind(bindings);
    return statement.open();
}

// Takes the first column of every row, trimmed of surrounding spaces.
QStringList texts(const db::Dataset& rows)
{
    QStringList list;
    for (int row = 0; row < rows.rowCount(); ++row)
        list << rows.value(row, 0).toString().trimmed();
    return list;
}

// Inserts under the table's largest key plus one; returns the key used and counts the clashes.
qint64 insertWithNextKey(db::Database& database, const QString& column, const QString& table, const QString& sql,
                         const QList<std::pair<QString, QVariant>>& bindings, int& clashes)
{
    // The key is bound under the column's own name, so the SQL must use that name as its
    // placeholder (:ID, :IDPC). A unique-key violation or lock conflict counts one clash and
    // retries. Any other error, or a clash on the last of kKeyAttempts tries, is rethrown.
    qint64 key = core::nextKey(database, column, table);
    for (int attempt = 1;; ++attempt) {
        try {
            db::Statement statement(database, sql);
            for (const auto& [name, value] : bindings)
                statement.bind(name, value);
            statement.bind(column, key);
            statement.execute();
            return key;
        } catch (const db::DbError& error) {
            const bool clash = error.hasCode(db::DbError::kUniqueKey) || error.isLockConflict();
            if (!clash || attempt == kKeyAttempts)
                throw;
            ++clashes;
        }
        // Always moves forward. If a clash on key 41 is followed by nextKey still reporting 41
        // (the other writer's row not yet visible), the next try uses 42.
        key = std::max(core::nextKey(database, column, table), key + 1);
    }
}

// Builds the record of one written row: its table, its key columns and the other fields as stored.
Effect effect(const QString& table, const QVariantMap& key, const QVariantMap& fields)
{
    Effect result;
    result.table = table;
    result.key = key;
    result.fields = fields;
    return result;
}

// yyyy-MM-dd text, the form dates take in recorded effects.
QString iso(const QDate& date)
{
    return date.toString(Qt::ISODate);
}

// items must not be empty, because its size is used as the bound of the index drawn. readContext
// rejects a context with any empty list.
template <class T>
const T& anyOf(Workstation& workstation, const QList<T>& items)
{
    return items.at(workstation.pick(items.size()));
}

// A prescription of a patient of the monitoring program, written today by one of its doctors.
void writePrescription(SiblingContext& context, OperationRecord& record, qint64 personId, int ltype, int& clashes)
{
    Workstation& workstation = context.workstation;
    // The draws come from the workstation's seeded source in a fixed order: medicine, diagnosis,
    // category, doctor, packs, then series. Reordering them changes what a given seed writes.
    const qint64 medicine = anyOf(workstation, context.medicines);
    const QString diagnosis = anyOf(workstation, context.diagnoses);
    const QString category = anyOf(workstation, context.categories[ltype]);
    const QString doctor = anyOf(workstation, context.doctors);
    // One to three packs.
    const int packs = 1 + workstation.pick(3);
    const QDate today = workstation.today();
    // The series carries the simulated day number and a random number, making clashes between
    // series unlikely.
    const QString series = QStringLiteral("МП %1-%2").arg(workstation.options().day).arg(workstation.pick(1000000));
    // OGRN is bound once but fills both PEOPLEOGRN and C_OGRN. PEOPLENODE, KV_UP, ANNUL and DEL
    // are fixed in the SQL.
    const qint64 id = insertWithNextKey(
        context.database, QStringLiteral("ID"), QStringLiteral("RECEPT"),
        QStringLiteral("insert into RECEPT (ID, PEOPLEID, PEOPLEOGRN, PEOPLENODE, REQID, C_OGRN, PCOD, C_KATL, DS, LTYPE, "
                       "DATE_VR, SN_R, KV_ALL, KV_UP, ANNUL, DEL) values (:ID, :PID, :OGRN, 1, :REQID, :OGRN, :PCOD, "
                       ":KATL, :DS, :LTYPE, :DATE_VR, :SN, :KV, 0, '-', '-')"),
        {{QStringLiteral("PID"), personId}, {QStringLiteral("OGRN"), context.ogrn}, {QStringLiteral("REQID"), medicine},
         {QStringLiteral("PCOD"), doctor}, {QStringLiteral("KATL"), category}, {QStringLiteral("DS"), diagnosis},
         {QStringLiteral("LTYPE"), ltype}, {QStringLiteral("DATE_VR"), today}, {QStringLiteral("SN"), series},
         {QStringLiteral("KV"), packs}},
        clashes);
    // The effect lists only the drawn columns, with the date as ISO text. The constant columns
    // fixed in the SQL are left out.
    record.effects << effect(QStringLiteral("RECEPT"), {{QStringLiteral("ID"), id}},
                             {{QStringLiteral("PEOPLEID"), personId}, {QStringLiteral("PEOPLEOGRN"), context.ogrn},
                              {QStringLiteral("REQID"), medicine}, {QStringLiteral("C_OGRN"), context.ogrn},
                              {QStringLiteral("PCOD"), doctor}, {QStringLiteral("C_KATL"), category},
                              {QStringLiteral("DS"), diagnosis}, {QStringLiteral("LTYPE"), ltype},
                              {QStringLiteral("DATE_VR"), iso(today)}, {QStringLiteral("SN_R"), series},
                              {QStringLiteral("KV_ALL"), packs}});
}

// A patient the monitoring program met first: the person, then a prescription or two.
void newPatient(SiblingContext& context, OperationRecord& record, int& clashes)
{
    Workstation& workstation = context.workstation;
    // Draws the person from the workstation's seeded random source, relative to the simulated day.
    const PersonParticulars person = drawPerson(workstation.random(), workstation.today());
    // The monitoring program writes names as typed, not upper-cased.
    auto typed = [](const QString& word) { return word.left(1) + word.mid(1).toLower(); };
    const QVariantMap fields{{QStringLiteral("FAM"), typed(person.surname)}, {QStringLiteral("IM"), typed(person.name)},
                             {QStringLiteral("OT"), typed(person.patronymic)}, {QStringLiteral("DR"), person.birthDate},
                             {QStringLiteral("W"), person.sex}, {QStringLiteral("ADRES"), person.address},
                             {QStringLiteral("SS"), person.snils}};
    // Each map key matches its placeholder, so the fields bind by name after OGRN.
    QList<std::pair<QString, QVariant>> bindings{{QStringLiteral("OGRN"), context.ogrn}};
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        bindings.append({it.key(), it.value()});
    const qint64 id = insertWithNextKey(
        context.database, QStringLiteral("ID"), QStringLiteral("PEOPLE"),
        QStringLiteral("insert into PEOPLE (ID, C_OGRN, NODEID, FAM, IM, OT, DR, W, ADRES, SS, DEL) values (:ID, :OGRN, 1, "
                       ":FAM, :IM, :OT, :DR, :W, :ADRES, :SS, '-')"),
        bindings, clashes);
    // The effect stores the birth date as ISO text. Its key includes C_OGRN and NODEID 1, the key
    // columns written besides ID.
    QVariantMap stored = fields;
    stored.insert(QStringLiteral("DR"), iso(person.birthDate));
    record.effects << effect(QStringLiteral("PEOPLE"),
                             {{QStringLiteral("ID"), id}, {QStringLiteral("C_OGRN"), context.ogrn}, {QStringLiteral("NODEID"), 1}},
                             stored);
    // One financing source, 1 or 2, for all of this patient's prescriptions. It indexes
    // categories, which holds only 1 and 2.
    const int ltype = 1 + workstation.pick(2);
    // One or two prescriptions per new patient.
    const int prescriptions = 1 + workstation.pick(2);
    for (int i = 0; i < prescriptions; ++i)
        writePrescription(context, record, id, ltype, clashes);
}

// A benefit category the monitoring program gives a person of the register it has seen.
void registerCategory(SiblingContext& context, OperationRecord& record, int& clashes)
{
    Workstation& workstation = context.workstation;
    // Only live register persons of this institution with LTYPE 1 or 2 are chosen, so
    // categories[ltype] is one readContext filled.
    const db::Dataset persons = query(context.database,
                                      QStringLiteral("select IDP, LTYPE from WREG_PEOPLE where LPU_ID=:LPU and DEL<>'+' "
                                                     "and LTYPE in (1, 2)"),
                                      {{QStringLiteral("LPU"), context.institution}});
    // With no such person nothing is written, and the record gets no effect.
    if (persons.isEmpty())
        return;
    const int row = workstation.pick(persons.rowCount());
    const qint64 idp = persons.value(row, 0).toLongLong();
    const int ltype = persons.value(row, 1).toInt();
    const QString code = anyOf(workstation, context.categories[ltype]);
    const QString diagnosis = anyOf(workstation, context.diagnoses);
    const QDate start = workstation.today();
    const qint64 idpc = insertWithNextKey(
        context.database, QStringLiteral("IDPC"), QStringLiteral("WREG_PEOPLECATL"),
        QStringLiteral("insert into WREG_PEOPLECATL (IDPC, IDP, C_CATL, DSKOD, DATE_BN, LTYPE, USERID) values (:IDPC, :IDP, "
                       ":C_CATL, :DSKOD, :DATE_BN, :LTYPE, :USERID)"),
        {{QStringLiteral("IDP"), idp}, {QStringLiteral("C_CATL"), code}, {QStringLiteral("DSKOD"), diagnosis},
         {QStringLiteral("DATE_BN"), start}, {QStringLiteral("LTYPE"), ltype},
         {QStringLiteral("USERID"), QStringLiteral("monitoring")}},
        clashes);
    // DATE_EN is not in the insert, so the effect records it as null.
    record.effects << effect(QStringLiteral("WREG_PEOPLECATL"), {{QStringLiteral("IDPC"), idpc}},
                             {{QStringLiteral("IDP"), idp}, {QStringLiteral("C_CATL"), code},
                              {QStringLiteral("DSKOD"), diagnosis}, {QStringLiteral("DATE_BN"), iso(start)},
                              {QStringLiteral("DATE_EN"), QVariant()}, {QStringLiteral("LTYPE"), ltype}});
}

bool readContext(SiblingContext& context)
{
    db::Database& database = context.database;
    // The institution's OGRN selects the doctors and ties every written patient and prescription
    // to it.
    context.ogrn = query(database, QStringLiteral("select C_OGRN from SP_REQLPU where ID=:ID"),
                         {{QStringLiteral("ID"), context.institution}})
                       .value(0, 0)
                       .toString()
                       .trimmed();
    context.doctors = texts(query(database, QStringLiteral("select PCOD from S_V where C_OGRN=:OGRN and DEL<>'+' order by PCOD"),
                                  {{QStringLiteral("OGRN"), context.ogrn}}));
    const db::Dataset medicines = query(database, QStringLiteral("select ID from SP_REQ where DEL<>'+' order by ID"));
    for (int row = 0; row < medicines.rowCount(); ++row)
        context.medicines << medicines.value(row, 0).toLongLong();
    context.diagnoses = texts(query(database, QStringLiteral("select COD_DS from S_MKB where DEL<>'+' order by COD_DS")));
    for (int ltype : {1, 2})
        context.categories[ltype] = texts(query(
            database, QStringLiteral("select C_KATL from S_KATL where DEL<>'+' and LTYPE=:LTYPE and C_KATL<>'901' order by C_KATL"),
            {{QStringLiteral("LTYPE"), ltype}}));
    // False when any list is empty, so the writers never draw from an empty list.
    return !context.ogrn.isEmpty() && !context.doctors.isEmpty() && !context.medicines.isEmpty()
           && !context.diagnoses.isEmpty() && !context.categories[1].isEmpty() && !context.categories[2].isEmpty();
}

}  // namespace

void siblingWork(Workstation& workstation)
{
    db::Database database;
    // A connection of its own, opened with the same parameters as the workstation's module
    // database.
    database.connect(workstation.module().database().params());
    SiblingContext context{database, workstation, workstation.module().state().institutionId, {}, {}, {}, {}, {}};
    if (!readContext(context))
        return;
    // Ends the reading transaction, so each piece of work below runs in a transaction of its own
    // under the guard.
    database.transaction().commit();
    // At least one piece, even when the options ask for none.
    const int pieces = std::max(1, workstation.options().operations);
    for (int i = 0; i < pieces; ++i) {
        // Of ten tickets, 0–2 give a new patient (3 in 10), 3–8 a prescription for a known patient
        // (6 in 10), and 9 a register category (1 in 10).
        const int what = workstation.pick(10);
        const QString kind = what < 3   ? QStringLiteral("sibling.newPatient")
                             : what < 9 ? QStringLiteral("sibling.prescription")
                                        : QStringLiteral("sibling.registerCategory");
        workstation.run(kind, false, [&](OperationRecord& record) {
            int clashes = 0;
            // Committed only after the piece is fully written; an early return or an exception
            // leaves it uncommitted.
            db::TransactionGuard guard(database.transaction());
            if (what < 3) {
                newPatient(context, record, clashes);
            } else if (what < 9) {
                // Only patients of this institution on node 1, the ones this program writes, get a
                // further prescription.
                const db::Dataset people =
                    query(database, QStringLiteral("select ID from PEOPLE where C_OGRN=:OGRN and NODEID=1 and DEL<>'+'"),
                          {{QStringLiteral("OGRN"), context.ogrn}});
                // Before any new patient exists there is nobody to prescribe for, and the piece
                // writes nothing.
                if (people.isEmpty())
                    return;
                writePrescription(context, record, people.value(workstation.pick(people.rowCount()), 0).toLongLong(),
                                  1 + workstation.pick(2), clashes);
            } else {
                registerCategory(context, record, clashes);
            }
            guard.commit();
            // Any key clash marks the piece as a retried keyClash and records how many clashes it
            // took.
            if (clashes > 0) {
                record.conflict = QStringLiteral("keyClash");
                record.outcome = Outcome::Retried;
                record.details.insert(QStringLiteral("clashes"), clashes);
            }
        });
    }
}

}  // namespace simulate
