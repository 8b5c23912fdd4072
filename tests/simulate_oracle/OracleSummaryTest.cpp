// The oracle's summary check: a summary request holds the sums of its period's department
// requests over the allowed medicines; a wrong or missing line is found, while a summary that
// department lines changed after is only out of date, one filled from the register holds the
// register's demand and a loaded copy of the approved request the Department's quantities.

#include "Oracle.h"
#include "support/CaseName.h"
#include "support/TestDatabase.h"

#include "core/Journal.h"
#include "db/Statement.h"

#include <QThread>

#include <gtest/gtest.h>

namespace {

struct SummaryCase {
    const char* name;
    const char* summaryLines;  // "REQID=KO;..." as the summary holds them
    bool departmentChangedAfter;
    bool filledFromRegister;  // the summary then holds the register's demand instead
    bool approvedCopy;        // a loaded copy of the approved request: the Department's quantities
    bool violation;
};

class OracleSummaryTest : public ::testing::TestWithParam<SummaryCase> {};

void exec(db::Database& database, const QString& sql)
{
    db::Statement(database, sql).execute();
}

void addRequest(db::Database& database, int id, const char* common)
{
    db::Statement(database, QStringLiteral("insert into REQUEST(ID, NAME, DATE_REQ, DATE_VER, LTYPE, USERID, COMMON, LPU) "
                                           "values(:ID, 'Заявка', '2027-01-01', '2026-12-01', 2, 'vrach', :COMMON, '0101001')"))
        .bind({{QStringLiteral("ID"), id}, {QStringLiteral("COMMON"), QString::fromLatin1(common)}})
        .execute();
}

void addLine(db::Database& database, int request, int medicine, const QVariant& quantity)
{
    db::Statement(database, QStringLiteral("insert into REQUEST_LS(REQUESTID, REQID, KO) values(:R, :M, :KO)"))
        .bind({{QStringLiteral("R"), request}, {QStringLiteral("M"), medicine}, {QStringLiteral("KO"), quantity}})
        .execute();
}

TEST_P(OracleSummaryTest, SummaryIsTheSumOfItsDepartments)
{
    testsupport::TestDatabase database(testsupport::TestDatabase::Kind::FromSchema);
    db::Database& db = database.database();
    // Medicines 1 and 2 are allowed in the version; 3 is not and stays out of the summary.
    for (const int medicine : {1, 2})
        db::Statement(db, QStringLiteral("insert into REQLIST(DATE_REQ, DATE_VER, LTYPE, REQID, CENA) "
                                         "values('2027-01-01', '2026-12-01', 2, :M, 10)"))
            .setInt(QStringLiteral("M"), medicine)
            .execute();
    addRequest(db, 1, "-");
    addRequest(db, 2, "-");
    addLine(db, 1, 1, 3);
    addLine(db, 2, 1, 4.5);
    addLine(db, 1, 2, QVariant());
    addLine(db, 2, 3, QVariant());
    db.transaction().commit();
    QThread::msleep(20);  // the summary's lines are written after the departments' (CHANGEDATE)

    addRequest(db, 3, "+");
    for (const QString& line : QString::fromLatin1(GetParam().summaryLines).split(u';', Qt::SkipEmptyParts)) {
        const QString quantity = line.section(u'=', 1);
        addLine(db, 3, line.section(u'=', 0, 0).toInt(), quantity == QLatin1String("null") ? QVariant() : QVariant(quantity.toDouble()));
    }
    if (GetParam().approvedCopy)
        exec(db, QStringLiteral("update REQUEST set DEPCHANGED=current_timestamp where ID=3"));
    if (GetParam().filledFromRegister)
        core::writeJournal(db, QStringLiteral("zavotd"), {QStringLiteral("E"), QStringLiteral("REQUEST"), QStringLiteral("3"),
                                                          QStringLiteral("Заявка заполнена по данным регистра"), std::nullopt});
    db.transaction().commit();
    if (GetParam().departmentChangedAfter) {
        QThread::msleep(20);
        exec(db, QStringLiteral("update REQUEST_LS set KO=5 where REQUESTID=1 and REQID=1"));
        db.transaction().commit();
    }

    simulate::Oracle oracle({database.path(), QStringLiteral("SYSDBA"), QString(), QString(), QString()});
    QStringList found;
    for (const simulate::Violation& violation : oracle.checkDay(0, QDate(2027, 1, 15), {})) {
        EXPECT_NE(violation.invariant, 0) << violation.text.toStdString();
        if (violation.invariant == 4)
            found << violation.text;
    }
    EXPECT_EQ(found.size(), GetParam().violation ? 1 : 0) << found.join(u'\n').toStdString();
}

const SummaryCase kSummaries[] = {
    {"SumsAndNullQuantity", "1=7.5;2=null", false, false, false, false},
    {"WrongSum", "1=7;2=null", false, false, false, true},
    {"MissingMedicine", "1=7.5", false, false, false, true},
    {"MedicineOutsideTheList", "1=7.5;2=null;3=null", false, false, false, true},
    {"DepartmentsChangedSince", "1=7.5;2=null", true, false, false, false},
    {"FilledFromTheRegister", "1=40;2=12", false, true, false, false},
    {"ApprovedCopy", "1=5;2=12", false, false, true, false},
};

INSTANTIATE_TEST_SUITE_P(Summaries, OracleSummaryTest, ::testing::ValuesIn(kSummaries), testsupport::CaseName{});

}  // namespace
