// The register's demand beside a request and in it: the "Регистр" and "Регистр изменений"
// figures of the lines view, the time the changes are counted from, and the fill of a request
// from the register, against the demo institution with a register of its own.

#include "core/AppError.h"
#include "register/SummaryReport.h"
#include "requests/RegisterFill.h"
#include "requests/RegisterReportDate.h"
#include "requests/RequestLines.h"
#include "requests/RequestRow.h"
#include "support/CaseName.h"
#include "support/QStringPrinter.h"
#include "RequestFixture.h"

#include <QHash>

#include <gtest/gtest.h>

using requestseed::addLine;
using requestseed::addRequest;
using requestseed::exec;

namespace {

// The fixture files kPerson under the demo institution and kOtherPerson under institution 0101002,
// so only kPerson's lines should reach the demo request's figures.
constexpr int kPerson = 900001;
constexpr int kOtherPerson = 900002;  // of another institution
// Medicines of the demo's federal list for 2027.
constexpr int kFirst = 1;
constexpr int kSecond = 4;
constexpr int kThird = 6;
constexpr int kWithoutLine = 8;  // in the register, but the request has no line for it
// A day of 2027 after which every scheme line below is saved.
const QDateTime kLaterChange(QDate(2027, 3, 1), QTime(12, 0));

// One WREG_LS row as addScheme writes it; the defaults describe a kFirst scheme started in 2025,
// in force, not deleted and changed at kLaterChange, and each case overrides only the fields it
// names with designated initializers, which must follow the declaration order.
struct SchemeLine {
    int medicine = kFirst;
    QDate started = QDate(2025, 3, 1);
    const char* topical = "+";
    // An invalid date is written as a null DATE_E.
    QDate ended{};
    const char* del = "-";
    double untilYearEnd = 3;  // KOLHALFYEAR
    double twelveMonths = 12;  // KOLLSNEW
    double lastYear = 2;       // KOLLAST
    QDateTime changed = kLaterChange;
    int person = kPerson;
};

class RegisterDemandFixture : public RequestFixture {
protected:
    // Every test runs as the administrator on an emptied WREG_LS, so the register holds only the
    // lines the test adds, for two people added here.
    RegisterDemandFixture()
    {
        logIn("admin", "a");
        db::Database& db = database();
        // The demo's register is replaced by the lines each test writes.
        exec(db, QStringLiteral("delete from WREG_LS"));
        addPerson(kPerson, requestseed::kDemoLpu);
        addPerson(kOtherPerson, QStringLiteral("0101002"));
    }

    void addPerson(int idp, const QString& lpu)
    {
        // The person's IDP is reused as the SS text, so the two people differ there too; both get
        // LTYPE 1, the type of every request and scheme line in these tests.
        exec(database(),
             QStringLiteral("insert into WREG_PEOPLE (IDP, FAM, IM, OT, W, DR, SS, LPU_ID, LTYPE, USERID) values "
                            "(:IDP, 'ПРОБНЫЙ', 'ИВАН', 'ИВАНОВИЧ', 'М', '1960-01-01', :SS, :LPU, 1, 'admin')"),
             {{QStringLiteral("IDP"), idp}, {QStringLiteral("SS"), QString::number(idp)}, {QStringLiteral("LPU"), lpu}});
    }

    void addScheme(const SchemeLine& line)
    {
        // The next IDL is one above the largest stored, 1 on the emptied table, so lines are
        // numbered in the order the test adds them.
        const int id = static_cast<int>(count(QStringLiteral("select coalesce(max(IDL), 0) + 1 from WREG_LS")));
        exec(database(),
             QStringLiteral("insert into WREG_LS (IDL, IDP, IDLS, IDREG, LTYPE, DATEADDEDIT, DATE_E, TOPICAL, DEL, "
                            "KOLHALFYEAR, KOLLSNEW, KOLLAST, TS, USERID) values (:IDL, :IDP, :IDLS, 7, 1, :STARTED, "
                            ":ENDED, :TOPICAL, :DEL, :HALF, :NEW, :LAST, :TS, 'admin')"),
             {{QStringLiteral("IDL"), id}, {QStringLiteral("IDP"), line.person}, {QStringLiteral("IDLS"), line.medicine},
              {QStringLiteral("STARTED"), line.started},
              {QStringLiteral("ENDED"), line.ended.isValid() ? QVariant(line.ended) : QVariant()},
              {QStringLiteral("TOPICAL"), QString::fromLatin1(line.topical)},
              {QStringLiteral("DEL"), QString::fromLatin1(line.del)}, {QStringLiteral("HALF"), line.untilYearEnd},
              {QStringLiteral("NEW"), line.twelveMonths}, {QStringLiteral("LAST"), line.lastYear},
              {QStringLiteral("TS"), line.changed}});
    }

