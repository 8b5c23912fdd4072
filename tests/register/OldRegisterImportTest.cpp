// The import of the older register program's database: a source database with the older
// program's tables, filled row by row for each case, imported into a small register; what the
// import wrote is read back through a second connection, as another workstation sees it.

#include "OldRegisterMaker.h"
#include "core/AppError.h"
#include "core/RunState.h"
#include "db/Numeric.h"
#include "register/OldRegisterImport.h"
#include "register/OldRegisterValues.h"
#include "support/CaseName.h"
#include "support/QStringPrinter.h"
#include "support/RegisterSeed.h"
#include "support/TestDatabase.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>

using beneficiaries::OldRegisterCounts;
using beneficiaries::OldRegisterImport;
using registerseed::exec;

namespace {

// The small register's first institution is "L1" with the registration number "1", which the
// source rows carry unless a case says otherwise.
struct ReportRow {
    // Tests the in-process import of an older register's database into the register. Each test
    // writes rows into an empty source database that has the older program's tables, then runs
    // OldRegisterImport for user u1 of the seeded small register's institution. The result is read
    // back through a second connection, which sees only what the import committed. Refusals are
    // checked through oldRegisterFailureText and by comparing registerState before and after, so
    // any partial write shows up. Parameterised suites cover sources with nothing to import, the
    // Russian texts for server failures, and the beneficiaries::oldregister value conversions on
    // their own.
    int id;
    const char* surname = "Иванов";
    const char* snils = "112-233-445 95";
    const char* mkb = "E11.9";
    // nullptr binds a null FIN.
    const char* fin = "2";
    // The register code written to IDREPORT; the cases use "3", which the small register knows,
    // and "99", which it does not.
    const char* report = "3";
    // nullptr binds a null registration number; "2" marks the second institution's rows.
    const char* ogrn = "1";
};

class OldRegisterImportTest : public ::testing::Test {
protected:
    // m_source starts empty and gets only the older program's tables; m_db is seeded with the
    // small register.
    OldRegisterImportTest() : m_source(testsupport::TestDatabase::Kind::Empty)
    {
        registerseed::seedSmallRegister(m_db.database());
        admin::createOldRegisterTables(m_source.database());
        m_state.userName = QStringLiteral("u1");
        m_state.institutionId = registerseed::kInstitution;
        m_reader = m_db.openSecondConnection();
    }

    // Params for the source with only its path set; the import opens the file through them on its
    // own connection.
    db::Database::Params sourceParams() const
    {
        db::Database::Params params;
        params.path = m_source.path();
        return params;
    }

    OldRegisterCounts runImport()
    {
        // The helpers only execute their inserts on the source; committing here makes them visible
        // to the import's separate connection to the file.
        m_source.database().transaction().commitRetaining();
        OldRegisterImport import(m_db.database(), m_state);
        return import.run(sourceParams());
    }

    // Returns the failure text of any std::exception from the import, or an empty string when it
    // succeeded, so a missing refusal fails the contains checks.
    QString failureText()
    {
        try {
            runImport();
        } catch (const std::exception& error) {
            return beneficiaries::oldRegisterFailureText(error);
        }
        return {};
    }

    // Executes and commits at once, so schema changes and updates are in place before later
    // statements use them.
    void onSource(const QString& sql, db::Statement::Bindings bindings = {})
    {
        exec(m_source.database(), sql, bindings);
        m_source.database().transaction().commitRetaining();
    }

    // The older program's tables as some sites kept them: without a primary key.
    void dropPrimaryKey(const char* table)
    {
        // The constraint name comes from the system table; trim removes the padding of its
        // fixed-length column.
        const QString name = registerseed::scalar(m_source.database(),
                                                  QStringLiteral("select trim(RDB$CONSTRAINT_NAME) from RDB$RELATION_CONSTRAINTS "
                                                                 "where RDB$RELATION_NAME=:T and RDB$CONSTRAINT_TYPE='PRIMARY KEY'"),
                                                  {{QStringLiteral("T"), QLatin1String(table)}})
                                 .toString();
        // Without its primary key the table accepts repeated IDs, which
        // DuplicateSourceKeysAreRefusedByName needs.
        onSource(QStringLiteral("alter table %1 drop constraint %2").arg(QLatin1String(table), name));
    }

    void addReport(const ReportRow& row)
    {
        // The fixed values exercise the conversions: IM is padded with blanks, PLACEOFRESIDENCE is
        // "Да", FULLYEAR is " 2024 " text, DATE_B is 2020-01-10.
        exec(m_source.database(),
             QStringLiteral("insert into TBLREGNARKOTPEOPLE (ID, OGRNLPU, FAM, IM, OT, DR, POL, SS, ADRESS, FIN, IDREPORT, "
                            "DATE_B, MKB, DSYEAR, PLACEOFRESIDENCE, FULLYEAR) values (:ID, :OGRN, :FAM, ' Пётр ', 'Ильич', "
                            "'1950-02-03', 'М', :SS, 'ул. Мира, 2', :FIN, :REP, '2020-01-10', :MKB, '2019-12-01', 'Да', ' 2024 ')"),
             {{QStringLiteral("ID"), row.id}, {QStringLiteral("OGRN"), row.ogrn ? QVariant(QString::fromUtf8(row.ogrn)) : QVariant()},
              {QStringLiteral("FAM"), QString::fromUtf8(row.surname)}, {QStringLiteral("SS"), QString::fromUtf8(row.snils)},
              {QStringLiteral("FIN"), row.fin ? QVariant(QString::fromUtf8(row.fin)) : QVariant()},
              {QStringLiteral("REP"), QString::fromUtf8(row.report)},
              {QStringLiteral("MKB"), QString::fromUtf8(row.mkb)}});
    }

