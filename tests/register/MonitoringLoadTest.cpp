// The register's load from the monitoring program's prescriptions against a fresh database: the
// person, presence and scheme a patient's prescriptions give, the monthly amount over the period,
// the persons and schemes already known, the filters, the refusal of a too short period, and
// "Отмена"; and the month count of a period, case by case.

#include "core/AppError.h"
#include "core/RunState.h"
#include "db/Numeric.h"
#include "register/MonitoringLoad.h"
#include "register/PeriodMonths.h"
#include "register/PersonLookup.h"
#include "support/CaseName.h"
#include "support/QStringPrinter.h"
#include "support/RegisterSeed.h"
#include "support/TestDatabase.h"

#include "SnilsIdentityCases.h"

#include <gtest/gtest.h>

#include <memory>

using beneficiaries::MonitoringLoad;
using beneficiaries::MonitoringLoadFilter;
using registerseed::exec;

namespace {

// The insurance number that registerseed gives for 11. The patient in PEOPLE carries it, and the
// expected log and journal lines begin with it.
const QString kSnils = registerseed::snilsFor(11);

// Institution "L1" (registration number "1") with one doctor, two medicines of one international
// name and one without, and one patient of the monitoring program; prescriptions are added by
// each test.
class MonitoringLoadFixture : public ::testing::Test {
protected:
    // Fills the reference tables that the monitoring side reads. commitRetaining makes them
    // visible to the load. The run state's user u1 and institution L1 are what the tests find in
    // USERID and LPU_ID.
    MonitoringLoadFixture()
    {
        db::Database& database = m_db.database();
        exec(database, QStringLiteral("insert into SP_REQLPU (ID, C_OGRN, NAME) values ('L1', '1', 'Первая больница')"));
        exec(database, QStringLiteral("insert into SP_REQ (ID, NAME, C_MNN) values (100, 'Метформин табл. 500 мг', 'M1')"));
        exec(database, QStringLiteral("insert into SP_REQ (ID, NAME, C_MNN) values (102, 'Метформин табл. 850 мг', 'M1')"));
        exec(database, QStringLiteral("insert into SP_REQ (ID, NAME, C_MNN) values (101, 'Инсулин гларгин', null)"));
        exec(database, QStringLiteral("insert into S_V (C_OGRN, PCOD, FAM_V, IM_V, OT_V, D_JOB, DATE_B) values "
                                      "('1', 'V1', 'Врачев', 'Пётр', 'Ильич', 'терапевт', '2010-01-01')"));
        // The surname is stored with spaces around it and in mixed case. The register is expected
        // to hold it trimmed and upper-cased, as ИВАНОВА.
        exec(database, QStringLiteral("insert into PEOPLE (ID, C_OGRN, NODEID, FAM, IM, OT, DR, W, ADRES, SS) values "
                                      "(5, '1', 1, ' Иванова ', 'Анна', 'Петровна', '1950-03-04', 'Ж', 'ул. Мира, 2', :SS)"),
             {{QStringLiteral("SS"), kSnils}});
        database.transaction().commitRetaining();
        m_state.userName = QStringLiteral("u1");
        m_state.institutionId = QStringLiteral("L1");
    }

    // Adds one prescription and commits it. By default it is medicine 100, diagnosis E11.9, LTYPE
    // 2 and patient 5; each test overrides only what it varies.
    void prescribe(int id, const QDate& date, int packs, int medicine = 100, const char* diagnosis = "E11.9", int ltype = 2,
                   int patient = 5)
    {
        exec(m_db.database(),
             QStringLiteral("insert into RECEPT (ID, PEOPLEID, PEOPLEOGRN, PEOPLENODE, REQID, C_OGRN, PCOD, C_KATL, DS, LTYPE, DATE_VR, KV_ALL) "
                            "values (:ID, :P, '1', 1, :REQ, '1', 'V1', '201', :DS, :LT, :D, :KV)"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("P"), patient}, {QStringLiteral("REQ"), medicine},
              {QStringLiteral("DS"), QString::fromUtf8(diagnosis)}, {QStringLiteral("LT"), ltype}, {QStringLiteral("D"), date},
              {QStringLiteral("KV"), packs}});
        m_db.database().transaction().commitRetaining();
    }

