/*
 * Tests how the update carries the Department's decisions on sent requests into the database. The
 * decisions covered are rejections, acceptances, approvals with their copies, visas, a damaged
 * answer and the approved requests of an earlier period. Each test uploads a summary with
 * sendSummary, which also stores one department request, so two REQUEST rows share the actual
 * period and version. It then records a decision with decide at one of the fixed moments, runs
 * update() once or twice, and checks REQUEST, REQUEST_LS, REQFILES, JOURNAL and REQ. A second run
 * with the same decision must not record it again.
 */
#include "ExchangeFixture.h"

#include "requests/RequestNames.h"
#include "text/Codepage.h"

#include <QJsonObject>

namespace {

using RequestStateTest = ExchangeFixture;

// The moments passed to decide with --at and expected back unchanged in REQUEST, REQFILES and
// JOURNAL.
const QDateTime kAccepted(QDate(2026, 12, 10), QTime(10, 0, 0));
const QDateTime kApproved(QDate(2026, 12, 20), QTime(11, 30, 0));
const QDateTime kRejected(QDate(2026, 12, 25), QTime(9, 15, 0));

QString at(const QDateTime& moment)
{
    // The form that decide's --at takes, e.g. 2026-12-10T10:00:00 for kAccepted.
    return moment.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss"));
}

TEST_F(RequestStateTest, ARejectionIsRecordedOnceWithItsReasonAndTime)
{
    const qint64 summary = sendSummary({{1, QStringLiteral("10")}, {4, QStringLiteral("2.5")}});
    decide(QStringLiteral("reject"), {QStringLiteral("--text"), QStringLiteral("Нет обоснования по строке 4"), QStringLiteral("--at"), at(kRejected)});
    // Two runs with the same rejection must still leave one record and one journal entry.
    ASSERT_TRUE(update());
    ASSERT_TRUE(update());
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(u'|').toStdString();

    const db::Dataset states = rows(QStringLiteral("select REJECTDATE, ACCEPTDATE, DEPCHANGED from REQUEST where DATE_REQ=:DR and DATE_VER=:DV"),
                                    {{QStringLiteral("DR"), actualPeriod()}, {QStringLiteral("DV"), actualVersion()}});
    // Both requests of the version, the summary and the department request, get the rejection
    // time. Their acceptance and approval times stay null.
    ASSERT_EQ(states.rowCount(), 2);
    for (int row = 0; row < states.rowCount(); ++row) {
        EXPECT_EQ(states.value(row, 0).toDateTime(), kRejected);
        EXPECT_TRUE(states.value(row, 1).isNull());
        EXPECT_TRUE(states.value(row, 2).isNull());
    }
    const db::Dataset records = rows(QStringLiteral("select TEXT, CHANGEDATE, LTYPE, LPU_ID from REQFILES where REJECT='+'"));
    ASSERT_EQ(records.rowCount(), 1);
    // The reason is stored as bytes in REQFILES.TEXT and read back through text::decode.
    EXPECT_EQ(text::decode(records.value(0, 0).toByteArray()), QStringLiteral("Нет обоснования по строке 4"));
    EXPECT_EQ(records.value(0, 1).toDateTime(), kRejected);
    EXPECT_EQ(journalCount(QStringLiteral("R"), summary), 1);
    EXPECT_EQ(scalar(QStringLiteral("select TS from JOURNAL where OPER='R'")).toDateTime(), kRejected);
    EXPECT_EQ(scalar(QStringLiteral("select DESCR from JOURNAL where OPER='R'")).toString(), QStringLiteral("Заявка отклонена"));
}

TEST_F(RequestStateTest, AnApprovedRequestRejectedLaterLosesItsCopyAndItsTimes)
{
    const qint64 summary = sendSummary({{1, QStringLiteral("10")}, {4, QStringLiteral("2.5")}});
    decide(QStringLiteral("accept"), {QStringLiteral("--at"), at(kAccepted)});
    decide(QStringLiteral("approve"), {QStringLiteral("--ko"), QStringLiteral("1=7"), QStringLiteral("--at"), at(kApproved)});
    ASSERT_TRUE(update());

    // ACCEPTDATE comes from the acceptance and DEPCHANGED from the approval, each with its own
    // moment.
    EXPECT_EQ(scalar(QStringLiteral("select ACCEPTDATE from REQUEST where ID=:ID"), {{QStringLiteral("ID"), summary}}).toDateTime(), kAccepted);
    EXPECT_EQ(scalar(QStringLiteral("select DEPCHANGED from REQUEST where ID=:ID"), {{QStringLiteral("ID"), summary}}).toDateTime(), kApproved);
    const QVector<qint64> copies = approvedCopies();
    ASSERT_EQ(copies.size(), 1);
    const db::Dataset copy = rows(QStringLiteral("select NAME, USERID, LPU, LTYPE from REQUEST where ID=:ID"), {{QStringLiteral("ID"), copies[0]}});
    // The copy's name is what defaultRequestName builds from the prefix, period and version. For
    // 2027-01-01 and 2026-12-01 that is "Утверждённая 01.12 2027 год".
    EXPECT_EQ(copy.value(0, 0).toString(),
              requests::defaultRequestName(module().settings(), QStringLiteral("Утверждённая "), actualPeriod(), actualVersion()));
    EXPECT_EQ(copy.value(0, 0).toString(), QStringLiteral("Утверждённая 01.12 2027 год"));
    EXPECT_EQ(copy.value(0, 1).toString(), QStringLiteral("admin"));
    EXPECT_EQ(scalar(QStringLiteral("select KO from REQUEST_LS where REQUESTID=:ID and REQID=1"), {{QStringLiteral("ID"), copies[0]}}).toString(),
              QStringLiteral("7.00"));
    EXPECT_EQ(scalar(QStringLiteral("select KO from REQUEST_LS where REQUESTID=:ID and REQID=4"), {{QStringLiteral("ID"), copies[0]}}).toString(),
              QStringLiteral("2.50"));
    EXPECT_EQ(journalCount(QStringLiteral("A"), summary), 1);
    EXPECT_EQ(journalCount(QStringLiteral("S"), summary), 1);
    EXPECT_EQ(scalar(QStringLiteral("select TS from JOURNAL where OPER='S'")).toDateTime(), kApproved);

    // A rejection after the approval removes the copy and its lines and clears the acceptance and
    // approval times on both requests.
    decide(QStringLiteral("reject"), {QStringLiteral("--text"), QStringLiteral("Пересмотр"), QStringLiteral("--at"), at(kRejected)});
    ASSERT_TRUE(update());
    EXPECT_TRUE(approvedCopies().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from REQUEST_LS where REQUESTID=:ID"), {{QStringLiteral("ID"), copies[0]}}).toInt(), 0);
    const db::Dataset states = rows(QStringLiteral("select REJECTDATE, ACCEPTDATE, DEPCHANGED from REQUEST where DATE_REQ=:DR and DATE_VER=:DV"),
                                    {{QStringLiteral("DR"), actualPeriod()}, {QStringLiteral("DV"), actualVersion()}});
    ASSERT_EQ(states.rowCount(), 2);
    for (int row = 0; row < states.rowCount(); ++row) {
        EXPECT_EQ(states.value(row, 0).toDateTime(), kRejected);
        EXPECT_TRUE(states.value(row, 1).isNull());
        EXPECT_TRUE(states.value(row, 2).isNull());
    }
}

TEST_F(RequestStateTest, ALaterApprovalReloadsTheCopyAndAnEqualOneDoesNot)
{
    const qint64 summary = sendSummary({{1, QStringLiteral("10")}, {4, QStringLiteral("3")}});
    decide(QStringLiteral("approve"), {QStringLiteral("--ko"), QStringLiteral("1=7"), QStringLiteral("--at"), at(kApproved)});
    ASSERT_TRUE(update());
    const QVector<qint64> first = approvedCopies();
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(envelopes(QStringLiteral("GetAcceptedReq")).size(), 1);

    // An unchanged approval on the next run asks GetAcceptedReq no more and keeps the same copy
    // id.
    ASSERT_TRUE(update());
    EXPECT_EQ(envelopes(QStringLiteral("GetAcceptedReq")).size(), 1);
    EXPECT_EQ(approvedCopies(), first);

    // An approval a day later with quantity 9 is later than the stored one, so the run asks again
    // and replaces the copy.
    decide(QStringLiteral("approve"), {QStringLiteral("--ko"), QStringLiteral("1=9"), QStringLiteral("--at"), at(kApproved.addDays(1))});
    ASSERT_TRUE(update());
    EXPECT_EQ(envelopes(QStringLiteral("GetAcceptedReq")).size(), 2);
    const QVector<qint64> second = approvedCopies();
    ASSERT_EQ(second.size(), 1);
    // The old copy went first: one copy with the approved lines once, the new quantity in it.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from REQUEST_LS where REQUESTID=:ID"), {{QStringLiteral("ID"), second[0]}}).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("select KO from REQUEST_LS where REQUESTID=:ID and REQID=1"), {{QStringLiteral("ID"), second[0]}}).toString(),
              QStringLiteral("9.00"));
    EXPECT_EQ(journalCount(QStringLiteral("S"), summary), 2);
    // Both requests of the version carry the same DEPCHANGED after the second approval.
    EXPECT_EQ(scalar(QStringLiteral("select count(distinct DEPCHANGED) from REQUEST where DATE_REQ=:DR and DATE_VER=:DV"),
                     {{QStringLiteral("DR"), actualPeriod()}, {QStringLiteral("DV"), actualVersion()}})
                  .toInt(),
              1);
}

TEST_F(RequestStateTest, TheSameAcceptanceIsJournalledOnce)
{
    const qint64 summary = sendSummary({{1, QStringLiteral("10")}});
    decide(QStringLiteral("accept"), {QStringLiteral("--at"), at(kAccepted)});
    ASSERT_TRUE(update());
    ASSERT_TRUE(update());
    EXPECT_EQ(journalCount(QStringLiteral("A"), summary), 1);
    EXPECT_EQ(scalar(QStringLiteral("select TS from JOURNAL where OPER='A'")).toDateTime(), kAccepted);
    // The acceptance time lands on both requests of the version, and acceptance alone makes no
    // approved copy.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from REQUEST where ACCEPTDATE=:AT"), {{QStringLiteral("AT"), kAccepted}}).toInt(), 2);
    EXPECT_TRUE(approvedCopies().isEmpty());
}

TEST_F(RequestStateTest, VisasAreRevivedJournalledWhenNewOrChangedAndShownInVisaTexts)
{
    const qint64 summary = sendSummary({{1, QStringLiteral("10")}});
    const QString kindName = scalar(QStringLiteral("select NAME from SP_REQFILES where ID=2")).toString();
    // A visa text is keyed by period and version as dd.MM.yyyy, list type, kLpu and kind, followed
    // by '=' and the text.
    const QString key = QStringLiteral("01.01.2027;01.12.2026;1;0101001;2=");
    decide(QStringLiteral("visa"), {QStringLiteral("--kind"), QStringLiteral("2"), QStringLiteral("--text"), QStringLiteral("Согласовано")});
    ASSERT_TRUE(update());
    // Two runs with the same visa give one visa text and one journal entry.
    ASSERT_TRUE(update());
    EXPECT_EQ(module().visaTexts(), QStringList{key + QStringLiteral("Согласовано")});
    EXPECT_EQ(journalCount(QStringLiteral("U"), summary), 1);
    EXPECT_EQ(scalar(QStringLiteral("select DESCR from JOURNAL where OPER='U'")).toString(),
              QStringLiteral("Виза ") + kindName + QStringLiteral(":Согласовано"));

    // A changed text is journalled again and rewrites the same REQFILES row, so there is still one
    // row of kind 2.
    decide(QStringLiteral("visa"), {QStringLiteral("--kind"), QStringLiteral("2"), QStringLiteral("--text"), QStringLiteral("Согласовано с замечаниями")});
    ASSERT_TRUE(update());
    EXPECT_EQ(module().visaTexts(), QStringList{key + QStringLiteral("Согласовано с замечаниями")});
    EXPECT_EQ(journalCount(QStringLiteral("U"), summary), 2);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from REQFILES where FTYPE=2")).toInt(), 1);

    // Removal marks the row DEL '+' and drops it from visaTexts, without a new journal entry.
    decide(QStringLiteral("visa"), {QStringLiteral("--kind"), QStringLiteral("2"), QStringLiteral("--remove")});
    ASSERT_TRUE(update());
    EXPECT_TRUE(module().visaTexts().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select DEL from REQFILES where FTYPE=2")).toString(), QStringLiteral("+"));
    EXPECT_EQ(journalCount(QStringLiteral("U"), summary), 2);
}

TEST_F(RequestStateTest, ADamagedStateAnswerKeepsWhatEarlierSummariesCommitted)
{
    const qint64 summary = sendSummary({{1, QStringLiteral("10")}});
    decide(QStringLiteral("accept"), {QStringLiteral("--at"), at(kAccepted)});
    // The service is switched to answer GetReqFiles with a damaged structure. The run still
    // returns true but warns once, naming the visa step.
    m_service.operate({QStringLiteral("switch"), QStringLiteral("--bad-structure"), QStringLiteral("GetReqFiles=bad-record")});
    EXPECT_TRUE(update());
    EXPECT_EQ(warnings(), QStringList{updateFailure(QStringLiteral("Есть визы специалистов"), structureError(QStringLiteral("Не найден элемент GetReqFiles")))});
    // The acceptance was committed before the visas were asked for.
    EXPECT_EQ(journalCount(QStringLiteral("A"), summary), 1);
    EXPECT_EQ(scalar(QStringLiteral("select ACCEPTDATE from REQUEST where ID=:ID"), {{QStringLiteral("ID"), summary}}).toDateTime(), kAccepted);
}

// The copies of approved requests for the sibling program: a period without a stored version is
// asked for from the beginning, and asking again never stores a line twice.
TEST_F(RequestStateTest, ApprovedRequestsAreAskedFromTheBeginningAndNeverStoredTwice)
{
    // A request of period 2026-01-01 with no approved version stored makes the run ask GetReq from
    // the beginning.
    addRequest(QStringLiteral("-"), {{1, 5}}, QDate(2026, 1, 1), QDate(2025, 12, 1));
    ASSERT_TRUE(update());
    bool askedFromTheBeginning = false;
    // The last envelope for that period and list type 1 decides whether Date_Ver was 0001-01-01,
    // meaning from the beginning.
    for (const QString& envelope : envelopes(QStringLiteral("GetReq"))) {
        if (envelope.contains(QStringLiteral("<m:Date_Req>2026-01-01</m:Date_Req>")) && envelope.contains(QStringLiteral("<m:LType>1</m:LType>")))
            askedFromTheBeginning = envelope.contains(QStringLiteral("<m:Date_Ver>0001-01-01</m:Date_Ver>"));
    }
    EXPECT_TRUE(askedFromTheBeginning);
    int approvedLines = 0;
    double approvedTotal = 0;
    // Counts the lines and sums the quantities of every approved request in the demo publish file.
    for (const QJsonValue approved : demoSection(QStringLiteral("approved"))) {
        for (const QJsonValue line : approved.toObject().value(QStringLiteral("lines")).toArray()) {
            ++approvedLines;
            approvedTotal += line.toObject().value(QStringLiteral("ko")).toDouble();
        }
    }
    const QString count = QStringLiteral("select count(*) from REQ where DATE_REQ='2026-01-01' and LTYPE=1 and LPU_ID='0101001' and DATE_VER='2025-12-01'");
    EXPECT_EQ(scalar(count).toInt(), approvedLines);

    // A second run stores no line twice: the count and the sum of KO stay as the demo file gives
    // them.
    ASSERT_TRUE(update());
    EXPECT_EQ(scalar(count).toInt(), approvedLines);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select sum(KO) from REQ where DATE_REQ='2026-01-01' and LTYPE=1")).toDouble(), approvedTotal);
}

}  // namespace