    void addScheme(int id, int person, const QVariant& medicine, const QVariant& twelveMonths)
    {
        // Each scheme also gets a title row with the same ID, whose REQTOVID carries medicine;
        // KOLHALFYEAR is 20, so a null twelveMonths is expected back as 20.
        exec(m_source.database(),
             QStringLiteral("insert into TBLREGNARKOTLS (ID, OGRNLPU, IDPEOPLE, IDLS, IDREPORT, FIN, DATEADDEDIT, TOPICAL, "
                            "KOLMONTH, KOLHALFYEAR, KOLLSNEW, EDIZM, YEARNEW) values (:ID, '1', :P, :ID, 3, 2, "
                            "'2020-03-01 10:30:00', 'ДА', 2, 20, :KOLLSNEW, ' уп. ', 2021)"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("P"), person}, {QStringLiteral("KOLLSNEW"), twelveMonths}});
        exec(m_source.database(), QStringLiteral("insert into TBLREGTITLELS (IDLS, NAMELS, REQTOVID) values (:ID, 'Метформин', :R)"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("R"), medicine}});
    }

    // ogrn defaults to the first institution's "1"; a null QVariant leaves the person without a
    // registration number.
    void addRegionalPerson(int id, const char* surname, const char* snils, const QVariant& ogrn = QStringLiteral("1"))
    {
        exec(m_source.database(),
             QStringLiteral("insert into REGISTERSUBJECT (ID, OGRN_LPU, FAM, IM, OT, DR, SS, ADRES, DATE_B) values "
                            "(:ID, :OGRN, :FAM, 'Пётр', 'Ильич', '1950-02-03', :SS, 'ул. Мира, 2', '2018-05-01')"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("FAM"), QString::fromUtf8(surname)},
              {QStringLiteral("SS"), QString::fromUtf8(snils)}, {QStringLiteral("OGRN"), ogrn}});
    }

    // C_CATL is always "203"; a null end leaves the category open.
    void addCategory(int id, int person, const char* diagnosis, const QDate& begin, const QVariant& end = {})
    {
        exec(m_source.database(),
             QStringLiteral("insert into SUBJECTCATL (ID, IDPEOPLE, OGRN_LPU, C_CATL, DSKOD, DATE_BN, DATE_EN) values "
                            "(:ID, :P, '1', '203', :DS, :DB, :DE)"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("P"), person}, {QStringLiteral("DS"), QString::fromUtf8(diagnosis)},
              {QStringLiteral("DB"), begin}, {QStringLiteral("DE"), end}});
    }

    QVariant readBack(const QString& sql) { return registerseed::scalar(*m_reader, sql); }
    // Counts the rows of table matching where through the second connection; the default where
    // counts every row.
    qint64 count(const QString& table, const QString& where = QStringLiteral("1=1"))
    {
        return readBack(QStringLiteral("select count(*) from %1 where %2").arg(table, where)).toLongLong();
    }
    // Every register row of every institution, as one text to compare before and after.
    QString registerState()
    {
        // The four table counts come first, then the list of each patient's IDP followed by the
        // surname in key order, all joined with ";", so sections 0 to 3 hold only counts.
        QStringList parts;
        for (const char* table : {"WREG_PEOPLE", "WREG_PEOPLEREG", "WREG_LS", "WREG_PEOPLECATL"})
            parts << QStringLiteral("%1=%2").arg(QLatin1String(table)).arg(count(QLatin1String(table)));
        parts << readBack(QStringLiteral("select list(IDP || FAM, ',') from (select IDP, FAM from WREG_PEOPLE order by IDP)"))
                     .toString();
        return parts.join(u';');
    }

    testsupport::TestDatabase m_db;
    testsupport::TestDatabase m_source;
    core::RunState m_state;
    // Second connection to the target, opened in the constructor and used by every read-back.
    std::unique_ptr<db::Database> m_reader;
};