    // A second patient of the monitoring program, another woman with the insurance number given.
    void addPatient(int id, const QString& snils)
    {
        exec(m_db.database(), QStringLiteral("insert into PEOPLE (ID, C_OGRN, NODEID, FAM, IM, OT, DR, W, ADRES, SS) values "
                                             "(:ID, '1', 1, 'Петрова', 'Мария', 'Ивановна', '1962-07-08', 'Ж', 'ул. Мира, 9', :SS)"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("SS"), snils}});
        m_db.database().transaction().commitRetaining();
    }

    // Builds a filter with only the period set, so no other field narrows the prescriptions.
    static MonitoringLoadFilter period(const QDate& from, const QDate& to)
    {
        MonitoringLoadFilter filter;
        filter.from = from;
        filter.to = to;
        return filter;
    }

    // From 1 January to 10 March 2025, which is 2.5 months by periodMonths (see the case
    // TwoMonthsNineDays). Every amount per month below is divided by that figure.
    static MonitoringLoadFilter winter() { return period(QDate(2025, 1, 1), QDate(2025, 3, 10)); }

    QVariant value(const QString& sql) { return registerseed::scalar(m_db.database(), sql); }
    int count(const char* table)
    {
        return value(QStringLiteral("select count(*) from ") + QString::fromLatin1(table)).toInt();
    }

    testsupport::TestDatabase m_db;
    core::RunState m_state;
};

TEST_F(MonitoringLoadFixture, TwoPrescriptionsGiveOnePersonPresenceAndSchemeWithTheMonthlyAmount)
{
    // Two prescriptions of medicine 100, 3 packs and then 4 packs, for the same patient.
    prescribe(1, QDate(2025, 1, 10), 3);
    prescribe(2, QDate(2025, 2, 1), 4);
    QStringList log;
    int total = 0;
    beneficiaries::MonitoringLoadProgress progress;
    progress.started = [&total](int rows) { total = rows; };
    progress.logged = [&log](const QString& line) { log << line; };

    MonitoringLoad load(m_db.database(), m_state);
    // run returns the number of rows it added: one person, one presence and one scheme make 3.
    // `started` reports 1 row for these two prescriptions of one patient and one medicine.
    EXPECT_EQ(load.run(winter(), progress), 3);
    load.save();

    EXPECT_EQ(total, 1);
    EXPECT_EQ(count("WREG_PEOPLE"), 1);
    EXPECT_EQ(value(QStringLiteral("select FAM||'/'||IM||'/'||OT||'/'||LPU_ID||'/'||LTYPE||'/'||ADRESS from WREG_PEOPLE")),
              QStringLiteral("ИВАНОВА/АННА/ПЕТРОВНА/L1/2/ул. Мира, 2"));
    EXPECT_EQ(count("WREG_PEOPLEREG"), 1);
    // The presence is in register 6 with LTYPE 2. It starts at the date of the earlier
    // prescription and has '-' as its place of residence.
    EXPECT_EQ(value(QStringLiteral("select IDREG||'/'||LTYPE||'/'||MKB||'/'||DATE_B||'/'||trim(PLACEOFRESIDENCE) from WREG_PEOPLEREG")),
              QStringLiteral("6/2/E11.9/2025-01-10/-"));
    EXPECT_EQ(count("WREG_LS"), 1);
    // 7.00 is 3 + 4 packs, and 2.80 is 7 / 2.5 months. The scheme's date is the first
    // prescription's date, TOPICAL is '+', and the name in the log is shortened with "...".
    EXPECT_EQ(value(QStringLiteral("select IDLS||'/'||KOLHALFYEAR||'/'||KOLLSNEW||'/'||KOLMONTH||'/'||DATEADDEDIT||'/'||trim(TOPICAL)||'/'||LTYPE "
                                   "from WREG_LS")),
              QStringLiteral("100/7.00/7.00/2.80/2025-01-10/+/2"));
    // The scheme is tied to the new presence by both IDPREG and IDREG.
    EXPECT_EQ(value(QStringLiteral("select count(*) from WREG_LS L join WREG_PEOPLEREG R on R.IDPREG=L.IDPREG and R.IDREG=L.IDREG")), 1);
    // The log and the journal describe a person as the insurance number, the upper-cased names,
    // and the birth date in dd.MM.yyyy form.
    const QString who = kSnils + QStringLiteral(" ИВАНОВА АННА ПЕТРОВНА 04.03.1950");
    EXPECT_EQ(log, QStringList({QStringLiteral("Добавлен пациент: ") + who,
                                QStringLiteral("Добавлено присутствие по диагнозу E11.9 для ") + who,
                                QStringLiteral("Добавлена схема лечения Метформин табл. 500 мг... для ") + who}));
    // One journal row per new person. It holds operation I, table WREG_PEOPLE, the new key 1, and
    // the counts of presences and schemes added.
    EXPECT_EQ(value(QStringLiteral("select list(OPER||OBJ||OBJID||DESCR, '|') from JOURNAL where USERID='u1'")),
              QStringLiteral("IWREG_PEOPLE1Регистр: загрузка из рецептов \"Quendal\": добавлен пациент ") + who
                  + QStringLiteral(", добавлено присутствий в регистрах: 1, схем лечения: 1"));
}

