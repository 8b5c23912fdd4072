/*
 * Checks openSummaryReport kind by kind against tables each test seeds itself: institutions and
 * users, scheme lines, the allowed list with its versions, summary requests, presences and disease
 * groups. The annual rule sets what a scheme line adds to the report year: the KOLHALFYEAR amount
 * when it started in that year, KOLLSNEW when it started earlier, and KOLLAST when it closed after
 * the report date but before the year's end. Deleted lines and other institutions' lines add
 * nothing. The comparative demand joins that rule with the latest list version and the approved
 * requests. Group and diagnosis counts follow the code lists of S_MKBGR and warn about parts they
 * cannot read.
 */
#include "register/SummaryReport.h"

#include "core/AppError.h"
#include "db/Dataset.h"
#include "db/Statement.h"
#include "requests/RegisterDemandQuery.h"
#include "support/CaseName.h"
#include "support/QStringPrinter.h"
#include "support/RegisterSeed.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

using beneficiaries::SummaryKind;
using beneficiaries::SummaryReportInput;
using registerseed::exec;

// The report year of every case; the report date lies early in it, so that lines ending later
// in the year are still in force on that date.
constexpr int kYear = 2024;
// 1 March 2024. A line closed on 30 June is still in force on it, while one closed on 1 February
// is not.
const QDate kReportDate(kYear, 3, 1);

// A scheme line with amounts that tell the rule's branches apart.
constexpr double kHalfYear = 6;
// Bound to KOLLSNEW, the amount for a line that started before the report year.
constexpr double kTwelveMonths = 12;
// Bound to KOLLAST, the amount for a line closed later in the report year.
constexpr double kRemainder = 3;
// The price in both current-version list rows. The older version's price is 99, so taking the
// wrong version shows in every cost.
constexpr double kPrice = 10.5;

// One WREG_LS row. A null end leaves DATE_E empty. The defaults give a live ('-' in DEL) line
// saved by u1.
struct Line {
    int idl;
    int idp;
    int medicine;
    QDate start;
    QVariant end;  // QDate or none
    const char* topical;
    const char* del = "-";
    const char* user = "u1";
};

// Register 7 and LTYPE 1 are fixed. LTYPE 1 matches inputOf's ltype and the list rows, so lines
// only differ in what the cases vary. The three amounts always go in as 6, 12 and 3.
void addLine(db::Database& database, const Line& line)
{
    exec(database,
         QStringLiteral("insert into WREG_LS (IDL, IDP, IDLS, IDREG, LTYPE, DATEADDEDIT, DATE_E, TOPICAL, KOLDAY, KOLMONTH, "
                        "KOLHALFYEAR, KOLLSNEW, KOLLAST, USERID, DEL) values (:IDL, :IDP, :LS, 7, 1, :B, :E, :T, 1, 1, "
                        ":H, :N, :L, :U, :D)"),
         {{QStringLiteral("IDL"), line.idl}, {QStringLiteral("IDP"), line.idp}, {QStringLiteral("LS"), line.medicine},
          {QStringLiteral("B"), line.start}, {QStringLiteral("E"), line.end},
          {QStringLiteral("T"), QString::fromLatin1(line.topical)}, {QStringLiteral("H"), kHalfYear},
          {QStringLiteral("N"), kTwelveMonths}, {QStringLiteral("L"), kRemainder},
          {QStringLiteral("U"), QString::fromLatin1(line.user)}, {QStringLiteral("D"), QString::fromLatin1(line.del)}});
}