// Two rows with the same person data become one patient with two presences; names come back upper
// case and trimmed, LTYPE follows FIN "2".
TEST_F(OldRegisterImportTest, TwoIdenticalReportRowsGiveOnePersonWithTwoPresences)
{
    addReport({1});
    addReport({2});
    const OldRegisterCounts counts = runImport();

    EXPECT_EQ(counts.persons, 1);
    EXPECT_EQ(counts.presences, 2);
    EXPECT_EQ(count(QStringLiteral("WREG_PEOPLE"), QStringLiteral("LPU_ID='L1'")), 1);
    EXPECT_EQ(readBack(QStringLiteral("select FAM || '|' || IM || '|' || W || '|' || LTYPE || '|' || USERID from WREG_PEOPLE "
                                      "where LPU_ID='L1'")).toString(),
              QStringLiteral("ИВАНОВ|ПЁТР|М|2|u1"));
    // list(distinct ...) yields a single value because both presences agree on register 3, LTYPE
    // 2, "+  " for "Да" and 2024 for " 2024 ".
    EXPECT_EQ(readBack(QStringLiteral("select list(distinct IDREG || '/' || LTYPE || '/' || PLACEOFRESIDENCE || '/' || FULLYEAR) "
                                      "from WREG_PEOPLEREG where IDP=(select IDP from WREG_PEOPLE where LPU_ID='L1')"))
                  .toString(),
              QStringLiteral("3/2/+  /2024"));
}

// Only the code before " - " is kept in MKB.
TEST_F(OldRegisterImportTest, DiagnosisWithItsNameIsStoredAsTheCode)
{
    addReport({1, "Иванов", "112-233-445 95", "E11.9 - Диабет"});
    runImport();
    EXPECT_EQ(readBack(QStringLiteral("select MKB from WREG_PEOPLEREG where USERID='u1' and IDREG=3")).toString(),
              QStringLiteral("E11.9"));
}

// Scheme 10 falls back to KOLHALFYEAR 20 and scheme 11 keeps 24, while scheme 12 points at person
// 99, who has no report row, so it is counted as skipped rather than refused.
TEST_F(OldRegisterImportTest, SchemeWithoutTwelveMonthQuantityTakesTheHalfYearOne)
{
    addReport({1});
    addScheme(10, 1, 100, QVariant());
    addScheme(11, 1, 101, 24);
    addScheme(12, 99, 101, 24);  // a person the older register does not list
    const OldRegisterCounts counts = runImport();

    EXPECT_EQ(counts.schemes, 2);
    EXPECT_EQ(counts.skipped, 1);
    // TOPICAL "ДА" becomes "+  ", the timestamp its day and " уп. " is trimmed.
    EXPECT_EQ(readBack(QStringLiteral("select list(IDLS || ':' || cast(KOLLSNEW as integer) || ':' || TOPICAL || ':' || "
                                      "DATEADDEDIT || ':' || EDIZM, ',') from (select * from WREG_LS where USERID='u1' "
                                      "and IDPREG is null order by IDLS)"))
                  .toString(),
              QStringLiteral("100:20:+  :2020-03-01:уп.,101:24:+  :2020-03-01:уп."));
}

// Two report persons and one regional person; a second run replaces the first run's rows and must
// give the same counts.
TEST_F(OldRegisterImportTest, RunningTwiceGivesTheSameRegister)
{
    addReport({1});
    addReport({2, "Петров", "123-456-789 64", "I10", "1", "2"});
    addScheme(10, 1, 100, 24);
    addRegionalPerson(1, "Сидоров", "134-567-890 11");
    addCategory(1, 1, "E11", QDate(2018, 1, 1));
    const OldRegisterCounts first = runImport();
    const QString afterFirst = registerState();
    const OldRegisterCounts second = runImport();

    EXPECT_EQ(second.persons, first.persons);
    EXPECT_EQ(second.presences, first.presences);
    EXPECT_EQ(second.schemes, first.schemes);
    EXPECT_EQ(second.categories, first.categories);
    // Three patients: two report persons with different SNILS and the regional one.
    EXPECT_EQ(count(QStringLiteral("WREG_PEOPLE"), QStringLiteral("LPU_ID='L1'")), 3);
    // The keys go on from the largest, so only the texts of the rows are compared.
    EXPECT_EQ(registerState().section(u';', 0, 3), afterFirst.section(u';', 0, 3));
}

// A row with registration number "2" belongs to the second institution, so it is not imported, and
// the second institution's seeded rows stay.
TEST_F(OldRegisterImportTest, OtherInstitutionsKeepTheirRegister)
{
    addReport({1});
    addReport({2, "Орлов", "145-678-901 22", "I10", "2", "3", "2"});  // the second institution's row
    runImport();

    EXPECT_EQ(readBack(QStringLiteral("select list(FAM) from WREG_PEOPLE where LPU_ID='L2'")).toString(), QStringLiteral("ВОЛКОВ"));
    // IDP 7 is a seeded patient key whose category row must survive the import.
    EXPECT_EQ(count(QStringLiteral("WREG_PEOPLECATL"), QStringLiteral("IDP=7")), 1);
    EXPECT_EQ(count(QStringLiteral("WREG_PEOPLE"), QStringLiteral("LPU_ID='L1'")), 1);
    EXPECT_EQ(count(QStringLiteral("WREG_PEOPLE"), QStringLiteral("FAM='ОРЛОВ'")), 0);
}

// A source path that does not exist makes run throw before anything in the register changes.
TEST_F(OldRegisterImportTest, MissingSourceLeavesTheRegisterAsItWas)
{
    const QString before = registerState();
    OldRegisterImport import(m_db.database(), m_state);
    db::Database::Params missing;
    missing.path = QDir(m_source.folder()).filePath(QStringLiteral("absent.fdb"));
    EXPECT_ANY_THROW(import.run(missing));
    EXPECT_EQ(registerState(), before);
}

