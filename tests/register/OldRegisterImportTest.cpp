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
    int id;
    const char* surname = "Иванов";
    const char* snils = "112-233-445 95";
    const char* mkb = "E11.9";
    const char* fin = "2";
    const char* report = "3";
    const char* ogrn = "1";
};

class OldRegisterImportTest : public ::testing::Test {
protected:
    OldRegisterImportTest() : m_source(testsupport::TestDatabase::Kind::Empty)
    {
        registerseed::seedSmallRegister(m_db.database());
        admin::createOldRegisterTables(m_source.database());
        m_state.userName = QStringLiteral("u1");
        m_state.institutionId = registerseed::kInstitution;
        m_reader = m_db.openSecondConnection();
    }

    db::Database::Params sourceParams() const
    {
        db::Database::Params params;
        params.path = m_source.path();
        return params;
    }

    OldRegisterCounts runImport()
    {
        m_source.database().transaction().commitRetaining();
        OldRegisterImport import(m_db.database(), m_state);
        return import.run(sourceParams());
    }

    void addReport(const ReportRow& row)
    {
        exec(m_source.database(),
             QStringLiteral("insert into TBLREGNARKOTPEOPLE (ID, OGRNLPU, FAM, IM, OT, DR, POL, SS, ADRESS, FIN, IDREPORT, "
                            "DATE_B, MKB, DSYEAR, PLACEOFRESIDENCE, FULLYEAR) values (:ID, :OGRN, :FAM, ' Пётр ', 'Ильич', "
                            "'1950-02-03', 'М', :SS, 'ул. Мира, 2', :FIN, :REP, '2020-01-10', :MKB, '2019-12-01', 'Да', ' 2024 ')"),
             {{QStringLiteral("ID"), row.id}, {QStringLiteral("OGRN"), QString::fromUtf8(row.ogrn)},
              {QStringLiteral("FAM"), QString::fromUtf8(row.surname)}, {QStringLiteral("SS"), QString::fromUtf8(row.snils)},
              {QStringLiteral("FIN"), QString::fromUtf8(row.fin)}, {QStringLiteral("REP"), QString::fromUtf8(row.report)},
              {QStringLiteral("MKB"), QString::fromUtf8(row.mkb)}});
    }

    void addScheme(int id, int person, const QVariant& medicine, const QVariant& twelveMonths)
    {
        exec(m_source.database(),
             QStringLiteral("insert into TBLREGNARKOTLS (ID, OGRNLPU, IDPEOPLE, IDLS, IDREPORT, FIN, DATEADDEDIT, TOPICAL, "
                            "KOLMONTH, KOLHALFYEAR, KOLLSNEW, EDIZM, YEARNEW) values (:ID, '1', :P, :ID, 3, 2, "
                            "'2020-03-01 10:30:00', 'ДА', 2, 20, :KOLLSNEW, ' уп. ', 2021)"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("P"), person}, {QStringLiteral("KOLLSNEW"), twelveMonths}});
        exec(m_source.database(), QStringLiteral("insert into TBLREGTITLELS (IDLS, NAMELS, REQTOVID) values (:ID, 'Метформин', :R)"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("R"), medicine}});
    }

    void addRegionalPerson(int id, const char* surname, const char* snils)
    {
        exec(m_source.database(),
             QStringLiteral("insert into REGISTERSUBJECT (ID, OGRN_LPU, FAM, IM, OT, DR, SS, ADRES, DATE_B) values "
                            "(:ID, '1', :FAM, 'Пётр', 'Ильич', '1950-02-03', :SS, 'ул. Мира, 2', '2018-05-01')"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("FAM"), QString::fromUtf8(surname)},
              {QStringLiteral("SS"), QString::fromUtf8(snils)}});
    }

    void addCategory(int id, int person, const char* diagnosis, const QDate& begin, const QVariant& end = {})
    {
        exec(m_source.database(),
             QStringLiteral("insert into SUBJECTCATL (ID, IDPEOPLE, OGRN_LPU, C_CATL, DSKOD, DATE_BN, DATE_EN) values "
                            "(:ID, :P, '1', '203', :DS, :DB, :DE)"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("P"), person}, {QStringLiteral("DS"), QString::fromUtf8(diagnosis)},
              {QStringLiteral("DB"), begin}, {QStringLiteral("DE"), end}});
    }

    QVariant readBack(const QString& sql) { return registerseed::scalar(*m_reader, sql); }
    qint64 count(const QString& table, const QString& where = QStringLiteral("1=1"))
    {
        return readBack(QStringLiteral("select count(*) from %1 where %2").arg(table, where)).toLongLong();
    }
    // Every register row of every institution, as one text to compare before and after.
    QString registerState()
    {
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
    std::unique_ptr<db::Database> m_reader;
};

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
    EXPECT_EQ(readBack(QStringLiteral("select list(distinct IDREG || '/' || LTYPE || '/' || PLACEOFRESIDENCE || '/' || FULLYEAR) "
                                      "from WREG_PEOPLEREG where IDP=(select IDP from WREG_PEOPLE where LPU_ID='L1')"))
                  .toString(),
              QStringLiteral("3/2/+  /2024"));
}

