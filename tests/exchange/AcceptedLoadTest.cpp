#include "ExchangeFixture.h"

#include "core/AppError.h"
#include "exchange/AcceptedReqCall.h"
#include "exchange/AcceptedRequestLoad.h"
#include "requests/RequestRow.h"
#include "support/CaseName.h"
#include "support/ScriptedRequestDialogs.h"

namespace {

const QDateTime kApproved(QDate(2026, 12, 20), QTime(11, 30, 0));
const QString kQuestion = QStringLiteral("Такая заявка уже загружена.\r\nОбновить существующую утвержденную заявку?");
const QString kNothingApproved = QStringLiteral("Не найдена утверждённая завяка на дату актульности 2026-12-01 (2027 год)");

QString at(const QDateTime& moment)
{
    return moment.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss"));
}

// The administrator loads what the Department approved for the demo's actual federal version,
// with the stand-in answering.
class AcceptedLoadTest : public ExchangeFixture {
protected:
    // update() must succeed before any load. Clearing the prompts leaves only each test's own
    // entries to count.
    void SetUp() override
    {
        // The update brings the actual periods before anything was sent: no copy comes with it.
        ASSERT_TRUE(update());
        m_prompts.clear();
    }

    // A fresh loader on every call, sharing the fixture's database, module state, settings and
    // prompts with the exchange's transport. The prompts answered beforehand are consumed in
    // order.
    exchange::AcceptedRequestLoad loader()
    {
        return exchange::AcceptedRequestLoad({database(), module().state(), module().settings(), m_prompts}, m_dialogs,
                                             exchange().transport());
    }

    // The direct form of a load: the actual period and version, source "1" and the fixture's LPU
    // code. Loading with it skips the date, source and request dialogs.
    exchange::RequestVersion version() const
    {
        return {actualPeriod(), actualVersion(), QStringLiteral("1"), QString::fromLatin1(kLpu)};
    }

    // The whole command, the dialogs confirmed as they open.
    std::optional<qint64> loadThroughDialogs(const std::optional<requests::RequestRow>& selected = std::nullopt)
    {
        // Queues the answers in the order the command asks: date, then source 1, then confirming
        // the request dialog.
        m_prompts.answerDate(actualVersion());
        m_dialogs.answerSource(1);
        m_dialogs.confirmRequest();
        return loader().load(selected);
    }

    // Lines named in ko, such as "1=7", are approved at the given moment; lines it does not name
    // keep the summary's quantity.
    void approve(const QString& ko, const QDateTime& moment)
    {
        decide(QStringLiteral("approve"), {QStringLiteral("--ko"), ko, QStringLiteral("--at"), at(moment)});
    }

    // Reads one line's quantity from a copy as text, so the stored two-decimal form is compared
    // exactly.
    QString quantity(qint64 copy, int reqId)
    {
        return scalar(QStringLiteral("select KO from REQUEST_LS where REQUESTID=:ID and REQID=:REQID"),
                      {{QStringLiteral("ID"), copy}, {QStringLiteral("REQID"), reqId}})
            .toString();
    }

    int journalLines() { return scalar(QStringLiteral("select count(*) from JOURNAL")).toInt(); }