// Person 1 is valid, but person 2's scheme has a title row with a null REQTOVID; the failure rolls
// everything back, person 1 included.
TEST_F(OldRegisterImportTest, BadRowUndoesTheWholeImport)
{
    const QString before = registerState();
    addReport({1});
    addReport({2, "Петров", "123-456-789 64"});
    addScheme(10, 2, QVariant(), 24);  // a medicine without our key: the scheme cannot be stored

    try {
        runImport();
        ADD_FAILURE() << "the import took a scheme without a medicine";
    } catch (const std::exception& error) {
        EXPECT_TRUE(beneficiaries::oldRegisterFailureText(error).startsWith(QStringLiteral("Не удалось выполнить загрузку.")));
    }
    EXPECT_EQ(registerState(), before);
}

// The report person has FIN "1", so LTYPE 1. The regional person has the same SNILS with trailing
// blanks and is matched as the same patient. The two equal open categories are stored once, and
// the patient's LTYPE becomes 2.
TEST_F(OldRegisterImportTest, OpenCategoryIsStoredOnceAndMovesThePersonToTheRegionalSource)
{
    addReport({1, "Иванов", "112-233-445 95", "E11.9", "1", "3"});  // a federal person of the reports
    addRegionalPerson(1, "Иванов", "112-233-445 95   ");
    addCategory(1, 1, "E11.9", QDate(2018, 1, 1));
    addCategory(2, 1, "E11.9", QDate(2018, 1, 1));
    const OldRegisterCounts counts = runImport();

    EXPECT_EQ(counts.persons, 1);
    EXPECT_EQ(counts.categories, 1);
    EXPECT_EQ(count(QStringLiteral("WREG_PEOPLECATL"), QStringLiteral("IDP in (select IDP from WREG_PEOPLE where LPU_ID='L1')")), 1);
    EXPECT_EQ(readBack(QStringLiteral("select LTYPE from WREG_PEOPLE where LPU_ID='L1'")).toInt(), 2);
    // The federal presence of the reports stays; the category adds the regional register's.
    EXPECT_EQ(readBack(QStringLiteral("select list(IDREG || '/' || LTYPE || '/' || MKB, ',') from (select * from WREG_PEOPLEREG "
                                      "where USERID='u1' order by IDREG)"))
                  .toString(),
              QStringLiteral("3/1/E11.9,6/2/E11.9"));
}

// A closed I10 category followed by an open one with an empty diagnosis: both categories are
// stored under one regional presence, which keeps I10.
TEST_F(OldRegisterImportTest, CategoryWithoutDiagnosisKeepsThePresenceDiagnosis)
{
    addRegionalPerson(1, "Сидоров", "134-567-890 11");
    addCategory(1, 1, "I10", QDate(2018, 1, 1), QDate(2019, 1, 1));
    addCategory(2, 1, "", QDate(2019, 1, 1));
    const OldRegisterCounts counts = runImport();

    EXPECT_EQ(counts.categories, 2);
    EXPECT_EQ(counts.presences, 1);
    EXPECT_EQ(readBack(QStringLiteral("select MKB from WREG_PEOPLEREG where USERID='u1' and IDREG=6")).toString(),
              QStringLiteral("I10"));
}

// Rows with key 100 in all four tables belong to L1 and are replaced; the new rows of L1 must
// start at 101 in every table, above the deleted keys.
TEST_F(OldRegisterImportTest, KeysOfTheDeletedRowsAreNeverGivenAgain)
{
    // The institution's rows hold the largest keys: the Department knows them as these people.
    exec(m_db.database(), QStringLiteral("insert into WREG_PEOPLE (IDP, FAM, LPU_ID, LTYPE, USERID) values (100, 'СТАРОВ', 'L1', 1, 'u1')"));
    exec(m_db.database(), QStringLiteral("insert into WREG_PEOPLEREG (IDPREG, IDP, IDREG, LTYPE, USERID) values (100, 100, 3, 1, 'u1')"));
    exec(m_db.database(), QStringLiteral("insert into WREG_LS (IDL, IDP, IDLS, IDREG, LTYPE, USERID) values (100, 100, 100, 3, 1, 'u1')"));
    exec(m_db.database(), QStringLiteral("insert into WREG_PEOPLECATL (IDPC, IDP, C_CATL, LTYPE, USERID) values (100, 100, '203', 2, 'u1')"));
    addReport({1});
    addReport({2, "Петров", "123-456-789 64"});
    addScheme(10, 1, 100, 24);
    addRegionalPerson(1, "Сидоров", "134-567-890 11");
    addCategory(1, 1, "E11", QDate(2018, 1, 1));
    runImport();

    const QString ofInstitution = QStringLiteral("IDP in (select IDP from WREG_PEOPLE where LPU_ID='L1')");
    EXPECT_EQ(readBack(QStringLiteral("select min(IDP) from WREG_PEOPLE where LPU_ID='L1'")).toInt(), 101);
    EXPECT_EQ(readBack(QStringLiteral("select min(IDPREG) from WREG_PEOPLEREG where ") + ofInstitution).toInt(), 101);
    EXPECT_EQ(readBack(QStringLiteral("select min(IDL) from WREG_LS where ") + ofInstitution).toInt(), 101);
    EXPECT_EQ(readBack(QStringLiteral("select min(IDPC) from WREG_PEOPLECATL where ") + ofInstitution).toInt(), 101);
}