// A medicine with an international name of its own, priced in the allowed list of the year. The
// list has two period starts that share the latest version, so a join that matched both would
// count the medicine twice.
void addListedMedicine(db::Database& database, int id)
{
    // The MN<id> code also serves as the INN filter value, as in MN601 below.
    const QString code = QStringLiteral("MN%1").arg(id);
    exec(database, QStringLiteral("insert into SP_MNN (C_MNN, NAME_MNN) values (:C, :N)"),
         {{QStringLiteral("C"), code}, {QStringLiteral("N"), QStringLiteral("МНН %1").arg(id)}});
    exec(database, QStringLiteral("insert into SP_REQ (ID, NAME, C_MNN) values (:ID, :N, :C)"),
         {{QStringLiteral("ID"), id}, {QStringLiteral("N"), QStringLiteral("Препарат %1").arg(id)}, {QStringLiteral("C"), code}});
    // Two period starts, 1 January and 1 July, share the version of 10 January. Together they make
    // the latest list.
    for (const QDate& start : {QDate(kYear, 1, 1), QDate(kYear, 7, 1)})
        exec(database,
             QStringLiteral("insert into REQLIST (DATE_REQ, DATE_VER, LTYPE, REQID, CENA) values (:DR, :DV, 1, :ID, :P)"),
             {{QStringLiteral("DR"), start}, {QStringLiteral("DV"), QDate(kYear, 1, 10)}, {QStringLiteral("ID"), id},
              {QStringLiteral("P"), kPrice}});
    // An older version of the same period, which the report must not take.
    exec(database, QStringLiteral("insert into REQLIST (DATE_REQ, DATE_VER, LTYPE, REQID, CENA) values (:DR, :DV, 1, :ID, 99)"),
         {{QStringLiteral("DR"), QDate(kYear, 1, 1)}, {QStringLiteral("DV"), QDate(kYear - 1, 12, 1)},
          {QStringLiteral("ID"), id}});
}

// Two institutions. Departments 10 and 20 both belong to L1, with user u1 in 10 and u2 in 20. The
// "AnotherInstitution" case needs person 3 to be outside L1.
void seedInstitutions(db::Database& database)
{
    exec(database, QStringLiteral("insert into SP_REQLPU (ID, C_OGRN, NAME) values ('L1', '1', 'Первая больница')"));
    exec(database, QStringLiteral("insert into SP_REQLPU (ID, C_OGRN, NAME) values ('L2', '2', 'Вторая больница')"));
    exec(database, QStringLiteral("insert into SP_PODR (ID, NAME, LPU) values (10, 'Терапия', 'L1')"));
    exec(database, QStringLiteral("insert into SP_PODR (ID, NAME, LPU) values (20, 'Хирургия', 'L1')"));
    exec(database, QStringLiteral("insert into SP_USER (NAME, PASSW, PODRID, FROLE, WREG) values ('u1', 'p', 10, 'a', '+')"));
    exec(database, QStringLiteral("insert into SP_USER (NAME, PASSW, PODRID, FROLE, WREG) values ('u2', 'p', 20, 'b', '+')"));
    registerseed::addPerson(database, {1, "ИВАНОВ", 1, "u1"});
    registerseed::addPerson(database, {2, "ПЕТРОВ", 1, "u2"});
    registerseed::addPerson(database, {3, "ВОЛКОВ", 1, "u1", 0, "L2"});
}

// A report on LTYPE 1 for L1 at noon on the report date. All other filters stay at the defaults of
// SummaryReportInput.
SummaryReportInput inputOf(SummaryKind kind)
{
    SummaryReportInput input;
    input.kind = kind;
    input.ltype = 1;
    input.reportTime = QDateTime(kReportDate, QTime(12, 0));
    input.institutionId = QStringLiteral("L1");
    return input;
}

// The value of `field` in the row whose `keyField` is `key`; 0 when no row has it.
double valueFor(const db::Dataset& rows, const QString& keyField, const QVariant& key, const QString& field)
{
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.value(row, keyField).toString() == key.toString())
            return rows.value(row, field).toDouble();
    }
    return 0;
}

// Same search as valueFor but returns the row index, or -1 when no row has the key.
int rowOf(const db::Dataset& rows, const QString& keyField, const QVariant& key)
{
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.value(row, keyField).toString() == key.toString())
            return row;
    }
    return -1;
}

// ------------------------------------------------------------------------------ the annual rule

struct RuleCase {
    const char* name;
    QDate start;
    QVariant end;
    const char* topical;
    const char* del;
    int idp;
    double packages;  // what the line contributes to the report year
};