    ScriptedRequestDialogs m_dialogs;
};

TEST_F(AcceptedLoadTest, TheCopyIsNamedWithItsLinesAndTheApprovalTimeOnTheWholeVersionWithoutAJournalLine)
{
    // Sends a summary of two lines, 1 at 10 and 4 at 2.5, which also adds the summary and
    // department requests locally.
    sendSummary({{1, QStringLiteral("10")}, {4, QStringLiteral("2.5")}});
    approve(QStringLiteral("1=7"), kApproved);
    const int journalBefore = journalLines();

    const std::optional<qint64> copy = loadThroughDialogs();

    ASSERT_TRUE(copy.has_value());
    // Only the new copy qualifies: the summary and department request carry TS_SEND, so
    // approvedCopies leaves them out.
    EXPECT_EQ(approvedCopies(), QVector<qint64>{*copy});
    ASSERT_EQ(m_prompts.entries().size(), 1);
    EXPECT_EQ(m_prompts.entries()[0].title, QStringLiteral("Загрузка утверждённой заявки"));
    EXPECT_EQ(m_prompts.entries()[0].text, QStringLiteral("Введите дату актульности утверждённой заявки (год 2027-01-01)"));
    EXPECT_EQ(m_dialogs.sourcePrompts, QStringList{QStringLiteral("Загрузить заявку для источника финансирования|")});
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_FALSE(m_dialogs.shown[0].summary);
    EXPECT_EQ(m_dialogs.shown[0].versionsText, QStringLiteral("2026-12-01"));
    EXPECT_EQ(m_dialogs.shown[0].sourceCode, QStringLiteral("1"));

    const db::Dataset row = rows(QStringLiteral("select NAME, USERID, LPU, LTYPE, COMMON, TS_SEND from REQUEST where ID=:ID"),
                                 {{QStringLiteral("ID"), *copy}});
    EXPECT_EQ(row.value(0, 0).toString(), QStringLiteral("Утвержденная 01.12 2027 год"));
    EXPECT_EQ(row.value(0, 1).toString(), QStringLiteral("admin"));
    EXPECT_EQ(row.value(0, 2).toString(), QString::fromLatin1(kLpu));
    // LTYPE 1 comes from the source answered in the dialog.
    EXPECT_EQ(row.value(0, 3).toInt(), 1);
    EXPECT_EQ(row.value(0, 4).toString(), QStringLiteral("+"));
    EXPECT_TRUE(row.value(0, 5).isNull());
    EXPECT_EQ(quantity(*copy, 1), QStringLiteral("7.00"));
    EXPECT_EQ(quantity(*copy, 4), QStringLiteral("2.50"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from REQUEST_LS where REQUESTID=:ID and REASON is not null"),
                     {{QStringLiteral("ID"), *copy}}).toInt(), 0);
    // Summary, department request and copy carry the Department's moment.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from REQUEST where DATE_REQ=:DR and DATE_VER=:DV and DEPCHANGED=:AT"),
                     {{QStringLiteral("DR"), actualPeriod()}, {QStringLiteral("DV"), actualVersion()}, {QStringLiteral("AT"), kApproved}})
                  .toInt(),
              3);
    // The load writes no journal line.
    EXPECT_EQ(journalLines(), journalBefore);
}

// One answer to the replace question and whether it must leave the second load's copy in place of
// the first.
struct ReplaceCase {
    const char* name;
    core::PromptButton answer;
    bool replaced;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const ReplaceCase& replaceCase, std::ostream* out)
{
    *out << replaceCase.name;
}

class AcceptedLoadReplaceTest : public AcceptedLoadTest, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(AcceptedLoadReplaceTest, AnExistingCopyIsReplacedOnlyOnYes)
{
    sendSummary({{1, QStringLiteral("10")}, {4, QStringLiteral("3")}});
    approve(QStringLiteral("1=7"), kApproved);
    // The first copy comes from the direct load with no dialogs; its name Первая identifies it
    // later.
    const std::optional<qint64> first = loader().load(version(), QStringLiteral("Первая"));
    ASSERT_TRUE(first.has_value());
    approve(QStringLiteral("1=9"), kApproved.addDays(1));
    m_prompts.clear();

    m_prompts.answer(GetParam().answer);
    const std::optional<qint64> second = loader().load(version(), QStringLiteral("Вторая"));