// fill writes the case's rows into the source through the fixture's helpers.
struct EmptySourceCase {
    const char* name;
    void (*fill)(OldRegisterImportTest& test);
};

// Makes the fixture's protected helpers public so the free fill functions can call them after a
// cast.
class OldRegisterEmptySourceTest : public OldRegisterImportTest, public ::testing::WithParamInterface<EmptySourceCase> {
public:
    using OldRegisterImportTest::addRegionalPerson;
    using OldRegisterImportTest::addReport;
    using OldRegisterImportTest::addScheme;
};

// Each case leaves the source without a patient of registration number 1; the import must refuse
// naming the source and the number and leave registerState as it was.
TEST_P(OldRegisterEmptySourceTest, IsRefusedAndTheRegisterStaysAsItWas)
{
    const QString before = registerState();
    GetParam().fill(*this);

    const QString failure = failureText();

    EXPECT_TRUE(failure.contains(QStringLiteral("Регистр остался без изменений."))) << failure.toStdString();
    EXPECT_TRUE(failure.contains(QStringLiteral("В базе данных \"Tolvarin\" нет ни одного пациента учреждения с ОГРН 1")))
        << failure.toStdString();
    EXPECT_EQ(registerState(), before);
}

// The fill functions receive the fixture as its base class; the test object is an
// OldRegisterEmptySourceTest, so the static_cast down to it is valid.
void fillAnotherInstitution(OldRegisterImportTest& test)
{
    static_cast<OldRegisterEmptySourceTest&>(test).addReport({1, "Орлов", "145-678-901 22", "I10", "2", "3", "2"});
    static_cast<OldRegisterEmptySourceTest&>(test).addRegionalPerson(1, "Орлов", "145-678-901 22", QStringLiteral("2"));
}

void fillNothing(OldRegisterImportTest&) {}

// Rows exist, a scheme included, but both registration numbers are null, so none counts as the
// institution's.
void fillWithoutRegistrationNumbers(OldRegisterImportTest& test)
{
    auto& source = static_cast<OldRegisterEmptySourceTest&>(test);
    source.addReport({1, "Иванов", "112-233-445 95", "E11.9", "2", "3", nullptr});
    source.addScheme(10, 1, 100, 24);
    source.addRegionalPerson(1, "Сидоров", "134-567-890 11", QVariant());
}

INSTANTIATE_TEST_SUITE_P(Cases, OldRegisterEmptySourceTest,
                         ::testing::Values(EmptySourceCase{"AnotherInstitution", fillAnotherInstitution},
                                           EmptySourceCase{"EmptyTables", fillNothing},
                                           EmptySourceCase{"NullRegistrationNumbers", fillWithoutRegistrationNumbers}),
                         testsupport::CaseName{});

// With primary keys dropped, two report rows share ID 5 and two regional persons share ID 7; both
// repeats must be named and nothing imported.
TEST_F(OldRegisterImportTest, DuplicateSourceKeysAreRefusedByName)
{
    dropPrimaryKey("TBLREGNARKOTPEOPLE");
    dropPrimaryKey("REGISTERSUBJECT");
    const QString before = registerState();
    addReport({5});
    addReport({5, "Петров", "123-456-789 64"});
    addScheme(10, 5, 100, 24);
    addRegionalPerson(7, "Сидоров", "134-567-890 11");
    addRegionalPerson(7, "Орлов", "145-678-901 22");
    addCategory(1, 7, "E11", QDate(2018, 1, 1));

    const QString failure = failureText();

    EXPECT_TRUE(failure.contains(QStringLiteral("Таблица TBLREGNARKOTPEOPLE, запись ID=5, столбец ID: ключ 5 повторяется")))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains(QStringLiteral("Таблица REGISTERSUBJECT, запись ID=7, столбец ID: ключ 7 повторяется")))
        << failure.toStdString();
    EXPECT_EQ(registerState(), before);
}