TEST_F(MonitoringLoadFixture, CancelLeavesTheRegisterAsItWas)
{
    prescribe(1, QDate(2025, 1, 10), 3);
    MonitoringLoad load(m_db.database(), m_state);
    ASSERT_EQ(load.run(winter()), 3);
    // Nothing is written for good until save. discard leaves all four tables empty, the journal
    // included.
    load.discard();
    for (const char* table : {"WREG_PEOPLE", "WREG_PEOPLEREG", "WREG_LS", "JOURNAL"})
        EXPECT_EQ(count(table), 0) << table;
}

TEST_F(MonitoringLoadFixture, AnUnsavedLoadIsDroppedByTheNextAndASavedOneIsNotRepeated)
{
    prescribe(1, QDate(2025, 1, 10), 3);
    MonitoringLoad load(m_db.database(), m_state);
    ASSERT_EQ(load.run(winter()), 3);
    // A second run before any save drops the first run's rows and again reports 3. After save, a
    // third run finds everything known and adds nothing.
    EXPECT_EQ(load.run(winter()), 3);
    load.save();
    EXPECT_EQ(count("WREG_PEOPLE"), 1);
    EXPECT_EQ(load.run(winter()), 0);
    EXPECT_EQ(count("WREG_LS"), 1);
}

TEST_F(MonitoringLoadFixture, APersonKnownBySnilsGetsTheSchemeAndTheMissingSex)
{
    // Two persons carry the same insurance number: 40 in L1 and 41 in L2. Only the one in the run
    // state's institution L1 is used, so the count of persons stays 2.
    exec(m_db.database(), QStringLiteral("insert into WREG_PEOPLE (IDP, FAM, IM, OT, DR, ADRESS, SS, LPU_ID, LTYPE) values "
                                         "(40, 'Иванова', 'Анна', 'Петровна', '1950-03-04', 'другой адрес', :SS, 'L1', 2)"),
         {{QStringLiteral("SS"), kSnils}});
    exec(m_db.database(), QStringLiteral("insert into WREG_PEOPLE (IDP, FAM, SS, LPU_ID, LTYPE) values (41, 'ЧУЖОЙ', :SS, 'L2', 2)"),
         {{QStringLiteral("SS"), kSnils}});
    // A prescription with LTYPE 1 moves person 40 to LTYPE 1 and fills in its empty sex from
    // PEOPLE. It also puts the presence in register 7, the register used for LTYPE 1.
    prescribe(1, QDate(2025, 1, 10), 3, 100, "E11.9", 1);
    MonitoringLoad load(m_db.database(), m_state);
    EXPECT_EQ(load.run(winter()), 2);
    EXPECT_EQ(count("WREG_PEOPLE"), 2);
    EXPECT_EQ(value(QStringLiteral("select W||'/'||LTYPE from WREG_PEOPLE where IDP=40")), QStringLiteral("Ж/1"));
    EXPECT_EQ(value(QStringLiteral("select IDP||'/'||IDREG||'/'||LTYPE from WREG_PEOPLEREG")), QStringLiteral("40/7/1"));
    EXPECT_EQ(value(QStringLiteral("select IDP from WREG_LS")), 40);
    // Person 40 gets two journal rows, in order: a change line with upper-cased names, then the
    // load summary, which repeats the names as they are stored in the register.
    EXPECT_EQ(value(QStringLiteral("select list(DESCR, '|') from (select DESCR from JOURNAL where OPER='E' and OBJID='40' order by ID)")).toString(),
              QStringLiteral("Изменён пациент: ") + kSnils + QStringLiteral(" ИВАНОВА АННА ПЕТРОВНА 04.03.1950|")
                  + QStringLiteral("Регистр: загрузка из рецептов \"Quendal\": пациент ") + kSnils
                  + QStringLiteral(" Иванова Анна Петровна 04.03.1950, добавлено присутствий в регистрах: 1, схем лечения: 1"));
}

