/*
 * Drives SummaryRequest::formSummary on the demo database with scripted prompts and dialogs. A run
 * calls the update callback, asks for the source, shows the new-request dialog, and checks the
 * settings' dates for that source. It then sums the department requests of the same institution,
 * period, version and source into one summary request, with a line for each allowed medicine, and
 * merges the lines' reasons. Further tests cover forming again, the refusals, a failed write
 * leaving the old lines, and mergeReasons on its own.
 */
#include "SummarySeed.h"
#include "support/Refusal.h"

#include "core/AppError.h"
#include "core/RunState.h"
#include "support/ScriptedPrompts.h"
#include "core/SettingsList.h"
#include "core/SettingsReload.h"
#include "requests/RequestRow.h"
#include "requests/SummaryReasons.h"
#include "requests/SummaryRequest.h"
#include "support/CaseName.h"
#include "support/ScriptedRequestDialogs.h"
#include "support/TestDatabase.h"

#include <QMap>

#include <gtest/gtest.h>

using namespace requests;
using namespace summaryseed;

namespace {

// One summary line as compared: the quantity as Numeric text with two decimals, such as "5.50",
// and the reason as stored.
struct Line {
    QString quantity;  // "" for null
    QVariant reason;
    bool operator==(const Line&) const = default;
};

// Lets gtest print a Line when an EXPECT_EQ fails.
std::ostream& operator<<(std::ostream& out, const Line& line)
{
    return out << '(' << line.quantity.toStdString() << ", " << line.reason.toString().toStdString() << ')';
}

class SummaryRequestTest : public ::testing::Test {
protected:
    // Settings are loaded from the database before each test. The user is admin with role "a" in
    // the demo institution.
    SummaryRequestTest()
    {
        core::reloadSettings(database(), m_settings);
        m_state.userName = QStringLiteral("admin");
        m_state.role = QStringLiteral("a");
        m_state.institutionId = kLpu;
    }

    db::Database& database() { return m_db.database(); }

    // Builds a new SummaryRequest on each call. The first callback records whether it ran at
    // startup and answers true; the second records each request id the run asks to select.
    SummaryRequest summary()
    {
        return SummaryRequest(
            {database(), m_state, m_settings, m_prompts}, m_dialogs,
            [this](bool atStartup) {
                m_updates << atStartup;
                return true;
            },
            [this](qint64 id) { m_selected << id; });
    }

    // The user picks the federal source and confirms the dialog on the actual pair (what the
    // dialog falls back to) with the test's name.
    void answerDialogs()
    {
        m_dialogs.answerSource(1);
        m_dialogs.confirmRequest([this](NewRequestValues& values) {
            values.dateReq = QStringLiteral("2027-01-01");
            values.dateVer = QStringLiteral("2026-12-01");
            values.name = m_name;
        });
    }

    // Without a selected row, the run gets one that holds only the demo period and version.
    std::optional<qint64> form(std::optional<RequestRow> selected = std::nullopt)
    {
        if (!selected) {
            selected = RequestRow{};
            selected->dateReq = kPeriod;
            selected->dateVer = kVersion;
        }
        return summary().formSummary(selected);
    }

    std::optional<qint64> answeredForm()
    {
        answerDialogs();
        return form();
    }

    // Answers the dialogs, then returns the refusal text that forming raised.
    QString formRefused()
    {
        return testsupport::refusalOf([this] { answeredForm(); });
    }

    // Maps each medicine (REQID) of the request to its line.
    QMap<int, Line> lines(qint64 request)
    {
        QMap<int, Line> result;
        const db::Dataset data =
            rows(database(), QStringLiteral("select REQID, KO, REASON from REQUEST_LS where REQUESTID=:ID"),
                 {{QStringLiteral("ID"), request}});
        for (int row = 0; row < data.rowCount(); ++row) {
            const QVariant ko = data.value(row, 1);
            result.insert(data.value(row, 0).toInt(),
                          {ko.isValid() ? ko.value<db::Numeric>().toString() : QString(), data.value(row, 2)});
        }
        return result;
    }