// Seven broken rows over three tables plus one good row, ID 7: each broken row is listed by table,
// key and column, the count is 7, and the good row is not taken either.
TEST_F(OldRegisterImportTest, EveryNonsenseRowIsListedAndNothingIsTaken)
{
    // That program kept some dates as text.
    onSource(QStringLiteral("alter table TBLREGNARKOTPEOPLE drop DATE_EDIT"));
    // Recreating DATE_EDIT as varchar(20) lets row 6 hold text that is not a date.
    onSource(QStringLiteral("alter table TBLREGNARKOTPEOPLE add DATE_EDIT varchar(20)"));
    const QString before = registerState();
    // Register code 99 does not exist.
    addReport({1, "Иванов", "112-233-445 95", "E11.9", "2", "99"});
    addReport({2, "Петров", "123-456-789 64"});
    // Medicine 999 is unknown to the register; scheme 11 below has a negative twelve-month
    // quantity.
    addScheme(10, 2, 999, 24);
    addScheme(11, 2, 100, -5);
    addReport({3});
    // DATE_E 2019-01-01 lies before the row's DATE_B 2020-01-10.
    onSource(QStringLiteral("update TBLREGNARKOTPEOPLE set DATE_E='2019-01-01' where ID=3"));
    addReport({4});
    // A birth date ten days ahead.
    onSource(QStringLiteral("update TBLREGNARKOTPEOPLE set DR=:DR where ID=4"), {{QStringLiteral("DR"), QDate::currentDate().addDays(10)}});
    // An SS of 20 characters, over the 14 allowed.
    addRegionalPerson(5, "Сидоров", "134-567-890 11 12345");
    addReport({6});
    onSource(QStringLiteral("update TBLREGNARKOTPEOPLE set DATE_EDIT='01.01.2020xyz' where ID=6"));
    addReport({7});  // a good row among them

    const QString failure = failureText();

    for (const char* line : {"Таблица TBLREGNARKOTPEOPLE, запись ID=1, столбец IDREPORT: нет регистра с кодом 99.",
                             "Таблица TBLREGNARKOTLS, запись ID=10, столбец REQTOVID: нет лекарства с кодом 999.",
                             "Таблица TBLREGNARKOTLS, запись ID=11, столбец KOLLSNEW: отрицательное количество",
                             "Таблица TBLREGNARKOTPEOPLE, запись ID=3, столбец DATE_E: дата окончания 01.01.2019 раньше даты начала 10.01.2020.",
                             "Таблица TBLREGNARKOTPEOPLE, запись ID=4, столбец DR: дата рождения",
                             "Таблица REGISTERSUBJECT, запись ID=5, столбец SS: значение «134-567-890 11 12345» длиннее 14 знаков.",
                             "Таблица TBLREGNARKOTPEOPLE, запись ID=6, столбец DATE_EDIT: значение «01.01.2020xyz» не является датой."})
        EXPECT_TRUE(failure.contains(QString::fromUtf8(line))) << line << "\n" << failure.toStdString();
    // The seven rows: reports 1, 3, 4 and 6, schemes 10 and 11, regional person 5.
    EXPECT_TRUE(failure.contains(QStringLiteral("нельзя загрузить (7)"))) << failure.toStdString();
    EXPECT_EQ(registerState(), before);
}

// Control characters 0x01 and 0x0B in surnames are refused with the code shown in upper-case hex.
TEST_F(OldRegisterImportTest, ControlCharactersAreRefusedNamingTheRow)
{
    const QString before = registerState();
    addReport({1, "Ива\x01нов"});
    addRegionalPerson(2, "Сидоров\x0b", "134-567-890 11");

    const QString failure = failureText();

    EXPECT_TRUE(failure.contains(QStringLiteral("Таблица TBLREGNARKOTPEOPLE, запись ID=1, столбец FAM: в тексте управляющий "
                                                "символ с кодом 0x01.")))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains(QStringLiteral("Таблица REGISTERSUBJECT, запись ID=2, столбец FAM: в тексте управляющий "
                                                "символ с кодом 0x0B.")))
        << failure.toStdString();
    EXPECT_EQ(registerState(), before);
}

// The first time the first import reports filling, its progress callback starts a second import of
// the same institution, for user u2 on the second connection. The second must fail telling who
// holds the data, and the first still completes with one patient.
TEST_F(OldRegisterImportTest, ASecondImportOfTheInstitutionIsToldWhoRunsTheFirst)
{
    addReport({1});
    m_source.database().transaction().commitRetaining();
    QString second;
    bool asked = false;
    OldRegisterImport first(m_db.database(), m_state);
    first.setProgress([&](const QString& text) {
        // asked keeps the nested import to a single run however often the callback fires.
        if (asked || !text.startsWith(QStringLiteral("Идёт заполнение")))
            return;
        asked = true;
        core::RunState other = m_state;
        other.userName = QStringLiteral("u2");
        try {
            OldRegisterImport(*m_reader, other).run(sourceParams());
        } catch (const std::exception& error) {
            second = beneficiaries::oldRegisterFailureText(error);
        }
    });
    first.run(sourceParams());

    // The leading sentences are separated by "\r\n".
    EXPECT_TRUE(second.startsWith(QStringLiteral("Не удалось выполнить загрузку.\r\nРегистр остался без изменений.\r\n"
                                                 "Данные учреждения сейчас заняты: их загружает или меняет ")))
        << second.toStdString();
    // The server's text follows on a line of its own.
    const qsizetype sentenceEnd = second.indexOf(QStringLiteral("когда он закончит."));
    ASSERT_GT(sentenceEnd, 0) << second.toStdString();
    // "когда он закончит." is 18 characters, so the character right after it must be the newline;
    // more than two characters beyond it show server text follows.
    EXPECT_EQ(second.mid(sentenceEnd + 18, 1), QStringLiteral("\n")) << second.toStdString();
    EXPECT_GT(second.size(), sentenceEnd + 20);
    EXPECT_EQ(count(QStringLiteral("WREG_PEOPLE"), QStringLiteral("LPU_ID='L1'")), 1);
}