TEST_F(MonitoringLoadFixture, ExistingRecordsAreUsedAndALineOfTheSameMnnIsNotAddedAgain)
{
    exec(m_db.database(), QStringLiteral("insert into WREG_PEOPLE (IDP, FAM, SS, LPU_ID, LTYPE, W) values (40, 'ИВАНОВА', :SS, 'L1', 1, 'Ж')"),
         {{QStringLiteral("SS"), kSnils}});
    registerseed::addPresence(m_db.database(), 70, 40, 7, 1, "I10");
    registerseed::addPresence(m_db.database(), 71, 40, 3, 2, "E11.2");
    registerseed::addScheme(m_db.database(), 90, 40, 102, 7, 70, 1, false);
    m_db.database().transaction().commitRetaining();
    prescribe(1, QDate(2025, 1, 10), 3, 100, "E11.9", 1);  // same international name as the closed line 90
    prescribe(2, QDate(2025, 1, 11), 2, 101, "I10", 1);    // federal: any presence in register 7
    exec(m_db.database(), QStringLiteral("insert into SP_REQ (ID, NAME, C_MNN) values (103, 'Инсулин детемир', null)"));
    prescribe(3, QDate(2025, 1, 12), 2, 103, "E11.9", 2);  // regional: the presence of E11
    MonitoringLoad load(m_db.database(), m_state);
    EXPECT_EQ(load.run(winter()), 2);
    EXPECT_EQ(count("WREG_PEOPLEREG"), 2);
    EXPECT_EQ(value(QStringLiteral("select list(IDPREG||':'||IDLS, ',') from (select IDPREG, IDLS from WREG_LS where IDL<>90 "
                                   "order by IDPREG)")),
              QStringLiteral("70:101,71:103"));
}

// Two prescriptions: medicine 100 with E11.9 and LTYPE 2, and medicine 101 with I10 and LTYPE 1.
// Each run replaces the previous unsaved one, so WREG_LS always holds the last run's single
// scheme.
TEST_F(MonitoringLoadFixture, SourceDoctorAndDiseaseGroupNarrowThePrescriptions)
{
    prescribe(1, QDate(2025, 1, 10), 3, 100, "E11.9", 2);
    prescribe(2, QDate(2025, 1, 10), 3, 101, "I10", 1);
    MonitoringLoad load(m_db.database(), m_state);
    MonitoringLoadFilter filter = winter();
    // The code list keeps only the I10 prescription, so the scheme is medicine 101.
    filter.diagnosisCodes = QStringLiteral("I00-I15, J45");
    EXPECT_EQ(load.run(filter), 3);
    EXPECT_EQ(value(QStringLiteral("select IDLS from WREG_LS")), 101);
    filter.diagnosisCodes.clear();
    // With source 2, doctor V2 matches nothing. Doctor V1 keeps only the first prescription,
    // medicine 100.
    filter.source = 2;
    filter.doctorCode = QStringLiteral("V2");
    EXPECT_EQ(load.run(filter), 0);
    filter.doctorCode = QStringLiteral("V1");
    EXPECT_EQ(load.run(filter), 3);
    EXPECT_EQ(value(QStringLiteral("select IDLS from WREG_LS")), 100);
    ASSERT_EQ(load.doctors(QDate(2025, 1, 1), QDate(2025, 3, 10)).size(), 1);
    // Doctors are listed for the period as surname, name and patronymic, followed by the position
    // after a comma.
    EXPECT_EQ(load.doctors(QDate(2025, 1, 1), QDate(2025, 3, 10)).first().text, QStringLiteral("Врачев Пётр Ильич, терапевт"));
}