    requests::RequestRow request(qint64 id)
    {
        // The request is read from REQUEST on each call, so a request added afterwards is seen by
        // later figures.
        db::Statement statement(database(), QStringLiteral(
            "select ID, NAME, DATE_REQ, DATE_VER, LTYPE, COMMON, TS_SEND, DEPCHANGED, ACCEPTDATE, REJECTDATE, LPU, USERID "
            "from REQUEST where ID = :ID"));
        statement.setInt(QStringLiteral("ID"), id);
        return requests::RequestRow::from(statement.open(), 0);
    }

    // The figures of the lines view by medicine.
    requests::LinesState linesState(qint64 id)
    {
        // A fresh RequestLines for the demo institution loads the request with an empty second
        // argument; only the state is kept, whose demand and change figures are read by medicine
        // under SUMKOL.
        requests::RequestLines lines(database(), requestseed::kDemoLpu);
        const requests::RequestRow row = request(id);
        return lines.load(&row, {}).state;
    }

    QVariant quantity(qint64 requestId, int medicine)
    {
        return requestseed::scalar(database(), QStringLiteral("select KO from REQUEST_LS where REQUESTID=:R and REQID=:M"),
                                   {{QStringLiteral("R"), requestId}, {QStringLiteral("M"), medicine}});
    }

    // A department request of the actual federal period with lines of three medicines, one of them
    // with a reason.
    qint64 addDepartmentRequest(const requestseed::Request& values = {.id = 10, .ltype = 1})
    {
        // The lines are kFirst with 4 packs and reason 2, kSecond with 1 and kThird with 9; the
        // fill tests check these values back.
        const qint64 id = addRequest(database(), values);
        addLine(database(), id, kFirst, 4, 2);
        addLine(database(), id, kSecond, 1);
        addLine(database(), id, kThird, 9);
        return id;
    }

    // What the Department approved for the same period in an earlier version.
    void addEarlierApproval(int medicine, double packs)
    {
        // Request 20 is created only on the first call, with version 2026-11-01, the common mark
        // and a Department change time; later calls only add lines to it.
        if (count(QStringLiteral("select count(*) from REQUEST where ID = 20")) == 0)
            addRequest(database(), {.id = 20, .name = QStringLiteral("Утверждённая"), .dateVer = QDate(2026, 11, 1),
                                    .ltype = 1, .user = QStringLiteral("admin"), .common = QStringLiteral("+"),
                                    .depChanged = QDateTime(QDate(2026, 11, 20), QTime(9, 0))});
        addLine(database(), 20, medicine, packs);
    }
};

// --- The change contribution of one line, case by case -------------------------------------

struct ChangeCase {
    const char* name;
    SchemeLine line;
    QVariant expected;  // null: the medicine shows no figure
};

class RegisterChangesTest : public RegisterDemandFixture, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(RegisterChangesTest, OneChangedLineAddsWhatItsCaseSays)
{
    const ChangeCase& c = GetParam();
    addDepartmentRequest();
    addScheme(c.line);
    const requests::LinesState state = linesState(10);
    // Every case keeps the default medicine, so only kFirst's changes figure is read.
    const QVariant shown = state.registerChanges.value(kFirst, QStringLiteral("SUMKOL"));
    // A null expectation means the medicine shows no figure at all, which differs from a zero.
    if (c.expected.isNull())
        EXPECT_TRUE(shown.isNull()) << shown.toString().toStdString();
    else
        EXPECT_DOUBLE_EQ(shown.toDouble(), c.expected.toDouble());
}

// With the defaults KOLHALFYEAR 3, KOLLSNEW 12 and KOLLAST 2 the expectations are +3 for a 2027
// start, +12 for an earlier one, KOLLAST less the year's quantity when closed in 2027 (2 − 3 = −1,
// 2 − 12 = −10), KOLLAST alone for a later start (2), −2 once deleted after its end, and −3 when
// deleted.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegisterChangesTest,
    ::testing::Values(
        ChangeCase{"InForceStartedInTheYear", {.started = QDate(2027, 2, 1)}, 3.0},
        ChangeCase{"InForceStartedBefore", {}, 12.0},
        ChangeCase{"EndingOnTheLastDayIsInForce", {.topical = "-", .ended = QDate(2027, 12, 31)}, 12.0},
        ChangeCase{"ClosedInTheYearStartedInIt", {.started = QDate(2027, 2, 1), .topical = "-", .ended = QDate(2027, 6, 30)}, -1.0},
        ChangeCase{"ClosedInTheYearStartedBefore", {.topical = "-", .ended = QDate(2027, 6, 30)}, -10.0},
        ChangeCase{"ClosedInTheYearStartedAfter", {.started = QDate(2028, 1, 1), .topical = "-", .ended = QDate(2027, 6, 30)}, 2.0},
        ChangeCase{"DeletedAfterItsEndInTheYear", {.topical = "-", .ended = QDate(2027, 6, 30), .del = "+"}, -2.0},
        ChangeCase{"DeletedStartedInTheYear", {.started = QDate(2027, 2, 1), .del = "+"}, -3.0},
        ChangeCase{"ClosedInAnEarlierYearCountsNothing", {.topical = "-", .ended = QDate(2026, 6, 30)}, QVariant()},
        ChangeCase{"ChangedBeforeTheChangeTimeIsLeftOut", {.changed = QDateTime(QDate(2026, 12, 31), QTime(23, 0))}, QVariant()},
        ChangeCase{"AnotherInstitutionsPersonIsLeftOut", {.person = kOtherPerson}, QVariant()}),
    testsupport::CaseName());