TEST_F(OldRegisterImportTest, DiagnosisWithItsNameIsStoredAsTheCode)
{
    addReport({1, "Иванов", "112-233-445 95", "E11.9 - Диабет"});
    runImport();
    EXPECT_EQ(readBack(QStringLiteral("select MKB from WREG_PEOPLEREG where USERID='u1' and IDREG=3")).toString(),
              QStringLiteral("E11.9"));
}

TEST_F(OldRegisterImportTest, SchemeWithoutTwelveMonthQuantityTakesTheHalfYearOne)
{
    addReport({1});
    addScheme(10, 1, 100, QVariant());
    addScheme(11, 1, 101, 24);
    addScheme(12, 99, 101, 24);  // a person the older register does not list
    const OldRegisterCounts counts = runImport();

    EXPECT_EQ(counts.schemes, 2);
    EXPECT_EQ(counts.skipped, 1);
    EXPECT_EQ(readBack(QStringLiteral("select list(IDLS || ':' || cast(KOLLSNEW as integer) || ':' || TOPICAL || ':' || "
                                      "DATEADDEDIT || ':' || EDIZM, ',') from (select * from WREG_LS where USERID='u1' "
                                      "and IDPREG is null order by IDLS)"))
                  .toString(),
              QStringLiteral("100:20:+  :2020-03-01:уп.,101:24:+  :2020-03-01:уп."));
}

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
    EXPECT_EQ(count(QStringLiteral("WREG_PEOPLE"), QStringLiteral("LPU_ID='L1'")), 3);
    // The keys go on from the largest, so only the texts of the rows are compared.
    EXPECT_EQ(registerState().section(u';', 0, 3), afterFirst.section(u';', 0, 3));
}

TEST_F(OldRegisterImportTest, OtherInstitutionsKeepTheirRegister)
{
    addReport({1});
    addReport({2, "Орлов", "145-678-901 22", "I10", "2", "3", "2"});  // the second institution's row
    runImport();

    EXPECT_EQ(readBack(QStringLiteral("select list(FAM) from WREG_PEOPLE where LPU_ID='L2'")).toString(), QStringLiteral("ВОЛКОВ"));
    EXPECT_EQ(count(QStringLiteral("WREG_PEOPLECATL"), QStringLiteral("IDP=7")), 1);
    EXPECT_EQ(count(QStringLiteral("WREG_PEOPLE"), QStringLiteral("LPU_ID='L1'")), 1);
    EXPECT_EQ(count(QStringLiteral("WREG_PEOPLE"), QStringLiteral("FAM='ОРЛОВ'")), 0);
}

TEST_F(OldRegisterImportTest, MissingSourceLeavesTheRegisterAsItWas)
{
    const QString before = registerState();
    OldRegisterImport import(m_db.database(), m_state);
    db::Database::Params missing;
    missing.path = QDir(m_source.folder()).filePath(QStringLiteral("absent.fdb"));
    EXPECT_ANY_THROW(import.run(missing));
    EXPECT_EQ(registerState(), before);
}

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

struct ValueCase {
    const char* name;
    QVariant (*convert)(const QVariant&);
    QVariant given;
    QString expected;  // the value as text; "null" for none
};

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
QVariant textOf(const QVariant& value) { return text(value); }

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

TEST(OldRegisterValueRefusal, NamesTheValueThatIsNotADateOrANumber)
{
    using Conversion = QVariant (*)(const QVariant&);
    const std::pair<Conversion, const char*> cases[] = {{date, "31.02.2020"}, {integer, "2024 г."}, {number, "много"}};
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
