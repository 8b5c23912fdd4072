// The register's load from 20 000 prescriptions of the monitoring program through our code (the
// grouped prescriptions, a person look-up, a scheme look-up and a presence look-up per row, the
// additions and their journal lines), set against the floor: one query joining the same
// prescription rows to the register's persons, and bare inserts of the same persons, presences
// and schemes. Both are rolled back after every repetition, so each starts from the same register.
//
// 10 000 patients with two prescriptions of different medicines each; half of them are in the
// register already, with a presence that suits their prescriptions, so the load adds 5 000
// persons, 5 000 presences and 20 000 schemes. The database is made from the schema in a
// temporary folder on every run.

#include "core/RunState.h"
#include "db/Database.h"
#include "db/Numeric.h"
#include "db/Statement.h"
#include "register/MonitoringLoad.h"
#include "support/RatioReporter.h"
#include "support/TestDatabase.h"
#include "db/EngineShutdown.h"

#include <QCoreApplication>
#include <QDate>
#include <QSet>

#include <memory>

namespace {

constexpr int kPatients = 10000;
constexpr int kMedicines = 40;
const QDate kFrom(2025, 1, 1);
const QDate kTo(2025, 6, 30);

// A valid number of its own for every patient: the load takes only valid numbers for persons.
QString snilsOf(int patient)
{
    const QString digits = QStringLiteral("%1%2%3")
                               .arg(patient / 1000000 + 100, 3, 10, QLatin1Char('0'))
                               .arg(patient / 1000 % 1000, 3, 10, QLatin1Char('0'))
                               .arg(patient % 1000, 3, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (digits.at(i).unicode() - '0') * (9 - i);
    const int check = sum % 101 == 100 ? 0 : sum % 101;
    return digits.left(3) + u'-' + digits.mid(3, 3) + u'-' + digits.mid(6, 3) + u' '
           + QStringLiteral("%1").arg(check, 2, 10, QLatin1Char('0'));
}

void fill(db::Database& database)
{
    auto run = [&database](const QString& sql) { db::Statement(database, sql).execute(); };
    run(QStringLiteral("insert into SP_REQLPU (ID, C_OGRN, NAME) values ('L1', '1', 'Первая больница')"));
    db::Statement medicine(database, QStringLiteral("insert into SP_REQ (ID, NAME, C_MNN) values (:ID, :N, :M)"));
    for (int i = 1; i <= kMedicines; ++i)
        medicine.bind({{QStringLiteral("ID"), i}, {QStringLiteral("N"), QStringLiteral("Препарат %1").arg(i)},
                       {QStringLiteral("M"), QStringLiteral("M%1").arg(i)}})
            .execute();
    db::Statement people(database, QStringLiteral(
        "insert into PEOPLE (ID, C_OGRN, NODEID, FAM, IM, OT, DR, W, ADRES, SS) values "
        "(:ID, '1', 1, :FAM, 'Анна', 'Петровна', :DR, 'Ж', 'ул. Мира, 1', :SS)"));
    db::Statement known(database, QStringLiteral(
        "insert into WREG_PEOPLE (IDP, FAM, IM, OT, DR, W, SS, LPU_ID, LTYPE) values "
        "(:ID, :FAM, 'АННА', 'ПЕТРОВНА', :DR, 'Ж', :SS, 'L1', 2)"));
    db::Statement presence(database, QStringLiteral(
        "insert into WREG_PEOPLEREG (IDPREG, IDP, IDREG, LTYPE, DATE_B, MKB) values (:ID, :ID, 6, 2, '2024-01-01', 'E11.9')"));
    db::Statement recept(database, QStringLiteral(
        "insert into RECEPT (ID, PEOPLEID, PEOPLEOGRN, PEOPLENODE, REQID, C_OGRN, PCOD, C_KATL, DS, LTYPE, DATE_VR, KV_ALL) "
        "values (:ID, :P, '1', 1, :REQ, '1', 'V1', '201', 'E11.9', 2, :D, :KV)"));
    for (int patient = 1; patient <= kPatients; ++patient) {
        const QString surname = QStringLiteral("Фамилия%1").arg(patient);
        const QDate birth = QDate(1940, 1, 1).addDays(patient);
        people.bind({{QStringLiteral("ID"), patient}, {QStringLiteral("FAM"), surname}, {QStringLiteral("DR"), birth},
                     {QStringLiteral("SS"), snilsOf(patient)}})
            .execute();
        if (patient % 2 == 0) {
            known.bind({{QStringLiteral("ID"), patient}, {QStringLiteral("FAM"), surname.toUpper()}, {QStringLiteral("DR"), birth},
                        {QStringLiteral("SS"), snilsOf(patient)}})
                .execute();
            presence.bind(QStringLiteral("ID"), patient).execute();
        }
        for (int k = 0; k < 2; ++k) {
            recept.bind({{QStringLiteral("ID"), patient * 2 + k}, {QStringLiteral("P"), patient},
                         {QStringLiteral("REQ"), 1 + (patient + k * 7) % kMedicines},
                         {QStringLiteral("D"), kFrom.addDays((patient + k * 30) % 170)}, {QStringLiteral("KV"), 1 + k}})
                .execute();
        }
    }
    database.transaction().commitRetaining();
}

testsupport::TestDatabase& database()
{
    static std::unique_ptr<testsupport::TestDatabase> instance;
    if (!instance) {
        instance = std::make_unique<testsupport::TestDatabase>(testsupport::TestDatabase::Kind::FromSchema);
        fill(instance->database());
    }
    return *instance;
}

void BM_MonitoringLoad(benchmark::State& state)
{
    core::RunState run;
    run.userName = QStringLiteral("admin");
    run.institutionId = QStringLiteral("L1");
    int added = 0;
    for (auto _ : state) {
        beneficiaries::MonitoringLoad load(database().database(), run);
        beneficiaries::MonitoringLoadFilter filter;
        filter.from = kFrom;
        filter.to = kTo;
        added = load.run(filter);
        load.discard();
    }
    state.counters["added"] = added;
}

// The same prescription rows, each joined to the person the register holds under its insurance
// number, then the persons, presences and schemes inserted with nothing looked up.
void BM_JoinAndBareInserts(benchmark::State& state)
{
    db::Database& db = database().database();
    int added = 0;
    for (auto _ : state) {
        db::Statement rows(db, QStringLiteral(
            "select min(DATE_VR) DATE_MIN, reqid, people.SS, people.FAM, people.IM, people.OT, people.DR, people.W, "
            "people.Adres, SUM(KV_ALL) KO, DS, recept.ltype, W.IDP from recept "
            "left join people on people.id=recept.peopleid and people.c_ogrn=recept.peopleogrn and people.nodeid=recept.peoplenode "
            "left join WREG_PEOPLE W on W.SS=people.SS and W.LPU_ID='L1' "
            "where recept.c_ogrn=:c_ogrn and date_vr>=:date_b and date_vr<=:date_e "
            "group by reqid, people.SS, DS, recept.ltype, people.FAM, people.IM, people.OT, people.DR, people.W, people.Adres, W.IDP"));
        rows.bind({{QStringLiteral("c_ogrn"), QStringLiteral("1")}, {QStringLiteral("date_b"), kFrom}, {QStringLiteral("date_e"), kTo}});
        db::Statement person(db, QStringLiteral(
            "insert into WREG_PEOPLE (IDP, FAM, IM, OT, W, DR, ADRESS, SS, LPU_ID, USERID, LTYPE) "
            "values (:IDP, :FAM, :IM, :OT, :W, :DR, :ADRESS, :SS, 'L1', 'admin', :LTYPE)"));
        db::Statement presence(db, QStringLiteral(
            "insert into WREG_PEOPLEREG (IDPREG, IDP, IDREG, LTYPE, DATE_B, MKB, PLACEOFRESIDENCE, USERID) "
            "values (:IDPREG, :IDP, 6, :LTYPE, :DATE_B, :MKB, '-', 'admin')"));
        db::Statement scheme(db, QStringLiteral(
            "insert into WREG_LS (IDL, IDP, IDLS, IDREG, IDPREG, LTYPE, DATEADDEDIT, TOPICAL, KOLMONTH, KOLHALFYEAR, KOLLSNEW, USERID) "
            "values (:IDL, :IDP, :IDLS, 6, :IDPREG, :LTYPE, :DATEADDEDIT, '+', :KO, :KO, :KO, 'admin')"));
        qint64 key = 1000000;
        added = 0;
        QHash<QString, qint64> made;
        rows.openCursor();
        while (rows.next()) {
            const QString snils = rows.value(2).toString();
            qint64 idp = rows.value(12).isValid() ? rows.value(12).toLongLong() : made.value(snils);
            if (idp == 0) {
                idp = ++key;
                made.insert(snils, idp);
                person.bind({{QStringLiteral("IDP"), idp}, {QStringLiteral("FAM"), rows.value(3).toString().toUpper()},
                             {QStringLiteral("IM"), rows.value(4).toString().toUpper()},
                             {QStringLiteral("OT"), rows.value(5).toString().toUpper()}, {QStringLiteral("W"), rows.value(7)},
                             {QStringLiteral("DR"), rows.value(6)}, {QStringLiteral("ADRESS"), rows.value(8)},
                             {QStringLiteral("SS"), snils}, {QStringLiteral("LTYPE"), rows.value(11)}})
                    .execute();
                presence.bind({{QStringLiteral("IDPREG"), idp}, {QStringLiteral("IDP"), idp}, {QStringLiteral("LTYPE"), rows.value(11)},
                               {QStringLiteral("DATE_B"), rows.value(0)}, {QStringLiteral("MKB"), rows.value(10)}})
                    .execute();
                added += 2;
            }
            scheme.bind({{QStringLiteral("IDL"), ++key}, {QStringLiteral("IDP"), idp}, {QStringLiteral("IDLS"), rows.value(1)},
                         {QStringLiteral("IDPREG"), idp}, {QStringLiteral("LTYPE"), rows.value(11)},
                         {QStringLiteral("DATEADDEDIT"), rows.value(0)}, {QStringLiteral("KO"), rows.value(9)}})
                .execute();
            ++added;
        }
        db.transaction().rollbackRetaining();
    }
    state.counters["added"] = added;
}

BENCHMARK(BM_JoinAndBareInserts)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MonitoringLoad)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    const db::EngineShutdown engineShutdown;  // destroyed last: the engine ends before the statics
    QCoreApplication application(argc, argv);
    db::registerNumericType();
    database();  // make and fill the database before anything is timed
    return bench::runWithRatios(argc, argv, {{"BM_MonitoringLoad", "BM_JoinAndBareInserts"}});
}