// A group's code list with an item that cannot be read: the load filters by the rest and its log
// names the group.
TEST_F(MonitoringLoadFixture, DiseaseGroupWithAnUnreadableCodeFiltersByTheRestAndSaysSo)
{
    prescribe(1, QDate(2025, 1, 10), 3, 100, "E11.9", 2);
    prescribe(2, QDate(2025, 1, 10), 3, 101, "I10", 1);
    // The S_MKBGR row holds the same code text as the filter, and the log is expected to name that
    // group, "Давление". J4? cannot be read as a code.
    exec(m_db.database(), QStringLiteral("insert into S_MKBGR (ID, NAME, CODES, V) values (1, 'Давление', 'i, J4?,', '1')"));
    m_db.database().transaction().commitRetaining();
    MonitoringLoad load(m_db.database(), m_state);
    MonitoringLoadFilter filter = winter();
    filter.diagnosisCodes = QStringLiteral("i, J4?,");
    QStringList log;
    beneficiaries::MonitoringLoadProgress progress;
    progress.logged = [&log](const QString& line) { log << line; };
    // The run still adds 3 rows, and the scheme is medicine 101 (I10), so the readable rest of the
    // list did the filtering. The first log line names the group and the unreadable item.
    EXPECT_EQ(load.run(filter, progress), 3);
    EXPECT_EQ(value(QStringLiteral("select IDLS from WREG_LS")), 101);
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.first().contains(QStringLiteral("\"Давление\""))) << log.first().toStdString();
    EXPECT_TRUE(log.first().contains(QStringLiteral("J4?"))) << log.first().toStdString();
}

TEST_F(MonitoringLoadFixture, APeriodShorterThanTwoDaysIsRefused)
{
    prescribe(1, QDate(2025, 1, 10), 3);
    MonitoringLoad load(m_db.database(), m_state);
    // From 10 to 11 January is a single day, which counts as 0 months by periodMonths. run throws
    // AppError, and nothing is written.
    EXPECT_THROW(load.run(period(QDate(2025, 1, 10), QDate(2025, 1, 11))), core::AppError);
    EXPECT_EQ(count("WREG_PEOPLE"), 0);
}

TEST_F(MonitoringLoadFixture, ThePersonFinderComparesNamesUpperCasedWithinTheInstitution)
{
    exec(m_db.database(), QStringLiteral("insert into WREG_PEOPLE (IDP, FAM, IM, OT, DR, SS, LPU_ID, LTYPE) values "
                                         "(40, 'Иванова', 'Анна', null, '1950-03-04', :SS, 'L1', 2)"),
         {{QStringLiteral("SS"), kSnils}});
    beneficiaries::PersonLookup lookup(m_db.database());
    // The stored row is 'Иванова' and 'Анна' with no patronymic. Searching for ' ИВАНОВА' and
    // 'анна' still finds it, so both sides are trimmed and upper-cased. A different birth date or
    // institution finds nothing.
    ASSERT_TRUE(lookup.byNames(QStringLiteral(" ИВАНОВА"), QStringLiteral("анна"), QString(), QDate(1950, 3, 4), QStringLiteral("L1")));
    EXPECT_FALSE(lookup.byNames(QStringLiteral("ИВАНОВА"), QStringLiteral("АННА"), QString(), QDate(1950, 3, 5), QStringLiteral("L1")));
    EXPECT_FALSE(lookup.byNames(QStringLiteral("ИВАНОВА"), QStringLiteral("АННА"), QString(), QDate(1950, 3, 4), QStringLiteral("L2")));
    // The insurance-number search is limited to the institution as well, and an unknown number
    // finds nothing.
    EXPECT_EQ(lookup.bySnils(kSnils, QStringLiteral("L1"))->idp, 40);
    EXPECT_FALSE(lookup.bySnils(kSnils, QStringLiteral("L2")));
    EXPECT_FALSE(lookup.bySnils(QStringLiteral("000-000-000 00"), QStringLiteral("L1")));
}

// Medicines without an international name stand for themselves: a load repeated over the same
// prescriptions adds no second scheme of one, and two such medicines are two schemes.
TEST_F(MonitoringLoadFixture, LoadsRepeatedGiveOneSchemePerMedicineWithoutAnInternationalName)
{
    exec(m_db.database(), QStringLiteral("insert into SP_REQ (ID, NAME, C_MNN) values (103, 'Инсулин детемир', null)"));
    prescribe(1, QDate(2025, 1, 10), 3, 101);
    prescribe(2, QDate(2025, 1, 12), 2, 103);
    MonitoringLoad load(m_db.database(), m_state);
    // Medicines 101 and 103 both have no international name. Together they give a person, a
    // presence and two schemes, so the run adds 4.
    EXPECT_EQ(load.run(winter()), 4);
    load.save();
    // Two more runs, each one saved, add nothing, and WREG_LS keeps exactly the two schemes.
    for (int repeat = 0; repeat < 2; ++repeat) {
        EXPECT_EQ(load.run(winter()), 0) << repeat;
        load.save();
    }
    EXPECT_EQ(value(QStringLiteral("select list(IDLS, ',') from (select IDLS from WREG_LS order by IDLS)")), QStringLiteral("101,103"));
}