    ASSERT_EQ(m_prompts.entries().size(), 1);
    EXPECT_EQ(m_prompts.entries()[0].title, QStringLiteral("Запрос"));
    EXPECT_EQ(m_prompts.entries()[0].text, kQuestion);
    EXPECT_EQ(m_prompts.entries()[0].icon, core::PromptIcon::Question);
    const QVector<qint64> copies = approvedCopies();
    ASSERT_EQ(copies.size(), 1);
    if (GetParam().replaced) {
        ASSERT_TRUE(second.has_value());
        EXPECT_EQ(copies[0], *second);
        EXPECT_EQ(quantity(*second, 1), QStringLiteral("9.00"));
        // The old copy went with its lines (the new one may take its freed number).
        EXPECT_EQ(scalar(QStringLiteral("select NAME from REQUEST where ID=:ID"), {{QStringLiteral("ID"), *second}}).toString(),
                  QStringLiteral("Вторая"));
        // Two lines, as in the summary: the replacement does not keep lines of the old copy.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from REQUEST_LS where REQUESTID=:ID"), {{QStringLiteral("ID"), *second}}).toInt(), 2);
    } else {
        EXPECT_FALSE(second.has_value());
        EXPECT_EQ(copies[0], *first);
        EXPECT_EQ(quantity(*first, 1), QStringLiteral("7.00"));
        EXPECT_EQ(scalar(QStringLiteral("select NAME from REQUEST where ID=:ID"), {{QStringLiteral("ID"), *first}}).toString(),
                  QStringLiteral("Первая"));
    }
    // Yes stamps the copy with the later approval, while No and Cancel leave the first copy and
    // its moment untouched.
    const QDateTime stamped = GetParam().replaced ? kApproved.addDays(1) : kApproved;
    EXPECT_EQ(scalar(QStringLiteral("select DEPCHANGED from REQUEST where ID=:ID"), {{QStringLiteral("ID"), copies[0]}}).toDateTime(),
              stamped);
}

INSTANTIATE_TEST_SUITE_P(Answers, AcceptedLoadReplaceTest,
                         ::testing::Values(ReplaceCase{"Yes", core::PromptButton::Yes, true},
                                           ReplaceCase{"No", core::PromptButton::No, false},
                                           ReplaceCase{"Cancel", core::PromptButton::Cancel, false}),
                         testsupport::CaseName());

TEST_F(AcceptedLoadTest, AnEmptyAnswerTakesTheCopiesAwayWithoutAskingAndSaysSo)
{
    sendSummary({{1, QStringLiteral("10")}});
    approve(QStringLiteral("1=7"), kApproved);
    const std::optional<qint64> copy = loader().load(version(), QStringLiteral("Утвержденная"));
    ASSERT_TRUE(copy.has_value());
    // The Department takes its approval back: it has no approved lines for the version now.
    decide(QStringLiteral("reject"), {QStringLiteral("--text"), QStringLiteral("Пересмотр")});
    m_prompts.clear();

    // No answer is queued: a question would fail the test.
    EXPECT_FALSE(loader().load(version(), QStringLiteral("Утвержденная")).has_value());

    // The only prompt is the notice that nothing is approved, and it names the version's date. The
    // copy and its lines are gone.
    EXPECT_EQ(m_prompts.texts(), QStringList{kNothingApproved});
    EXPECT_TRUE(approvedCopies().isEmpty());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from REQUEST_LS where REQUESTID=:ID"), {{QStringLiteral("ID"), *copy}}).toInt(), 0);
}

TEST_F(AcceptedLoadTest, WithoutTheServiceAddressNothingIsAskedOrWritten)
{
    sendSummary({{1, QStringLiteral("10")}});
    approve(QStringLiteral("1=7"), kApproved);
    setSetting(QStringLiteral("Stavrel-ServiceAdress"), QString());
    try {
        loader().load(version(), QStringLiteral("Утвержденная"));
        FAIL() << "the load went on without an address";
    } catch (const core::AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Укажите в настройках адрес веб-сервиса!"));
    }
    // No GetAcceptedReq envelope was recorded, which shows the service was never called.
    EXPECT_TRUE(envelopes(QStringLiteral("GetAcceptedReq")).isEmpty());
    EXPECT_TRUE(approvedCopies().isEmpty());
}