// Each case puts one line, IDL 1, of medicine 500 into a database that also holds the two-period
// list of that medicine.
class AnnualRuleTest : public ::testing::TestWithParam<RuleCase> {
protected:
    void SetUp() override
    {
        db::Database& database = m_db.database();
        seedInstitutions(database);
        const RuleCase& c = GetParam();
        addListedMedicine(database, kMedicine);
        addLine(database, {1, c.idp, kMedicine, c.start, c.end, c.topical, c.del});
        database.transaction().commitRetaining();
    }

    static constexpr int kMedicine = 500;
    testsupport::TestDatabase m_db;
};

TEST_P(AnnualRuleTest, ComparativeDemandCountsTheLineByTheRule)
{
    const db::Dataset rows = beneficiaries::openSummaryReport(m_db.database(), inputOf(SummaryKind::ComparativeDemand));
    // At most one row: two period starts of one version must not list medicine 500 twice.
    EXPECT_LE(rows.rowCount(), 1);  // one list version: the medicine is never listed twice
    // SUMREG is the line's packages. CENAREG is packages times 10.5, so a price taken from the
    // older version gives 99 per package instead.
    EXPECT_DOUBLE_EQ(valueFor(rows, QStringLiteral("IDLS"), kMedicine, QStringLiteral("SUMREG")), GetParam().packages);
    EXPECT_DOUBLE_EQ(valueFor(rows, QStringLiteral("IDLS"), kMedicine, QStringLiteral("CENAREG")),
                     GetParam().packages * kPrice);
}

TEST_P(AnnualRuleTest, InternationalNameReportCostsTheLineByTheRule)
{
    // The INN report is keyed by name, "МНН 500" here, and its SUMCENA must cost the same packages
    // at 10.5.
    const db::Dataset rows = beneficiaries::openSummaryReport(m_db.database(), inputOf(SummaryKind::InternationalNames));
    EXPECT_DOUBLE_EQ(valueFor(rows, QStringLiteral("NAME_MNN"), QStringLiteral("МНН %1").arg(kMedicine),
                              QStringLiteral("SUMCENA")),
                     GetParam().packages * kPrice);
}

// Cases with 2024 starts get 6 packages and earlier starts get 12. A line closed on 30 June gets
// 3. Lines closed on 31 December count as open lines do. Deleted lines and person 3's line get 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnnualRuleTest,
    ::testing::Values(
        RuleCase{"StartedInTheYearAndActual", QDate(kYear, 1, 15), {}, "+", "-", 1, kHalfYear},
        RuleCase{"StartedTheYearBeforeAndActual", QDate(kYear - 1, 5, 1), {}, "+", "-", 1, kTwelveMonths},
        RuleCase{"ClosedLaterInTheYear", QDate(kYear - 1, 5, 1), QDate(kYear, 6, 30), "-", "-", 1, kRemainder},
        RuleCase{"ClosedOnTheLastDayAndStartedInTheYear", QDate(kYear, 2, 1), QDate(kYear, 12, 31), "-", "-", 1, kHalfYear},
        RuleCase{"ClosedOnTheLastDayAndStartedBefore", QDate(kYear - 1, 2, 1), QDate(kYear, 12, 31), "-", "-", 1,
                 kTwelveMonths},
        RuleCase{"DeletedLine", QDate(kYear - 1, 5, 1), {}, "+", "+", 1, 0},
        RuleCase{"AnotherInstitution", QDate(kYear - 1, 5, 1), {}, "+", "-", 3, 0}),
    testsupport::CaseName());

// -------------------------------------------------------------------- the comparative demand

class SummaryReportTest : public ::testing::Test {
protected:
    // Seeds only the institutions. Each test adds its own list, lines and requests and commits
    // before opening.
    void SetUp() override { seedInstitutions(m_db.database()); }

    void commit() { m_db.database().transaction().commitRetaining(); }