// What the server says when a source or its rows fail, in Russian naming the table, the row and
// the column where there is one, with the server's own text on a line of its own.
struct ServerTextCase {
    const char* name;
    // May change the source params as well as the source rows.
    void (*prepare)(OldRegisterImportTest& test, db::Database::Params& source);
    // Expected somewhere in the failure text.
    const char* sentence;
    const char* technical;  // on a later line than the sentence; none for the program's own check
};

class OldRegisterServerTextTest : public OldRegisterImportTest, public ::testing::WithParamInterface<ServerTextCase> {
public:
    using OldRegisterImportTest::addReport;
    using OldRegisterImportTest::onSource;
};

// The sentence must appear; when a technical text is given, it must appear after the first newline
// that follows the sentence.
TEST_P(OldRegisterServerTextTest, IsARussianSentenceWithTheServersTextBelow)
{
    const QString before = registerState();
    db::Database::Params source = sourceParams();
    GetParam().prepare(*this, source);
    QString failure;
    try {
        // Commits what prepare wrote to the source before the import opens it.
        m_source.database().transaction().commitRetaining();
        OldRegisterImport(m_db.database(), m_state).run(source);
    } catch (const std::exception& error) {
        failure = beneficiaries::oldRegisterFailureText(error);
    }

    const QString sentence = QString::fromUtf8(GetParam().sentence);
    const qsizetype at = failure.indexOf(sentence);
    ASSERT_GE(at, 0) << failure.toStdString();
    if (GetParam().technical) {
        const qsizetype lineEnd = failure.indexOf(u'\n', at);
        ASSERT_GT(lineEnd, at) << failure.toStdString();
        EXPECT_GT(failure.indexOf(QString::fromUtf8(GetParam().technical), lineEnd), lineEnd) << failure.toStdString();
    }
    EXPECT_EQ(registerState(), before);
}

// FIN left null.
void nullInARequiredColumn(OldRegisterImportTest& test, db::Database::Params&)
{
    static_cast<OldRegisterServerTextTest&>(test).addReport({1, "Иванов", "112-233-445 95", "E11.9", nullptr});
}

// FIN "5" is a value the check refuses.
void valueACheckRefuses(OldRegisterImportTest& test, db::Database::Params&)
{
    static_cast<OldRegisterServerTextTest&>(test).addReport({1, "Иванов", "112-233-445 95", "E11.9", "5"});
}

// The source column is widened to 150 so a 120-character surname fits there; the refusal then
// comes with no server text.
void nameLongerThanTheColumn(OldRegisterImportTest& test, db::Database::Params&)
{
    auto& source = static_cast<OldRegisterServerTextTest&>(test);
    source.onSource(QStringLiteral("alter table TBLREGNARKOTPEOPLE alter FAM type varchar(150)"));
    static const QByteArray surname = QString(120, QChar(0x0416)).toUtf8();
    source.addReport({1, surname.constData()});
}

// A report row is added before SUBJECTCATL is dropped; the failure names the missing table.
void missingTable(OldRegisterImportTest& test, db::Database::Params&)
{
    auto& source = static_cast<OldRegisterServerTextTest&>(test);
    source.addReport({1});
    source.onSource(QStringLiteral("drop table SUBJECTCATL"));
}

// REQTOVID is dropped from the title table, yet the expected sentence names TBLREGNARKOTLS, with
// REQTOVID in the server's text.
void missingColumn(OldRegisterImportTest& test, db::Database::Params&)
{
    auto& source = static_cast<OldRegisterServerTextTest&>(test);
    source.addReport({1});
    source.onSource(QStringLiteral("alter table TBLREGTITLELS drop REQTOVID"));
}

// Appending ".absent" to the path names a file that does not exist.
void sourceThatCannotBeOpened(OldRegisterImportTest&, db::Database::Params& source)
{
    source.path += QStringLiteral(".absent");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OldRegisterServerTextTest,
    ::testing::Values(
        ServerTextCase{"NullInARequiredColumn", nullInARequiredColumn,
                       "Таблица TBLREGNARKOTPEOPLE, запись ID=1, столбец FIN: Не заполнено обязательное поле",
                       "validation error for column"},
        ServerTextCase{"CheckConstraint", valueACheckRefuses,
                       "Таблица TBLREGNARKOTPEOPLE, запись ID=1, столбец FIN: Введённые данные не удовлетворяют условию проверки.",
                       "CHECK constraint"},
        ServerTextCase{"NameLongerThanTheColumn", nameLongerThanTheColumn,
                       "Таблица TBLREGNARKOTPEOPLE, запись ID=1, столбец FAM: значение «ЖЖЖ", nullptr},
        ServerTextCase{"MissingTable", missingTable,
                       "Не удалось прочитать таблицу SUBJECTCATL базы данных \"Tolvarin\". В базе данных нет нужной таблицы.",
                       "SUBJECTCATL"},
        ServerTextCase{"MissingColumn", missingColumn,
                       "Не удалось прочитать таблицу TBLREGNARKOTLS базы данных \"Tolvarin\". В базе данных нет нужного поля.",
                       "REQTOVID"},
        ServerTextCase{"SourceThatCannotBeOpened", sourceThatCannotBeOpened,
                       "Не удалось открыть файл базы данных: файла нет по указанному пути или к нему нет доступа.",
                       "No such file or directory"}),
    testsupport::CaseName{});