    // Counts summary requests (COMMON '+') in the whole database.
    int summaries() { return scalar(database(), QStringLiteral("select count(*) from REQUEST where COMMON='+'")).toInt(); }

    // JOURNAL keeps OBJID as text, so the id is bound as a string.
    int journalLines(qint64 request)
    {
        return scalar(database(), QStringLiteral("select count(*) from JOURNAL where OBJ='REQUEST' and OBJID=:ID"),
                      {{QStringLiteral("ID"), QString::number(request)}})
            .toInt();
    }

    testsupport::TestDatabase m_db{testsupport::TestDatabase::Kind::Demo};
    core::SettingsList m_settings;
    core::RunState m_state;
    testsupport::ScriptedPrompts m_prompts;
    ScriptedRequestDialogs m_dialogs;
    QString m_name = QStringLiteral("Итоговая федеральная");
    QVector<bool> m_updates;
    QVector<qint64> m_selected;
};

TEST_F(SummaryRequestTest, TwoDepartmentRequestsAreSummedWithMergedReasons)
{
    const qint64 doctor = addRequest(database(), QStringLiteral("vrach"));
    const qint64 head = addRequest(database(), QStringLiteral("zavotd"));
    const qint64 third = addRequest(database(), QStringLiteral("registr"));
    setLine(database(), doctor, 1, QStringLiteral("2"), kReasonNewPatient);
    setLine(database(), head, 1, QStringLiteral("3.5"), kReasonSchemeChange);
    // The zero line's reason 4 is ignored. Medicine 1 sums 2 + 3.5 + 0 = 5.50 and merges the two
    // other reasons into kReasonBoth.
    setLine(database(), third, 1, QStringLiteral("0"), 4);  // a zero line is not read for the reason
    setLine(database(), doctor, 4, QStringLiteral("1"), kReasonNewPatient);
    // Medicine 4: 1 + 2 = 3.00, with the same reason on both lines, so that reason is kept.
    setLine(database(), head, 4, QStringLiteral("2"), kReasonNewPatient);
    setLine(database(), doctor, 6, QStringLiteral("1"), kReasonSchemeChange);
    // One reason and one null give no reason, as in the OneAndNone merge case.
    setLine(database(), head, 6, QStringLiteral("1"));  // no reason: the summary line has none
    // Medicine 8 has only a zero line: 0.00 and no reason.
    setLine(database(), doctor, 8, QStringLiteral("0"), kReasonNewPatient);
    // Requests of another source, institution or version do not count.
    setLine(database(), addRequest(database(), QStringLiteral("vrach"), QStringLiteral("-"), 2), 1, QStringLiteral("100"));
    setLine(database(), addRequest(database(), QStringLiteral("vrach"), QStringLiteral("-"), 1, kPeriod, QDate(2026, 1, 1)), 1,
            QStringLiteral("100"));

    const std::optional<qint64> id = answeredForm();

    ASSERT_TRUE(id.has_value());
    const QMap<int, Line> summaryLines = lines(*id);
    // Medicines nobody asked for still get a line with a null quantity, as medicine 30 shows.
    EXPECT_EQ(summaryLines.size(), 18);  // every medicine of the federal list of 2027
    EXPECT_EQ(summaryLines.value(1), (Line{QStringLiteral("5.50"), kReasonBoth}));
    EXPECT_EQ(summaryLines.value(4), (Line{QStringLiteral("3.00"), kReasonNewPatient}));
    EXPECT_EQ(summaryLines.value(6), (Line{QStringLiteral("2.00"), QVariant()}));
    EXPECT_EQ(summaryLines.value(8), (Line{QStringLiteral("0.00"), QVariant()}));
    EXPECT_EQ(summaryLines.value(30), (Line{QString(), QVariant()}));

    const db::Dataset request = rows(database(), QStringLiteral("select NAME, DATE_REQ, DATE_VER, LTYPE, USERID, COMMON, LPU "
                                                                "from REQUEST where ID=:ID"),
                                     {{QStringLiteral("ID"), *id}});
    EXPECT_EQ(request.value(0, 0).toString(), m_name);
    EXPECT_EQ(request.value(0, 1).toDate(), kPeriod);
    EXPECT_EQ(request.value(0, 2).toDate(), kVersion);
    // LTYPE follows the source picked by answerSource(1), which the dialog also offers as source
    // code "1".
    EXPECT_EQ(request.value(0, 3).toInt(), 1);
    EXPECT_EQ(request.value(0, 4).toString(), QStringLiteral("admin"));
    EXPECT_EQ(request.value(0, 5).toString(), QStringLiteral("+"));
    EXPECT_EQ(request.value(0, 6).toString(), kLpu);
    // The new summary has the highest request id.
    EXPECT_EQ(*id, scalar(database(), QStringLiteral("select max(ID) from REQUEST")).toLongLong());

    const db::Dataset journal = rows(database(), QStringLiteral("select USERID, OPER, DESCR from JOURNAL "
                                                                "where OBJ='REQUEST' and OBJID=:ID"),
                                     {{QStringLiteral("ID"), QString::number(*id)}});
    // Forming writes one journal line: an insertion by the current user.
    ASSERT_EQ(journal.rowCount(), 1);
    EXPECT_EQ(journal.value(0, 0).toString(), QStringLiteral("admin"));
    EXPECT_EQ(journal.value(0, 1).toString(), QStringLiteral("I"));
    EXPECT_EQ(journal.value(0, 2).toString(), QStringLiteral("Добавление итоговой заявки"));

    // The run: the reference update first, the source question, the dialog with what it offers.
    EXPECT_EQ(m_updates, QVector<bool>{false});
    // The source question is asked once, with this prompt text.
    EXPECT_EQ(m_dialogs.sourcePrompts, QStringList{QStringLiteral("Сформировать Итоговую заявку для источника финансирования|")});
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    const NewRequestValues& offered = m_dialogs.shown.first();
    EXPECT_TRUE(offered.summary);
    EXPECT_EQ(offered.periodsText, QStringLiteral("2027-01-01"));
    EXPECT_EQ(offered.versionsText, QStringLiteral("2026-12-01"));
    EXPECT_EQ(offered.dateReq, QStringLiteral("2027-01-01"));
    EXPECT_EQ(offered.dateVer, QStringLiteral("2026-12-01"));
    // The offered name takes day.month from the version and the year from the period.
    EXPECT_EQ(offered.name, QStringLiteral("Итоговая 01.12 2027 год"));
    EXPECT_EQ(offered.lpu, kLpu);
    EXPECT_EQ(offered.sourceCode, QStringLiteral("1"));
    // Department requests exist and no summary does yet, so no question is asked.
    EXPECT_TRUE(m_prompts.entries().isEmpty());
    EXPECT_EQ(m_prompts.busyDepth(), 0);
}

TEST_F(SummaryRequestTest, DialogOffersTheSelectedPeriodAndTheSettingsInstitutionForAUserWithoutOne)
{
    addRequest(database(), QStringLiteral("vrach"));
    // The user has no institution, so the dialog offers the LPU from the settings.
    m_state.institutionId.clear();
    m_settings.setValue(QStringLiteral("LPU"), QStringLiteral("0101999"));
    m_dialogs.answerSource(1);
    // Cancelling the dialog returns nothing and writes no summary.
    m_dialogs.cancelRequest();
    RequestRow selected;
    // The selected row's period and version are offered. The name follows them: 01.12 and 2026.
    selected.dateReq = QDate(2026, 1, 1);
    selected.dateVer = QDate(2025, 12, 1);

    EXPECT_FALSE(summary().formSummary(selected).has_value());
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_EQ(m_dialogs.shown.first().dateReq, QStringLiteral("2026-01-01"));
    EXPECT_EQ(m_dialogs.shown.first().dateVer, QStringLiteral("2025-12-01"));
    EXPECT_EQ(m_dialogs.shown.first().name, QStringLiteral("Итоговая 01.12 2026 год"));
    EXPECT_EQ(m_dialogs.shown.first().lpu, QStringLiteral("0101999"));
    EXPECT_EQ(summaries(), 0);
}

TEST_F(SummaryRequestTest, FormingAgainReplacesTheLinesAndKeepsTheRequestAsItWas)
{
    const qint64 doctor = addRequest(database(), QStringLiteral("vrach"));
    setLine(database(), doctor, 1, QStringLiteral("2"), kReasonNewPatient);
    const qint64 id = *answeredForm();
    // Sent and rejected: a rejection does not stop forming again.
    exec(database(), QStringLiteral("update REQUEST set TS_SEND=:T, REJECTDATE=:T where ID=:ID"),
         {{QStringLiteral("T"), QDateTime(QDate(2027, 1, 10), QTime(10, 0))}, {QStringLiteral("ID"), id}});
    setLine(database(), doctor, 1, QStringLiteral("7"), kReasonSchemeChange);
    m_name = QStringLiteral("Другое имя");
    m_selected.clear();

    // Ok answers the question whether to form the summary again.
    m_prompts.answer(core::PromptButton::Ok);
    // Forming again reuses the existing summary's id.
    EXPECT_EQ(answeredForm(), id);

    EXPECT_EQ(lines(id).value(1), (Line{QStringLiteral("7.00"), kReasonSchemeChange}));
    EXPECT_EQ(lines(id).size(), 18);
    EXPECT_EQ(summaries(), 1);
    // The name confirmed in the dialog is not applied; the request keeps its first name.
    EXPECT_EQ(scalar(database(), QStringLiteral("select NAME from REQUEST where ID=:ID"), {{QStringLiteral("ID"), id}}).toString(),
              QStringLiteral("Итоговая федеральная"));
    // The send time survives forming again.
    EXPECT_TRUE(scalar(database(), QStringLiteral("select TS_SEND from REQUEST where ID=:ID"), {{QStringLiteral("ID"), id}}).isValid());
    EXPECT_EQ(journalLines(id), 1);  // forming again writes no journal line
    // The run asks to select the summary it refilled.
    EXPECT_EQ(m_selected, QVector<qint64>{id});
    ASSERT_EQ(m_prompts.entries().size(), 1);
    EXPECT_EQ(m_prompts.last().title, QStringLiteral("Запрос"));
    EXPECT_EQ(m_prompts.last().icon, core::PromptIcon::Question);
    EXPECT_EQ(m_prompts.last().text, QStringLiteral("Для этого ЛПУ уже уже сформирована итоговая заявка для источника "
                                                    "финансирования \"федеральный\".\r\nСформировать итоговую заявку заново?"));

    // Cancel keeps everything.
    setLine(database(), doctor, 1, QStringLiteral("9"));
    // Cancelling the question returns nothing, and the lines stay at 7.00.
    m_prompts.cancelNext();
    EXPECT_FALSE(answeredForm().has_value());
    EXPECT_EQ(lines(id).value(1), (Line{QStringLiteral("7.00"), kReasonSchemeChange}));
}

TEST_F(SummaryRequestTest, AFailureWhileWritingLeavesThePreviousLines)
{
    const qint64 doctor = addRequest(database(), QStringLiteral("vrach"));
    setLine(database(), doctor, 4, QStringLiteral("2"), kReasonNewPatient);
    const qint64 id = *answeredForm();
    // The server refuses one line of the next forming.
    exec(database(), QStringLiteral("create exception E_SUMMARY_TEST 'refused'"));
    database().transaction().commitRetaining();
    exec(database(), QStringLiteral("create trigger T_SUMMARY_TEST for REQUEST_LS before insert as begin "
                                    "if (new.KO = 99) then exception E_SUMMARY_TEST; end"));
    database().transaction().commitRetaining();
    // A quantity of 99 makes the trigger raise the exception while the new lines are inserted.
    setLine(database(), doctor, 4, QStringLiteral("99"));

    m_prompts.answer(core::PromptButton::Ok);
    // The error propagates out of formSummary, and all 18 earlier lines remain with their old
    // values.
    EXPECT_ANY_THROW(answeredForm());

    EXPECT_EQ(lines(id).value(4), (Line{QStringLiteral("2.00"), kReasonNewPatient}));
    EXPECT_EQ(lines(id).size(), 18);
}

// A Department stamp column and the refusal text expected once it is set.
struct StateCase {
    const char* name;
    const char* column;
    const char* message;
};

// Names each case in gtest output by its name field.
void PrintTo(const StateCase& state, std::ostream* out)
{
    *out << state.name;
}

class SummaryRefusalTest : public SummaryRequestTest, public ::testing::WithParamInterface<StateCase> {};

// After the Department stamps the summary, forming again is refused before any question. The
// summary is selected and its lines are left at 2.00.
TEST_P(SummaryRefusalTest, AnsweredSummaryIsNotFormedAgain)
{
    const qint64 doctor = addRequest(database(), QStringLiteral("vrach"));
    setLine(database(), doctor, 1, QStringLiteral("2"), kReasonNewPatient);
    const qint64 id = *answeredForm();
    exec(database(), QStringLiteral("update REQUEST set %1=current_timestamp where ID=:ID").arg(QLatin1String(GetParam().column)),
         {{QStringLiteral("ID"), id}});
    setLine(database(), doctor, 1, QStringLiteral("5"));
    m_selected.clear();

    EXPECT_EQ(formRefused(), QString::fromUtf8(GetParam().message));
    EXPECT_EQ(m_selected, QVector<qint64>{id});
    EXPECT_EQ(lines(id).value(1), (Line{QStringLiteral("2.00"), kReasonNewPatient}));
    EXPECT_TRUE(m_prompts.entries().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    States, SummaryRefusalTest,
    ::testing::Values(StateCase{"Approved", "DEPCHANGED",
                                "Эту заявку редактировать нельзя, так как она уже была утверждена Департаментом!"},
                      StateCase{"Accepted", "ACCEPTDATE",
                                "Эту заявку редактировать нельзя, так как она уже была принята к рассмотрению Департаментом!"}),
    testsupport::CaseName());

TEST_F(SummaryRequestTest, ClosedSourceIsRefusedBeforeTheDialog)
{
    addRequest(database(), QStringLiteral("vrach"));
    // An empty period date for the federal source refuses with one message. An empty version date,
    // once the period is set, refuses with another. Neither case reaches the dialog.
    m_settings.setValue(QStringLiteral("ActualDate_Req_Fed"), QString());
    EXPECT_EQ(formRefused(),
              QStringLiteral("На данный момент Департаментом запрещено вводить новые заявки для этого источника финансирования!"));

    m_settings.setValue(QStringLiteral("ActualDate_Req_Fed"), QStringLiteral("2027-01-01"));
    m_settings.setValue(QStringLiteral("ActualDate_Ver_Fed"), QString());
    EXPECT_EQ(formRefused(),
              QStringLiteral("Департамент не установил дату актульности для источника финансирования \"федеральный\""));
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(summaries(), 0);
}

TEST_F(SummaryRequestTest, CancelledSourceChoiceStopsAfterTheUpdate)
{
    // 0 cancels the source choice. The update callback has already run once by then.
    m_dialogs.answerSource(0);
    EXPECT_FALSE(form().has_value());
    EXPECT_EQ(m_updates.size(), 1);
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
}

TEST_F(SummaryRequestTest, MedicineOutsideTheListStopsWhileADoctorStillAsksForIt)
{
    const qint64 doctor = addRequest(database(), QStringLiteral("vrach"));
    setLine(database(), doctor, 1, QStringLiteral("2"), kReasonNewPatient);
    // A nonzero quantity of a medicine off the list refuses with the requesting user's name. The
    // run asks to select that user's request.
    setLine(database(), doctor, 2, QStringLiteral("1"));  // medicine 2 is not on the federal list of 2027

    EXPECT_EQ(formRefused(), QStringLiteral("В заявке обнаружено ЛС, которое отсутствует в допустимых на этот период "
                                            "(у пользователя \"vrach\")!\r\nСледует перенести количество этого "
                                            "заявленного ЛС на другую строку для допустимого ЛС."));
    EXPECT_EQ(m_selected, QVector<qint64>{doctor});
    EXPECT_EQ(summaries(), 0);

    // With nothing asked for, it is silently left out.
    setLine(database(), doctor, 2, QStringLiteral("0"));
    const std::optional<qint64> id = answeredForm();
    ASSERT_TRUE(id.has_value());
    EXPECT_FALSE(lines(*id).contains(2));
    EXPECT_EQ(lines(*id).value(1), (Line{QStringLiteral("2.00"), kReasonNewPatient}));
}

TEST_F(SummaryRequestTest, WithoutDepartmentRequestsAnEmptySummaryOnlyAfterConfirmation)
{
    // No to the empty-summary question writes nothing. Yes writes a summary with no lines at all,
    // not 18 null lines, plus its journal line.
    m_prompts.answer(core::PromptButton::No);
    EXPECT_FALSE(answeredForm().has_value());
    EXPECT_EQ(summaries(), 0);
    const testsupport::ScriptedPrompts::Entry question = m_prompts.last();
    EXPECT_EQ(question.title, QStringLiteral("Запрос"));
    EXPECT_EQ(question.text, QStringLiteral("Для этого ЛПУ врачами не введено ни одной заявки для источника финансирования "
                                            "\"федеральный\".\r\nСформировать итоговую заявку пустой?"));

    m_prompts.answer(core::PromptButton::Yes);
    const std::optional<qint64> id = answeredForm();
    ASSERT_TRUE(id.has_value());
    EXPECT_TRUE(lines(*id).isEmpty());
    EXPECT_EQ(journalLines(*id), 1);
}

TEST_F(SummaryRequestTest, RenamedCombinedReasonIsNotUsed)
{
    // With reason 3 renamed, mixed reasons merge to no reason, as mergeReasons does when
    // combinedAllowed is false.
    exec(database(), QStringLiteral("update SP_REQREASON set NAME='другое' where ID=3"));
    database().transaction().commitRetaining();
    const qint64 doctor = addRequest(database(), QStringLiteral("vrach"));
    const qint64 head = addRequest(database(), QStringLiteral("zavotd"));
    setLine(database(), doctor, 1, QStringLiteral("2"), kReasonNewPatient);
    setLine(database(), head, 1, QStringLiteral("3"), kReasonSchemeChange);

    const std::optional<qint64> id = answeredForm();
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(lines(*id).value(1), (Line{QStringLiteral("5.00"), QVariant()}));
}

// Line reasons in order, whether the combined reason may be used, and the merged result.
struct MergeCase {
    const char* name;
    QVector<Reason> reasons;
    bool combinedAllowed;
    Reason merged;
};

void PrintTo(const MergeCase& merge, std::ostream* out)
{
    *out << merge.name;
}

class ReasonMergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(ReasonMergeTest, SummaryLineReason)
{
    EXPECT_EQ(mergeReasons(GetParam().reasons, GetParam().combinedAllowed), GetParam().merged);
}

// Equal reasons keep themselves. 1 with 2 gives 3, and 2 with 3 gives 3. Reason 4 survives only
// alone. A null, 4 mixed with others, a forbidden combination or no lines give no reason.
INSTANTIATE_TEST_SUITE_P(
    Reasons, ReasonMergeTest,
    ::testing::Values(MergeCase{"OneAndOne", {1, 1}, true, 1},
                      MergeCase{"OneAndTwo", {1, 2}, true, 3},
                      MergeCase{"TwoAndThree", {2, 3}, true, 3},
                      MergeCase{"FourAndFour", {4, 4}, true, 4},
                      MergeCase{"FourAndOne", {4, 1}, true, std::nullopt},
                      MergeCase{"MixedThenFour", {1, 2, 4}, true, std::nullopt},
                      MergeCase{"OneAndNone", {1, std::nullopt}, true, std::nullopt},
                      MergeCase{"NoneFirst", {std::nullopt, 1}, true, std::nullopt},
                      MergeCase{"OneAndTwoWithoutCombined", {1, 2}, false, std::nullopt},
                      MergeCase{"NoLines", {}, true, std::nullopt}),
    testsupport::CaseName());

}  // namespace