    // A common ('+') request of L1 for the report year, on version 10 January, changed on 1
    // February, with one line of KO packages of the medicine.
    void addSummaryRequest(int id, int medicine, double quantity)
    {
        exec(m_db.database(),
             QStringLiteral("insert into REQUEST (ID, NAME, DATE_REQ, DATE_VER, LTYPE, USERID, COMMON, LPU, DEPCHANGED) "
                            "values (:ID, 'Сводная', :DR, :DV, 1, 'u1', '+', 'L1', :DC)"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("DR"), QDate(kYear, 1, 1)},
              {QStringLiteral("DV"), QDate(kYear, 1, 10)}, {QStringLiteral("DC"), QDateTime(QDate(kYear, 2, 1), QTime(9, 0))}});
        exec(m_db.database(), QStringLiteral("insert into REQUEST_LS (REQUESTID, REQID, KO) values (:R, :M, :K)"),
             {{QStringLiteral("R"), id}, {QStringLiteral("M"), medicine}, {QStringLiteral("K"), quantity}});
    }

    db::Dataset open(const SummaryReportInput& input) { return beneficiaries::openSummaryReport(m_db.database(), input); }

    testsupport::TestDatabase m_db;
};

// Medicine 600 is in both the register and the list, 601 is only requested, 602 is only listed,
// and 700 is in the register but not in the list. Exactly 600, 601 and 700 come back.
TEST_F(SummaryReportTest, ComparativeDemandShowsUnlistedMedicinesUnpricedAndApprovedOnlyMedicines)
{
    db::Database& database = m_db.database();
    addListedMedicine(database, 600);  // in the register and the list
    addListedMedicine(database, 601);  // only approved
    addListedMedicine(database, 602);  // listed, neither taken nor requested
    exec(database, QStringLiteral("insert into SP_REQ (ID, NAME) values (700, 'Вне перечня')"));
    addLine(database, {1, 1, 600, QDate(kYear - 1, 1, 1), {}, "+"});
    addLine(database, {2, 1, 700, QDate(kYear - 1, 1, 1), {}, "+"});
    addSummaryRequest(1, 601, 5);
    commit();

    const db::Dataset rows = open(inputOf(SummaryKind::ComparativeDemand));

    ASSERT_EQ(rows.rowCount(), 3);
    const int outside = rowOf(rows, QStringLiteral("IDLS"), 700);
    ASSERT_GE(outside, 0);
    // The unlisted medicine is flagged '0' and priced 0, but its 12 register packages still count.
    EXPECT_EQ(rows.value(outside, QStringLiteral("INREQLIST")).toString(), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(rows.value(outside, QStringLiteral("CENA")).toDouble(), 0);
    EXPECT_DOUBLE_EQ(rows.value(outside, QStringLiteral("SUMREG")).toDouble(), kTwelveMonths);
    const int approved = rowOf(rows, QStringLiteral("IDLS"), 601);
    ASSERT_GE(approved, 0);
    EXPECT_EQ(rows.value(approved, QStringLiteral("INREQLIST")).toString(), QStringLiteral("1"));
    // The requested-only medicine has no register packages. Its 5 requested packages cost 5 × 10.5
    // = 52.5.
    EXPECT_DOUBLE_EQ(rows.value(approved, QStringLiteral("SUMREG")).toDouble(), 0);
    EXPECT_DOUBLE_EQ(rows.value(approved, QStringLiteral("SUMREQ")).toDouble(), 5);
    EXPECT_DOUBLE_EQ(rows.value(approved, QStringLiteral("CENAREQ")).toDouble(), 5 * kPrice);
    // A listed medicine that is neither in the register nor requested gives no row.
    EXPECT_EQ(rowOf(rows, QStringLiteral("IDLS"), 602), -1);
}

// Two period starts of the year share the latest version: the allowed list is both lists
// together. A medicine only in the earlier list is priced and counted in "Сумма по регистру"; one
// in both is listed once, at the later period's price.
TEST_F(SummaryReportTest, ComparativeDemandTakesEveryListOfTheLatestVersion)
{
    db::Database& database = m_db.database();
    // Adds a row of the 10 January version for the given period start, medicine and price.
    const auto list = [&database](const QDate& start, int medicine, double price) {
        exec(database, QStringLiteral("insert into REQLIST (DATE_REQ, DATE_VER, LTYPE, REQID, CENA) values (:DR, :DV, 1, :ID, :P)"),
             {{QStringLiteral("DR"), start}, {QStringLiteral("DV"), QDate(kYear, 1, 10)}, {QStringLiteral("ID"), medicine},
              {QStringLiteral("P"), price}});
    };
    for (const int medicine : {610, 611, 612, 613})
        exec(database, QStringLiteral("insert into SP_REQ (ID, NAME) values (:ID, :N)"),
             {{QStringLiteral("ID"), medicine}, {QStringLiteral("N"), QStringLiteral("Препарат %1").arg(medicine)}});
    list(QDate(kYear, 1, 1), 610, 10);  // only in the earlier list
    list(QDate(kYear, 7, 1), 611, 20);  // only in the later list
    list(QDate(kYear, 1, 1), 612, 30);  // in both, repriced
    list(QDate(kYear, 7, 1), 612, 40);
    list(QDate(kYear, 1, 1), 613, 50);  // only in the earlier list, not taken but requested
    addLine(database, {1, 1, 610, QDate(kYear - 1, 1, 1), {}, "+"});
    addLine(database, {2, 1, 611, QDate(kYear - 1, 1, 1), {}, "+"});
    addLine(database, {3, 1, 612, QDate(kYear - 1, 1, 1), {}, "+"});
    addSummaryRequest(1, 613, 2);
    commit();

    const db::Dataset rows = open(inputOf(SummaryKind::ComparativeDemand));

    // Four rows, one per medicine. 612 appears once although it is in both periods.
    ASSERT_EQ(rows.rowCount(), 4);
    const struct {
        int medicine;
        double price;
        double registerSum;
    } expected[] = {{610, 10, 10 * kTwelveMonths}, {611, 20, 20 * kTwelveMonths}, {612, 40, 40 * kTwelveMonths}, {613, 50, 0}};
    for (const auto& e : expected) {
        const int row = rowOf(rows, QStringLiteral("IDLS"), e.medicine);
        ASSERT_GE(row, 0) << e.medicine;
        EXPECT_EQ(rows.value(row, QStringLiteral("INREQLIST")).toString(), QStringLiteral("1")) << e.medicine;
        EXPECT_DOUBLE_EQ(rows.value(row, QStringLiteral("CENA")).toDouble(), e.price) << e.medicine;
        EXPECT_DOUBLE_EQ(rows.value(row, QStringLiteral("CENAREG")).toDouble(), e.registerSum) << e.medicine;
    }
    EXPECT_DOUBLE_EQ(valueFor(rows, QStringLiteral("IDLS"), 613, QStringLiteral("CENAREQ")), 2 * 50.0);
}

// Department 20 holds user u2, so only person 2's line, saved by u2, stays. It gives 12 packages.
// With departmentId 0 both lines count, 24.
TEST_F(SummaryReportTest, DepartmentKeepsOnlyRowsItsUsersSaved)
{
    db::Database& database = m_db.database();
    addListedMedicine(database, 600);
    addLine(database, {1, 1, 600, QDate(kYear - 1, 1, 1), {}, "+", "-", "u1"});
    addLine(database, {2, 2, 600, QDate(kYear - 1, 1, 1), {}, "+", "-", "u2"});
    commit();

    SummaryReportInput input = inputOf(SummaryKind::Schemes);
    input.departmentId = 20;
    const db::Dataset schemes = open(input);
    ASSERT_EQ(schemes.rowCount(), 1);
    EXPECT_EQ(schemes.value(0, QStringLiteral("FAM")).toString(), QStringLiteral("ПЕТРОВ"));

    input.kind = SummaryKind::ComparativeDemand;
    EXPECT_DOUBLE_EQ(valueFor(open(input), QStringLiteral("IDLS"), 600, QStringLiteral("SUMREG")), kTwelveMonths);
    input.departmentId = 0;
    EXPECT_DOUBLE_EQ(valueFor(open(input), QStringLiteral("IDLS"), 600, QStringLiteral("SUMREG")), 2 * kTwelveMonths);
}

// The INN filter MN601 drops medicine 600 but keeps 601 and its list flag.
TEST_F(SummaryReportTest, FiltersNarrowTheComparativeDemandWithoutLosingTheListedMedicines)
{
    db::Database& database = m_db.database();
    addListedMedicine(database, 600);
    addListedMedicine(database, 601);
    addLine(database, {1, 1, 600, QDate(kYear - 1, 1, 1), {}, "+"});
    addLine(database, {2, 1, 601, QDate(kYear - 1, 1, 1), {}, "+"});
    commit();

    SummaryReportInput input = inputOf(SummaryKind::ComparativeDemand);
    input.innCode = QStringLiteral("MN601");
    const db::Dataset rows = open(input);
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(rows.value(0, QStringLiteral("IDLS")).toInt(), 601);
    EXPECT_EQ(rows.value(0, QStringLiteral("INREQLIST")).toString(), QStringLiteral("1"));
}

// The requests window's register column sums the same rule over every live line of the year;
// the comparative demand keeps only the lines in force on the report date. Where no line ended
// before that date they agree; a line closed earlier in the year counts only in the column.
TEST_F(SummaryReportTest, ComparativeDemandAgreesWithTheRequestsRegisterColumnSaveForLinesEndedBeforeTheDate)
{
    db::Database& database = m_db.database();
    addListedMedicine(database, 600);
    addLine(database, {1, 1, 600, QDate(kYear, 1, 15), {}, "+"});
    addLine(database, {2, 1, 600, QDate(kYear - 1, 5, 1), {}, "+"});
    addLine(database, {3, 2, 600, QDate(kYear - 1, 5, 1), QDate(kYear, 6, 30), "-"});
    commit();
    // Runs the requests window's statement for the whole of 2024 for L1 and LTYPE 1, and reads
    // SUMKOL of medicine 600.
    const auto registerColumn = [&database] {
        db::Statement statement(database, requests::registerDemandSql());
        statement.bind({{QStringLiteral("YEAR"), kYear}, {QStringLiteral("LASTDATE"), QDate(kYear, 12, 31)},
                        {QStringLiteral("LPU"), QStringLiteral("L1")}, {QStringLiteral("LTYPE"), 1}});
        return valueFor(statement.open(), QStringLiteral("REQID"), 600, QStringLiteral("SUMKOL"));
    };
    const auto comparative = [this] {
        return valueFor(open(inputOf(SummaryKind::ComparativeDemand)), QStringLiteral("IDLS"), 600, QStringLiteral("SUMREG"));
    };
    EXPECT_DOUBLE_EQ(comparative(), kHalfYear + kTwelveMonths + kRemainder);
    EXPECT_DOUBLE_EQ(registerColumn(), comparative());

    addLine(database, {4, 2, 600, QDate(kYear - 1, 5, 1), QDate(kYear, 2, 1), "-"});
    commit();
    EXPECT_DOUBLE_EQ(registerColumn() - comparative(), kRemainder);
}

// ------------------------------------------------------------------ counts by disease group

class DiseaseCountsTest : public SummaryReportTest {
protected:
    // Three presences with diagnoses E11.9, I10 and J45, and two category records in category 010.
    // The second record's diagnosis is set to J45, so only the first, E11, fits the diabetes
    // codes.
    void SetUp() override
    {
        SummaryReportTest::SetUp();
        db::Database& database = m_db.database();
        registerseed::addPerson(database, {4, "СИДОРОВ", 1, "u1"});
        registerseed::addPresence(database, 1, 1, 3, 1, "E11.9");
        registerseed::addPresence(database, 2, 2, 3, 1, "I10");
        registerseed::addPresence(database, 3, 4, 3, 1, "J45");
        registerseed::addCategory(database, 1, 1, "010", 1);  // diagnosis E11
        registerseed::addCategory(database, 2, 2, "010", 1);
        exec(database, QStringLiteral("update WREG_PEOPLECATL set DSKOD='J45' where IDPC=2"));
        exec(database, QStringLiteral("insert into S_KATL (C_KATL, NAME_KATL, LTYPE) values ('010', 'Инвалиды войны', 1)"));
        commit();
    }

    void addGroups()
    {
        // The first group holds the E10-E14 range and the single code I10. The second holds J45.
        exec(m_db.database(), QStringLiteral("insert into S_MKBGR (ID, NAME, CODES, V) values (1, 'Диабет и давление', "
                                             "'E10-E14, I10', '1')"));
        exec(m_db.database(), QStringLiteral("insert into S_MKBGR (ID, NAME, CODES, V) values (2, 'Астма', 'J45', '1')"));
        commit();
    }
};

// E11.9 and I10 both fall in the first group, giving 2, and J45 in "Астма", giving 1. The
// diagnosis report keeps one row per diagnosis and names its group.
TEST_F(DiseaseCountsTest, GroupsCountPersonsByTheFirstGroupHoldingTheDiagnosis)
{
    addGroups();
    const db::Dataset groups = open(inputOf(SummaryKind::GroupCounts));
    ASSERT_EQ(groups.rowCount(), 2);
    EXPECT_DOUBLE_EQ(valueFor(groups, QStringLiteral("MKBGROUP"), QStringLiteral("Диабет и давление"),
                              QStringLiteral("IDPREGCOUNT")),
                     2);
    EXPECT_DOUBLE_EQ(valueFor(groups, QStringLiteral("MKBGROUP"), QStringLiteral("Астма"), QStringLiteral("IDPREGCOUNT")), 1);

    const db::Dataset diagnoses = open(inputOf(SummaryKind::DiagnosisCounts));
    ASSERT_EQ(diagnoses.rowCount(), 3);
    const int e11 = rowOf(diagnoses, QStringLiteral("MKB"), QStringLiteral("E11.9"));
    ASSERT_GE(e11, 0);
    EXPECT_EQ(diagnoses.value(e11, QStringLiteral("MKBGROUP")).toString(), QStringLiteral("Диабет и давление"));
}

// With no groups defined, all three presences fall in one group shown as "—".
TEST_F(DiseaseCountsTest, WithoutGroupsEveryRecordFallsInOneGroup)
{
    const db::Dataset groups = open(inputOf(SummaryKind::GroupCounts));
    ASSERT_EQ(groups.rowCount(), 1);
    EXPECT_EQ(groups.value(0, QStringLiteral("MKBGROUP")).toString(), QStringLiteral("—"));
    EXPECT_EQ(groups.value(0, QStringLiteral("IDPREGCOUNT")).toInt(), 3);
    EXPECT_EQ(open(inputOf(SummaryKind::DiagnosisCounts)).rowCount(), 3);
}

// The code filter keeps the one category record with E11. J45 is outside E10-E14 and I10. The
// group count keeps the two presences with E11.9 and I10.
TEST_F(DiseaseCountsTest, GroupFilterKeepsCategoriesAndRecordsOfItsCodes)
{
    SummaryReportInput input = inputOf(SummaryKind::CategoryCounts);
    input.diagnosisCodes = QStringLiteral("E10-E14, I10");
    const db::Dataset categories = open(input);
    ASSERT_EQ(categories.rowCount(), 1);
    EXPECT_EQ(categories.value(0, QStringLiteral("IDPCCOUNT")).toInt(), 1);

    input.kind = SummaryKind::GroupCounts;
    const db::Dataset groups = open(input);
    ASSERT_EQ(groups.rowCount(), 1);
    EXPECT_EQ(groups.value(0, QStringLiteral("IDPREGCOUNT")).toInt(), 2);
}

// A group's code list written in another form: prefixes of any length, lower case, a trailing
// comma. What cannot be read is left out with a warning naming the group; the other groups are
// counted as ever, and nothing of the list reaches the statement's text.
struct GroupCodesCase {
    const char* name;
    const char* codes;
    int persons;  // of the seed's E11.9, I10 and J45 (the last always in "Астма")
    bool warned;
};

class GroupCodesTest : public DiseaseCountsTest, public ::testing::WithParamInterface<GroupCodesCase> {};

// The code list is bound as a parameter when inserted. "Астма" must still count its J45 person,
// and the diagnosis report must still list at least the three diagnoses, whatever the first group
// holds.
TEST_P(GroupCodesTest, CountsTheReadableCodesAndNamesTheGroupOtherwise)
{
    const GroupCodesCase& c = GetParam();
    exec(m_db.database(), QStringLiteral("insert into S_MKBGR (ID, NAME, CODES, V) values (1, 'Своя', :C, '1')"),
         {{QStringLiteral("C"), QString::fromUtf8(c.codes)}});
    exec(m_db.database(), QStringLiteral("insert into S_MKBGR (ID, NAME, CODES, V) values (2, 'Астма', 'J45', '1')"));
    commit();
    const SummaryReportInput input = inputOf(SummaryKind::GroupCounts);
    const db::Dataset groups = open(input);
    EXPECT_DOUBLE_EQ(valueFor(groups, QStringLiteral("MKBGROUP"), QStringLiteral("Своя"), QStringLiteral("IDPREGCOUNT")),
                     c.persons);
    EXPECT_DOUBLE_EQ(valueFor(groups, QStringLiteral("MKBGROUP"), QStringLiteral("Астма"), QStringLiteral("IDPREGCOUNT")), 1);
    EXPECT_GE(open(inputOf(SummaryKind::DiagnosisCounts)).rowCount(), 3);

    // A warning is expected only when the list has an unreadable part. It names the group in
    // quotes.
    const QStringList warnings =
        beneficiaries::summaryCodeWarnings(m_db.database(), input, beneficiaries::diseaseGroups(m_db.database()));
    ASSERT_EQ(warnings.size(), c.warned ? 1 : 0);
    if (c.warned)
        EXPECT_TRUE(warnings.first().contains(QStringLiteral("\"Своя\""))) << warnings.first().toStdString();
    // The same group chosen as a filter is named too, for every kind that takes the filter.
    SummaryReportInput filtered = inputOf(SummaryKind::Presences);
    filtered.diagnosisCodes = QString::fromUtf8(c.codes);
    EXPECT_EQ(beneficiaries::summaryCodeWarnings(m_db.database(), filtered, {}).size(), c.warned ? 1 : 0);
    EXPECT_EQ(open(filtered).rowCount(), c.persons);
}

INSTANTIATE_TEST_SUITE_P(Cases, GroupCodesTest, ::testing::Values(
    GroupCodesCase{"ChapterLetterOfNoDiagnosis", "C", 0, false},
    GroupCodesCase{"ShortPrefix", "E1", 1, false},
    GroupCodesCase{"LowerCase", "e11", 1, false},
    GroupCodesCase{"TrailingComma", "E11,", 1, false},
    GroupCodesCase{"TwoChapters", "e, i", 2, false},
    GroupCodesCase{"UnreadableItemLeftOut", "E1', I10", 1, true},
    GroupCodesCase{"QuotedTextNeverWidens", "E10' or '1'='1", 0, true},
    GroupCodesCase{"NothingReadable", "10-14,-", 0, true}),
    testsupport::CaseName());

// Opens kinds numbered -2 to 7 with every filter set at once, for medicine 600 in department 10.
// Each only has to open without an exception.
TEST_F(SummaryReportTest, EveryKindOpensOnTheServer)
{
    addListedMedicine(m_db.database(), 600);
    addLine(m_db.database(), {1, 1, 600, QDate(kYear - 1, 1, 1), {}, "+"});
    commit();
    for (int number = -2; number <= 7; ++number) {
        SummaryReportInput input = inputOf(static_cast<SummaryKind>(number));
        input.medicineId = 600;
        input.departmentId = 10;
        input.registerId = 7;
        input.categoryCode = QStringLiteral("010");
        input.diagnosisCodes = QStringLiteral("E11");
        input.actualSchemesOnly = true;
        input.expensiveOnly = true;
        input.innCode = QStringLiteral("MN600");
        input.filterMedicineId = 600;
        EXPECT_NO_THROW(open(input)) << "kind " << number;
    }
}

}  // namespace