// A source on a server that refuses the password given in the settings.
TEST_F(OldRegisterImportTest, WrongPasswordOfTheSourceIsARussianSentence)
{
    // Needs a server reached as server:path; skipped when PARVENOX_FB_SERVER is not set.
    const QString server = qEnvironmentVariable("PARVENOX_FB_SERVER");
    if (server.isEmpty())
        GTEST_SKIP() << "no Firebird server configured (PARVENOX_FB_SERVER)";
    const QString before = registerState();
    addReport({1});
    db::Database::Params source;
    source.path = server + QStringLiteral(":") + m_source.path();
    source.password = QStringLiteral("not-the-password");
    QString failure;
    try {
        m_source.database().transaction().commitRetaining();
        OldRegisterImport(m_db.database(), m_state).run(source);
    } catch (const std::exception& error) {
        failure = beneficiaries::oldRegisterFailureText(error);
    }
    // The trailing newline checks that the server's text starts a line of its own.
    EXPECT_TRUE(failure.contains(QStringLiteral("Неверное имя пользователя или пароль для подключения к базе данных.\n")))
        << failure.toStdString();
    EXPECT_EQ(registerState(), before);
}

// convert is applied to given, and shown() of the result is compared with expected.
struct ValueCase {
    const char* name;
    QVariant (*convert)(const QVariant&);
    QVariant given;
    QString expected;  // the value as text; "null" for none
};

// Renders a converted value as text: an invalid QVariant as "null", a db::Numeric through its own
// toString, a QDate in ISO form, anything else through QVariant::toString; "2,5" read as a number
// shows as "2.5".
QString shown(const QVariant& value)
{
    if (!value.isValid())
        return QStringLiteral("null");
    if (value.userType() == qMetaTypeId<db::Numeric>())
        return value.value<db::Numeric>().toString();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate);
    return value.toString();
}

class OldRegisterValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(OldRegisterValueTest, BecomesTheColumnsValue)
{
    EXPECT_EQ(shown(GetParam().convert(GetParam().given)), GetParam().expected);
}

using namespace beneficiaries::oldregister;
// Wraps text as a plain QVariant(const QVariant&) function for the case table.
QVariant textOf(const QVariant& value) { return text(value); }

// A timestamp keeps only its day, and blank or empty input becomes null.
INSTANTIATE_TEST_SUITE_P(
    Cases, OldRegisterValueTest,
    ::testing::Values(
        ValueCase{"DiagnosisWithItsName", diagnosisCode, QStringLiteral(" E11.9 - Диабет"), QStringLiteral("E11.9")},
        ValueCase{"DiagnosisWithoutBlanks", diagnosisCode, QStringLiteral("I10-Гипертония"), QStringLiteral("I10")},
        ValueCase{"DiagnosisAlone", diagnosisCode, QStringLiteral(" J45 "), QStringLiteral("J45")},
        ValueCase{"BlankTextIsNull", textOf, QStringLiteral("   "), QStringLiteral("null")},
        ValueCase{"RussianDateText", date, QStringLiteral("05.03.2020"), QStringLiteral("2020-03-05")},
        ValueCase{"IsoDateText", date, QStringLiteral("2020-03-05"), QStringLiteral("2020-03-05")},
        ValueCase{"TimestampGivesItsDay", date, QDateTime(QDate(2020, 3, 5), QTime(10, 30)), QStringLiteral("2020-03-05")},
        ValueCase{"NumberWithComma", number, QStringLiteral("2,5"), QStringLiteral("2.5")},
        ValueCase{"IntegerWithBlanks", integer, QStringLiteral(" 2024 "), QStringLiteral("2024")},
        ValueCase{"EmptyNumberIsNull", number, QStringLiteral(""), QStringLiteral("null")}),
    testsupport::CaseName{});

// Each value must make its conversion throw core::AppError whose message contains the value; a
// conversion that returns records a failure, and any other exception type fails the test.
TEST(OldRegisterValueRefusal, NamesTheValueThatIsNotADateOrANumber)
{
    using Conversion = QVariant (*)(const QVariant&);
    const std::pair<Conversion, const char*> cases[] = {
        {date, "31.02.2020"}, {date, "01.01.2020xyz"}, {integer, "2024 г."}, {number, "много"}};
    for (const auto& [convert, given] : cases) {
        try {
            convert(QString::fromUtf8(given));
            ADD_FAILURE() << given;
        } catch (const core::AppError& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(given))) << error.message().toStdString();
        }
    }
}

}  // namespace