TEST_F(MonitoringLoadFixture, AStopLeavesNothingAndNothingIsSavedWhileTheLoadRuns)
{
    addPatient(6, registerseed::snilsFor(12));
    prescribe(1, QDate(2025, 1, 10), 3);
    prescribe(2, QDate(2025, 1, 11), 2, 100, "E11.9", 2, 6);
    MonitoringLoad load(m_db.database(), m_state);
    beneficiaries::MonitoringLoadProgress progress;
    bool saveRefused = false;
    // `advanced` is called while the load runs, after each row it has done. save is refused with
    // AppError at every call. At done == 1, discard stops the load after the first patient.
    progress.advanced = [&](int done) {
        EXPECT_TRUE(load.isRunning());
        try {
            load.save();
        } catch (const core::AppError&) {
            saveRefused = true;
        }
        if (done == 1)
            load.discard();  // "Отмена" while the load runs stops it
    };
    // A stopped run reports 0 rows. wasStopped stays true until the next run, and isRunning is
    // false once run returns.
    EXPECT_EQ(load.run(winter(), progress), 0);
    EXPECT_TRUE(saveRefused);
    EXPECT_TRUE(load.wasStopped());
    EXPECT_FALSE(load.isRunning());
    m_db.database().transaction().commitRetaining();  // whatever is committed next takes none of it
    for (const char* table : {"WREG_PEOPLE", "WREG_PEOPLEREG", "WREG_LS", "JOURNAL"})
        EXPECT_EQ(count(table), 0) << table;
    // The next load runs whole.
    EXPECT_EQ(load.run(winter()), 6);
    EXPECT_FALSE(load.wasStopped());
}