// --- The change time ---------------------------------------------------------------------------

struct ChangeTimeCase {
    const char* name;
    QDateTime lastApprovedSending;
    QDateTime expected;
};

// registerChangeTime is checked as a plain function of a request row and a sending time, with no
// database.
class RegisterChangeTimeTest : public ::testing::TestWithParam<ChangeTimeCase> {};

TEST_P(RegisterChangeTimeTest, CountsFromTheLastApprovedSendingButNotAfterTheVersion)
{
    requests::RequestRow request;
    request.dateReq = QDate(2027, 1, 1);
    request.dateVer = QDate(2026, 12, 1);
    // The cases expect the last approved sending, or the period start 2027-01-01 00:00 when there
    // is none, but a sending after the version date 2026-12-01 gives 2026-12-01 00:00 instead.
    EXPECT_EQ(requests::registerChangeTime(request, GetParam().lastApprovedSending), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RegisterChangeTimeTest,
    ::testing::Values(
        ChangeTimeCase{"NothingApprovedIsThePeriodStart", {}, QDateTime(QDate(2027, 1, 1), QTime(0, 0))},
        ChangeTimeCase{"SendingBeforeTheVersion", QDateTime(QDate(2026, 10, 5), QTime(8, 30)),
                       QDateTime(QDate(2026, 10, 5), QTime(8, 30))},
        ChangeTimeCase{"SendingAfterTheVersionIsTheVersion", QDateTime(QDate(2026, 12, 20), QTime(8, 30)),
                       QDateTime(QDate(2026, 12, 1), QTime(0, 0))}),
    testsupport::CaseName());

// --- The two columns against the summary register -----------------------------------------------

using RegisterColumnsTest = RegisterDemandFixture;

TEST_F(RegisterColumnsTest, ChangesCountFromTheLastApprovedSendingOfTheSource)
{
    // Both schemes were changed in autumn 2026, before the change time while no approved summary
    // exists, so kFirst has no changes figure yet.
    addDepartmentRequest();
    addScheme({.changed = QDateTime(QDate(2026, 10, 1), QTime(9, 0))});
    addScheme({.started = QDate(2026, 11, 1), .changed = QDateTime(QDate(2026, 11, 1), QTime(9, 0))});
    EXPECT_TRUE(linesState(10).registerChanges.value(kFirst, QStringLiteral("SUMKOL")).isNull());

    // A summary sent on 15 October and approved: the changes since then count.
    addRequest(database(), {.id = 30, .dateVer = QDate(2026, 10, 1), .ltype = 1, .user = QStringLiteral("admin"),
                            .common = QStringLiteral("+"), .tsSend = QDateTime(QDate(2026, 10, 15), QTime(10, 0)),
                            .depChanged = QDateTime(QDate(2026, 10, 25), QTime(10, 0))});
    // Summary 30 was sent on 2026-10-15 and approved, which moves the change time back to that
    // sending; the first scheme, changed on 2026-10-01, stays out, and the second, started in
    // 2026, adds its KOLLSNEW of 12.
    const requests::LinesState state = linesState(10);
    EXPECT_EQ(state.registerChangeTime, QDateTime(QDate(2026, 10, 15), QTime(10, 0)));
    EXPECT_DOUBLE_EQ(state.registerChanges.value(kFirst, QStringLiteral("SUMKOL")).toDouble(), 12.0);
}

TEST_F(RegisterColumnsTest, RegisterColumnsEqualTheSummaryRegistersFigures)
{
    addDepartmentRequest();
    addScheme({.medicine = kFirst});                                  // 12 for twelve months
    addScheme({.medicine = kFirst, .started = QDate(2027, 2, 1)});    // 3 up to the year's end
    addScheme({.medicine = kSecond, .twelveMonths = 7.5});
    addScheme({.medicine = kSecond, .del = "+"});                     // deleted: no demand
    // The demand column should hold 12 + 3 = 15 for kFirst and 7.5 for kSecond, since the deleted
    // line adds nothing, and the summary report must agree.
    const requests::LinesState state = linesState(10);

    // The comparative demand at the end of the request's year counts the same lines.
    beneficiaries::SummaryReportInput input;
    input.kind = beneficiaries::SummaryKind::ComparativeDemand;
    input.ltype = 1;
    input.institutionId = requestseed::kDemoLpu;
    // The report is taken one day before the year's end of 2027, and its rows are reduced to
    // SUMREG by IDLS.
    input.reportTime = QDateTime(QDate(2027, 12, 30), QTime(0, 0));
    const db::Dataset report = beneficiaries::openSummaryReport(database(), input);
    QHash<qint64, double> demand;
    for (int row = 0; row < report.rowCount(); ++row)
        demand[report.value(row, QStringLiteral("IDLS")).toLongLong()] = report.value(row, QStringLiteral("SUMREG")).toDouble();
    // Only kFirst and kSecond have demand: kSecond's deleted line adds no row and kThird has no
    // scheme.
    ASSERT_EQ(demand.size(), 2);
    for (int medicine : {kFirst, kSecond})
        EXPECT_DOUBLE_EQ(state.registerDemand.value(medicine, QStringLiteral("SUMKOL")).toDouble(), demand.value(medicine))
            << medicine;
    EXPECT_DOUBLE_EQ(demand.value(kFirst), 15.0);

    // The lines the summary register lists as changed since the change time are the ones the
    // changes column adds up.
    input.kind = beneficiaries::SummaryKind::ChangedLines;
    input.medicineId = kFirst;
    input.reportTime = state.registerChangeTime;
    const db::Dataset changed = beneficiaries::openSummaryReport(database(), input);
    // Each listed line adds KOLHALFYEAR when it started in 2027 and KOLLSNEW otherwise, the split
    // the change cases use: here 12 + 3 = 15.
    double listed = 0;
    for (int row = 0; row < changed.rowCount(); ++row)
        listed += changed.value(row, QStringLiteral("DATEADDEDIT")).toDate().year() == 2027
            ? changed.value(row, QStringLiteral("KOLHALFYEAR")).toDouble()
            : changed.value(row, QStringLiteral("KOLLSNEW")).toDouble();
    // Both kFirst lines were changed at kLaterChange, after the change time, so both are listed.
    EXPECT_EQ(changed.rowCount(), 2);
    EXPECT_DOUBLE_EQ(state.registerChanges.value(kFirst, QStringLiteral("SUMKOL")).toDouble(), listed);
}

// --- The fill -------------------------------------------------------------------------------------

using RegisterFillTest = RegisterDemandFixture;

TEST_F(RegisterFillTest, WritesTheDemandLessEarlierApprovalsAndKeepsTheReasons)
{
    const qint64 id = addDepartmentRequest();
    addScheme({.medicine = kFirst});  // 12 packs in 2027
    addScheme({.medicine = kWithoutLine});
    addEarlierApproval(kFirst, 5);
    addEarlierApproval(kSecond, 5);  // approved, but gone from the register
    // The Yes is queued before confirm asks its question.
    m_prompts.answer(core::PromptButton::Yes);

    requests::RegisterFill fill(context());
    const requests::RequestRow row = request(id);
    ASSERT_TRUE(fill.confirm(row));
    EXPECT_EQ(m_prompts.last().text,
              QStringLiteral("Заполнить текущую заявку по данным регистра?\r\nТекущие данные будут удалены."));
    EXPECT_EQ(m_prompts.last().title, QStringLiteral("Запрос"));
    // confirm only asks; write then replaces the quantities, so a fill needs both calls.
    fill.write(row);

    // Each quantity is the register demand less the earlier approval: kFirst 12 − 5 = 7, kSecond 0
    // − 5 = −5, kThird 0 − 0 = 0.
    EXPECT_DOUBLE_EQ(quantity(id, kFirst).toDouble(), 7.0);
    EXPECT_DOUBLE_EQ(quantity(id, kSecond).toDouble(), -5.0);
    EXPECT_DOUBLE_EQ(quantity(id, kThird).toDouble(), 0.0);
    // kWithoutLine has register demand, yet no line is added for it: the request keeps its three
    // lines.
    EXPECT_EQ(count(QStringLiteral("select count(*) from REQUEST_LS where REQUESTID=:R"), {{QStringLiteral("R"), id}}), 3);
    // The reason 2 written with kFirst's line survives the fill.
    EXPECT_EQ(count(QStringLiteral("select REASON from REQUEST_LS where REQUESTID=:R and REQID=:M"),
                    {{QStringLiteral("R"), id}, {QStringLiteral("M"), kFirst}}),
              2);
    // OBJID is compared as text, so the request id is bound as a string.
    EXPECT_EQ(count(QStringLiteral("select count(*) from JOURNAL where OBJ='REQUEST' and OBJID=:R and OPER='E' and "
                                   "USERID='admin' and DESCR='Заявка заполнена по данным регистра'"),
                    {{QStringLiteral("R"), QString::number(id)}}),
              1);
}

TEST_F(RegisterFillTest, DecliningTheQuestionChangesNothing)
{
    const qint64 id = addDepartmentRequest();
    addScheme({});
    // Answering No to the fill's question makes confirm return false and leaves the 4 packs.
    m_prompts.answer(core::PromptButton::No);
    EXPECT_FALSE(requests::RegisterFill(context()).confirm(request(id)));
    EXPECT_DOUBLE_EQ(quantity(id, kFirst).toDouble(), 4.0);
}

TEST_F(RegisterFillTest, SentRequestIsFilledOnlyWhenTheUserInsists)
{
    const qint64 id = addDepartmentRequest({.id = 10, .ltype = 1, .tsSend = QDateTime(QDate(2026, 12, 5), QTime(10, 0))});
    addScheme({});
    m_prompts.answer(core::PromptButton::No);
    // With TS_SEND set, confirm first asks whether to change a sent request, and No there ends it.
    EXPECT_FALSE(requests::RegisterFill(context()).confirm(request(id)));
    EXPECT_EQ(m_prompts.last().text,
              QStringLiteral("Эта заявка уже была отправлена в Департамент. Вы уверены, что хотите ее изменить?"));
    EXPECT_EQ(m_prompts.entries().size(), 1);  // the fill's own question is not asked
    EXPECT_DOUBLE_EQ(quantity(id, kFirst).toDouble(), 4.0);
}

TEST_F(RegisterFillTest, ApprovedRequestIsRefused)
{
    const qint64 id = addDepartmentRequest({.id = 10, .ltype = 1, .depChanged = QDateTime(QDate(2026, 12, 5), QTime(10, 0))});
    addScheme({});
    // With DEPCHANGED set, confirm throws before asking anything, and the quantities stay.
    EXPECT_THROW(requests::RegisterFill(context()).confirm(request(id)), core::AppError);
    EXPECT_TRUE(m_prompts.entries().isEmpty());
    EXPECT_DOUBLE_EQ(quantity(id, kFirst).toDouble(), 4.0);
}

TEST_F(RegisterFillTest, FailureOnTheWayLeavesTheOldQuantities)
{
    const qint64 id = addDepartmentRequest();
    addScheme({.medicine = kFirst});
    addScheme({.medicine = kThird, .twelveMonths = 6});
    // The database refuses the quantity of the third medicine, after the others were written.
    exec(database(), QStringLiteral("create exception E_REFUSED 'refused'"));
    exec(database(), QStringLiteral(
        "create trigger TR_REFUSE_THIRD for REQUEST_LS active before update position 10 as begin "
        "if (new.REQID = 6 and new.KO <> 0) then exception E_REFUSED; end"));
    // The journal is counted first to show that the failed fill adds no entry.
    const qint64 journal = count(QStringLiteral("select count(*) from JOURNAL"));

    try {
        requests::RegisterFill(context()).write(request(id));
        ADD_FAILURE() << "the refused quantity went through";
    } catch (const std::exception& error) {
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QStringLiteral("refused"))) << error.what();
    }
    // All three old quantities 4, 1 and 9 remain, although kFirst and kSecond were written before
    // the refusal, so the whole write is undone together.
    EXPECT_DOUBLE_EQ(quantity(id, kFirst).toDouble(), 4.0);
    EXPECT_DOUBLE_EQ(quantity(id, kSecond).toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(quantity(id, kThird).toDouble(), 9.0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from JOURNAL")), journal);
}

}  // namespace