TEST_F(AcceptedLoadTest, ADialogCancelledStopsBeforeTheService)
{
    sendSummary({{1, QStringLiteral("10")}});
    approve(QStringLiteral("1=7"), kApproved);
    // Three ways to stop: cancelling the date prompt, answering the source dialog with 0, or
    // cancelling the request dialog after a date and source 1.
    const std::function<void()> cancels[] = {
        [this] { m_prompts.cancelNext(); },
        [this] {
            m_prompts.answerDate(actualVersion());
            m_dialogs.answerSource(0);
        },
        [this] {
            m_prompts.answerDate(actualVersion());
            m_dialogs.answerSource(1);
            m_dialogs.cancelRequest();
        },
    };
    for (const auto& cancel : cancels) {
        cancel();
        EXPECT_FALSE(loader().load(std::nullopt).has_value());
    }
    EXPECT_TRUE(envelopes(QStringLiteral("GetAcceptedReq")).isEmpty());
    EXPECT_TRUE(approvedCopies().isEmpty());
}

TEST_F(AcceptedLoadTest, TheSelectedRequestGivesTheStartingDateAndSource)
{
    // A department request for source 2 with version 2026-11-15 is stored so that the selected row
    // matches it.
    const qint64 id = addRequest(QStringLiteral("-"), {{1, 5}}, actualPeriod(), QDate(2026, 11, 15), QStringLiteral("2"));
    requests::RequestRow selected;
    selected.id = id;
    selected.ltype = QStringLiteral("2");
    selected.dateReq = actualPeriod();
    selected.dateVer = QDate(2026, 11, 15);
    m_prompts.answerDate(actualVersion());
    m_dialogs.answerSource(0);
    EXPECT_FALSE(loader().load(selected).has_value());
    ASSERT_EQ(m_prompts.entries().size(), 1);
    // The date prompt starts at the selected request's version rather than the actual one.
    EXPECT_EQ(m_prompts.entries()[0].initial, QStringLiteral("2026-11-15"));
    // The source prompt carries the selected request's source name after the bar; with no
    // selection, as in the first test, nothing follows it.
    EXPECT_EQ(m_dialogs.sourcePrompts, QStringList{QStringLiteral("Загрузить заявку для источника финансирования|региональный")});
}

// Accepted forms are ISO with T or a space, date only, and day.month.year with or without time. A
// date alone gives midnight, and unreadable text gives an invalid QDateTime.
TEST(ApprovalMoment, TheFormsOfTheDepartmentsMomentAreRead)
{
    const struct {
        const char* text;
        QDateTime expected;
    } cases[] = {
        {"2026-12-20T11:30:05", QDateTime(QDate(2026, 12, 20), QTime(11, 30, 5))},
        {"2026-12-20 11:30:05", QDateTime(QDate(2026, 12, 20), QTime(11, 30, 5))},
        {"2026-12-20", QDateTime(QDate(2026, 12, 20), QTime(0, 0))},
        {"20.12.2026 11:30:05", QDateTime(QDate(2026, 12, 20), QTime(11, 30, 5))},
        {"20.12.2026", QDateTime(QDate(2026, 12, 20), QTime(0, 0))},
        {"вчера", QDateTime()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exchange::parseApprovalMoment(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(ApprovalMoment, TheLatestNamedMomentCountsAndAnUnreadableOneIsAStructureError)
{
    const QVector<exchange::ApprovedLine> lines{{QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("2026-12-20T11:30:00")},
                                                {QStringLiteral("2"), QStringLiteral("1"), QString()},
                                                {QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("2026-12-21")}};
    // The latest of the readable moments wins. Here the date-only 2026-12-21 beats
    // 2026-12-20T11:30, and the empty moment is skipped.
    EXPECT_EQ(exchange::latestApproval(lines), QDateTime(QDate(2026, 12, 21), QTime(0, 0)));
    // When every moment is empty, the result is invalid.
    EXPECT_FALSE(exchange::latestApproval({{QStringLiteral("1"), QStringLiteral("7"), QString()}}).isValid());
    // Text that is present but cannot be read is a structure error rather than a skip.
    EXPECT_THROW(exchange::latestApproval({{QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("31.02")}}), core::AppError);
}

}  // namespace