// Another workstation appends a person, a presence and a scheme under the very keys the load
// counts on, and commits them while the load runs: the load takes the next free keys and its
// journal names only its own persons.
TEST_F(MonitoringLoadFixture, RowsAppendedMeanwhileByAnotherWriterDoNotStopTheLoad)
{
    addPatient(6, registerseed::snilsFor(12));
    prescribe(1, QDate(2025, 1, 10), 3);
    prescribe(2, QDate(2025, 1, 11), 2, 100, "E11.9", 2, 6);
    std::unique_ptr<db::Database> other = m_db.openSecondConnection();
    beneficiaries::MonitoringLoadProgress progress;
    bool appended = false;
    // `logged` is first called after the load's first person is added. So the other writer commits
    // while the load is in the middle of running.
    progress.logged = [&](const QString&) {
        if (appended)
            return;
        appended = true;  // the load's first person has key 1; its presence and scheme come next
        exec(*other, QStringLiteral("insert into WREG_PEOPLE (IDP, FAM, IM, LPU_ID, LTYPE, USERID) values (2, 'ДРУГОВ', 'ОЛЕГ', 'L1', 2, 'u9')"));
        exec(*other, QStringLiteral("insert into WREG_PEOPLEREG (IDPREG, IDP, IDREG, LTYPE, DATE_B, MKB, USERID) "
                                    "values (1, 2, 6, 2, '2024-01-01', 'J45', 'u9')"));
        exec(*other, QStringLiteral("insert into WREG_LS (IDL, IDP, IDLS, IDREG, IDPREG, LTYPE, TOPICAL, USERID) "
                                    "values (1, 2, 101, 6, 1, 2, '-', 'u9')"));
        other->transaction().commit();
    };
    MonitoringLoad load(m_db.database(), m_state);
    // The load still adds all 6 rows. Its presences and schemes skip the keys the other writer
    // took, so each table has two rows with USERID u1.
    EXPECT_EQ(load.run(winter(), progress), 6);
    load.save();
    // The load's second person skips key 2, taken by the other writer, and lands on 3. The journal
    // names only the load's own persons, 1 and 3.
    EXPECT_EQ(value(QStringLiteral("select list(IDP, ',') from (select IDP from WREG_PEOPLE order by IDP)")), QStringLiteral("1,2,3"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from WREG_PEOPLEREG where USERID='u1'")), 2);
    EXPECT_EQ(value(QStringLiteral("select count(*) from WREG_LS where USERID='u1'")), 2);
    EXPECT_EQ(value(QStringLiteral("select list(OBJID, ',') from (select OBJID from JOURNAL where USERID='u1' order by OBJID)")),
              QStringLiteral("1,3"));
}

// Patients sharing a text in the insurance-number column are one person only when it is a valid
// number; otherwise they are told apart by names and birth date.
class MonitoringSnilsTest : public MonitoringLoadFixture, public ::testing::WithParamInterface<snilscases::SnilsCase> {};

// Both patients are given the case's text as their insurance number. With a valid number they
// merge into one person; otherwise they stay two. In both cases a second run finds each of them
// and adds 0.
TEST_P(MonitoringSnilsTest, PatientsSharingTheNumberAreOnePersonOnlyWhenItIsValid)
{
    const QString snils = QString::fromUtf8(GetParam().snils);
    // isIdentitySnils decides which of the two outcomes the load must give for this text.
    EXPECT_EQ(beneficiaries::PersonLookup::isIdentitySnils(snils), GetParam().identity);
    exec(m_db.database(), QStringLiteral("update PEOPLE set SS=:SS"), {{QStringLiteral("SS"), snils}});
    addPatient(6, snils);
    prescribe(1, QDate(2025, 1, 10), 3);
    prescribe(2, QDate(2025, 1, 11), 2, 101, "I10", 2, 6);
    MonitoringLoad load(m_db.database(), m_state);
    load.run(winter());
    load.save();
    EXPECT_EQ(count("WREG_PEOPLE"), GetParam().identity ? 1 : 2);
    // A second load finds each of them again.
    EXPECT_EQ(load.run(winter()), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MonitoringSnilsTest, snilscases::values(), testsupport::CaseName{});

// One case of periodMonths: the start date, the end date and the expected number of months.
struct MonthsCase {
    const char* name;
    QDate start;
    QDate end;
    double months;
};

class PeriodMonthsTest : public ::testing::TestWithParam<MonthsCase> {};

TEST_P(PeriodMonthsTest, CountsWholeMonthsAndPartsOfTheRest)
{
    EXPECT_DOUBLE_EQ(beneficiaries::periodMonths(GetParam().start, GetParam().end), GetParam().months);
}

// periodMonths counts whole months, then turns the days left over into a fraction, as these cases
// show. For example, 1 January to 10 March 2025 is 2 months and 9 days, which gives 2.5. 15
// November 2024 to 20 February 2025 is 3 months and 5 days, which gives 3.25. An end before the
// start gives 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PeriodMonthsTest,
    ::testing::Values(MonthsCase{"TwoMonthsNineDays", QDate(2025, 1, 1), QDate(2025, 3, 10), 2.5},
                      MonthsCase{"FiveMonthsTwentyNineDays", QDate(2025, 1, 1), QDate(2025, 6, 30), 6.0},
                      MonthsCase{"OneDayIsNothing", QDate(2025, 1, 1), QDate(2025, 1, 2), 0.0},
                      MonthsCase{"TwoDaysAQuarter", QDate(2025, 1, 1), QDate(2025, 1, 3), 0.25},
                      MonthsCase{"SixDaysAQuarter", QDate(2025, 1, 1), QDate(2025, 1, 7), 0.25},
                      MonthsCase{"SevenDaysAHalf", QDate(2025, 1, 1), QDate(2025, 1, 8), 0.5},
                      MonthsCase{"FifteenDaysThreeQuarters", QDate(2025, 1, 1), QDate(2025, 1, 16), 0.75},
                      MonthsCase{"TwentyOneDaysAMonth", QDate(2025, 1, 1), QDate(2025, 1, 22), 1.0},
                      MonthsCase{"ShortDayOfMonthBorrowsTheStartMonthsDays", QDate(2025, 1, 31), QDate(2025, 3, 1), 1.0},
                      MonthsCase{"AcrossTheYear", QDate(2024, 11, 15), QDate(2025, 2, 20), 3.25},
                      MonthsCase{"YearsCountTwelve", QDate(2023, 5, 1), QDate(2025, 5, 1), 24.0},
                      MonthsCase{"EndBeforeStartIsNothing", QDate(2025, 3, 1), QDate(2025, 1, 1), 0.0}),
    testsupport::CaseName{});

}  // namespace
