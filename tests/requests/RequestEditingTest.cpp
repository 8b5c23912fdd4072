// The edit guard, the reason of a line, the removal of a line outside the allowed list, and the
// new-request dialog's rules.

#include "RequestFixture.h"
#include "support/Refusal.h"

#include "core/AppError.h"
#include "requests/EditGuard.h"
#include "requests/LineEditing.h"
#include "requests/NewRequestForm.h"
#include "requests/RequestRow.h"
#include "support/QStringPrinter.h"

using namespace requests;
using requestseed::addRequest;

namespace {

// The fixed sending time; approval, acceptance and rejection are dated a few days after it.
const QDateTime kSent(QDate(2026, 12, 5), QTime(10, 0));

// Reads a seeded request back and runs the edit guard on it with the fixture's context, so every
// question lands in m_prompts.
class RequestEditingTest : public RequestFixture {
protected:
    RequestRow row(qint64 id)
    {
        db::Statement statement(database(), QStringLiteral("select * from REQUEST where ID=:ID"));
        statement.bind(QStringLiteral("ID"), id);
        return RequestRow::from(statement.open(), 0);
    }

    // Returns the guard's answer. A refusal comes as an exception instead, which refusalOf
    // catches.
    bool guard(qint64 id)
    {
        const RequestRow request = row(id);
        return checkRequestEdit(context(), &request);
    }
};

TEST_F(RequestEditingTest, TheGuardRefusesWhatTheDepartmentApprovedOrAccepted)
{
    // Request 1 was sent and approved, request 2 sent and accepted; each refuses editing outright,
    // before any question.
    addRequest(database(), {.id = 1, .common = QStringLiteral("+"), .tsSend = kSent, .depChanged = kSent.addDays(3)});
    addRequest(database(), {.id = 2, .common = QStringLiteral("+"), .tsSend = kSent, .acceptDate = kSent.addDays(1)});
    EXPECT_EQ(testsupport::refusalOf([&] { guard(1); }),
              QStringLiteral("Эту заявку редактировать нельзя, так как она уже была утверждена Департаментом!"));
    EXPECT_EQ(testsupport::refusalOf([&] { guard(2); }),
              QStringLiteral("Эту заявку редактировать нельзя, так как она уже была принята к рассмотрению Департаментом!"));
    // With no request there is nothing to guard: the result is true and no prompt is shown.
    EXPECT_TRUE(checkRequestEdit(context(), nullptr));
    EXPECT_TRUE(m_prompts.entries().isEmpty());
}

TEST_F(RequestEditingTest, TheGuardRefusesPeriodsTheDepartmentNoLongerAccepts)
{
    addRequest(database(), {.id = 1, .dateReq = requestseed::kOldPeriod, .dateVer = requestseed::kOldVersion});
    addRequest(database(), {.id = 2, .dateVer = QDate(2026, 11, 1)});
    // Sets the department's actual periods to two dates separated by ';'. Request 1's old period
    // is in neither, and request 2's version 2026-11-01 differs from the actual version
    // 2026-12-01.
    setParam("ActualDate_Req_Fed", "2027-01-01;2028-01-01");
    EXPECT_EQ(testsupport::refusalOf([&] { guard(1); }),
              QStringLiteral("Нельзя изменять эту заявку, так как дата начала периода этой заявки \"2026-01-01\" не "
                             "соответствует актуальным датам периода \"2027-01-01;2028-01-01\", установленным Департаментом!"));
    // The period message quotes the date as stored, while the version message quotes it as
    // dd.MM.yyyy; both texts are pinned exactly.
    EXPECT_EQ(testsupport::refusalOf([&] { guard(2); }),
              QStringLiteral("Нельзя изменять эту заявку, так как дата актуальности этой заявки \"01.11.2026\" не "
                             "соответствует актуальным датам \"2026-12-01\", установленным Департаментом!"));
}

TEST_F(RequestEditingTest, ASentRequestIsChangedOnlyWhenTheUserConfirms)
{
    // The request was sent but not yet approved, accepted or rejected, so the guard asks, and the
    // user's answer becomes its result.
    addRequest(database(), {.id = 1, .user = QStringLiteral("admin"), .common = QStringLiteral("+"), .tsSend = kSent});
    m_prompts.answer(core::PromptButton::No);
    EXPECT_FALSE(guard(1));
    EXPECT_EQ(m_prompts.last().title, QStringLiteral("Запрос"));
    EXPECT_EQ(m_prompts.last().text, QStringLiteral("Эта заявка уже была отправлена в Департамент. Вы уверены, что хотите ее изменить?"));
    EXPECT_EQ(m_prompts.last().icon, core::PromptIcon::Question);
    m_prompts.answer(core::PromptButton::Yes);
    EXPECT_TRUE(guard(1));
}

TEST_F(RequestEditingTest, ARequestRejectedAfterItsSendingIsChangedWithoutTheQuestion)
{
    // A rejection dated after the sending lets the guard pass without asking.
    addRequest(database(), {.id = 1, .user = QStringLiteral("admin"), .common = QStringLiteral("+"), .tsSend = kSent,
                            .rejectDate = kSent.addDays(1)});
    EXPECT_TRUE(guard(1));
    EXPECT_TRUE(m_prompts.entries().isEmpty());
}

TEST_F(RequestEditingTest, ADepartmentRequestThatASummaryCountsAsksOnce)
{
    // Alone, request 1 passes silently. Once admin has a request with common '+' for the same
    // source, the guard asks once, and No refuses.
    addRequest(database(), {.id = 1});
    EXPECT_TRUE(guard(1));
    addRequest(database(), {.id = 2, .user = QStringLiteral("admin"), .common = QStringLiteral("+")});
    m_prompts.answer(core::PromptButton::No);
    EXPECT_FALSE(guard(1));
    EXPECT_EQ(m_prompts.entries().size(), 1);
    EXPECT_EQ(m_prompts.last().text,
              QStringLiteral("По этой заявке уже была сформирована итоговая. Вы уверены, что хотите ее изменить?"));
    // A summary of another source does not count.
    addRequest(database(), {.id = 3, .ltype = 2});
    EXPECT_TRUE(guard(3));
}

TEST_F(RequestEditingTest, AChosenReasonIsStoredAndCommitted)
{
    addRequest(database(), {.id = 1});
    requestseed::addLine(database(), 1, 1, 3);
    // Saves reason 2 for medicine 1 of request 1. The second connection sees only committed data,
    // so reading the value there proves the save was committed.
    saveLineReason(context(), 1, 1, 2);
    const std::unique_ptr<db::Database> other = m_db.openSecondConnection();
    EXPECT_EQ(requestseed::scalar(*other, QStringLiteral("select REASON from REQUEST_LS where REQUESTID=1 and REQID=1")).toInt(), 2);
    EXPECT_EQ(requestseed::scalar(*other, QStringLiteral("select KO from REQUEST_LS where REQUESTID=1 and REQID=1")).toDouble(), 3.0);
    // An invalid QVariant clears the reason back to NULL.
    saveLineReason(context(), 1, 1, QVariant());
    EXPECT_FALSE(requestseed::scalar(database(), QStringLiteral("select REASON from REQUEST_LS where REQUESTID=1 and REQID=1")).isValid());
}

TEST_F(RequestEditingTest, AReasonForALineRemovedElsewhereIsRefusedNotTakenForSaved)
{
    addRequest(database(), {.id = 1});
    requestseed::addLine(database(), 1, 1, 3);
    requestseed::addLine(database(), 1, 2, 4);
    database().transaction().commit();
    {
        // Another workstation removes the line while this one still shows it.
        const std::unique_ptr<db::Database> other = m_db.openSecondConnection();
        db::Statement(*other, QStringLiteral("delete from REQUEST_LS where REQUESTID=1 and REQID=1")).execute();
        other->transaction().commit();
    }
    // Saving into a line that no longer exists is refused instead of passing silently as saved.
    EXPECT_EQ(testsupport::refusalOf([&] { saveLineReason(context(), 1, 1, 2); }),
              QStringLiteral("Обоснование не сохранено: это лекарственное средство или вся заявка удалены на другом "
                             "рабочем месте. Обновите список заявок."));
    saveLineReason(context(), 1, 2, 2);  // the lines still there are saved as before
    EXPECT_EQ(requestseed::scalar(database(), QStringLiteral("select REASON from REQUEST_LS where REQUESTID=1 and REQID=2")).toInt(), 2);
}

TEST_F(RequestEditingTest, OnlyALineOutsideTheAllowedListIsRemoved)
{
    addRequest(database(), {.id = 1});
    requestseed::addLine(database(), 1, 1, 0);
    requestseed::addLine(database(), 1, 2, 0);
    requestseed::addLine(database(), 1, 3, 5);
    const RequestRow request = row(1);
    const auto linesLeft = [&] { return count(QStringLiteral("select count(*) from REQUEST_LS where REQUESTID=1")); };

    // As the refusal text shows, a medicine marked as in the actual list cannot be removed,
    // whatever its quantity.
    EXPECT_EQ(testsupport::refusalOf([&] { removeLine(context(), request, {1, true, 0}); }),
              QStringLiteral("Удалить можно только ЛС, которого нет в актуальном списке ЛС заявки!"));
    EXPECT_TRUE(removeLine(context(), request, {2, false, 0}));  // nothing to lose: no question
    EXPECT_TRUE(m_prompts.entries().isEmpty());
    EXPECT_EQ(linesLeft(), 2);

    m_prompts.cancelNext();
    // The non-zero quantity 5 brings a question, and cancelling keeps the line.
    EXPECT_FALSE(removeLine(context(), request, {3, false, 5}));
    EXPECT_EQ(m_prompts.last().text, QStringLiteral("У этого ЛС ненулевое количество. Вы уверены, что хотите его удалить?\r\n"
                                                    "(Возможно, сначала нужно перенести это количество в другую строку заявки?)"));
    EXPECT_EQ(linesLeft(), 2);
    m_prompts.answer(core::PromptButton::Ok);
    EXPECT_TRUE(removeLine(context(), request, {3, false, 5}));
    EXPECT_EQ(linesLeft(), 1);
    // Busy indicators are balanced even across the cancelled attempt.
    EXPECT_EQ(m_prompts.busyDepth(), 0);
}

TEST_F(RequestEditingTest, RemovalIsRefusedOutsideTheActualPeriods)
{
    // Request 1 has an old period with the actual version, and request 2 has an old version, so
    // each check is triggered on its own.
    addRequest(database(), {.id = 1, .dateReq = requestseed::kOldPeriod, .dateVer = requestseed::kActualVersion});
    addRequest(database(), {.id = 2, .dateVer = requestseed::kOldVersion});
    // Here the period is quoted as dd.MM.yyyy, unlike in the edit guard's period message.
    EXPECT_EQ(testsupport::refusalOf([&] { removeLine(context(), row(1), {2, false, 0}); }),
              QStringLiteral("Нельзя удалять ЛС из этой заявки, так как дата начала периода этой заявки \"01.01.2026\" не "
                             "соответствует актуальным датам периода \"2027-01-01\", установленным Департаментом!"));
    EXPECT_EQ(testsupport::refusalOf([&] { removeLine(context(), row(2), {2, false, 0}); }),
              QStringLiteral("Нельзя удалять ЛС из этой заявки, так как дата актуальности этой заявки \"01.12.2025\" не "
                             "соответствует актуальным датам \"2026-12-01\", установленным Департаментом!"));
}

TEST(NewRequestForm, OpensOnTheLatestPairAndAChosenDateTakesItsPartnerAndName)
{
    core::SettingsList settings;
    NewRequestValues values;
    // Periods and versions are paired by their positions in the two ';' lists.
    values.periodsText = QStringLiteral("2026-01-01;2027-01-01");
    values.versionsText = QStringLiteral("2025-12-01;2026-12-01");
    values.dateReq = QStringLiteral("2027-01-01");
    values.dateVer = QStringLiteral("2026-12-01");
    values.sourceCode = QStringLiteral("2");
    NewRequestForm form(settings, values);
    EXPECT_EQ(form.caption(), QStringLiteral("Новая заявка для пользователя"));
    // The current dates select index 1 of each list.
    EXPECT_EQ(form.periodIndex(), 1);
    EXPECT_EQ(form.versionIndex(), 1);
    // A given source code fixes the source on the form.
    EXPECT_TRUE(form.sourceFixed());
    // Choosing period 0 moves the version to its partner at index 0. The name is rebuilt from
    // 2025-12-01's day and month and 2026-01-01's year.
    form.chooseDate(0);
    EXPECT_EQ(form.versionIndex(), 0);
    EXPECT_EQ(form.name(), QStringLiteral("01.12 2026 год"));
    // On success accept returns no message and writes the chosen dates, the typed name and the
    // source into values().
    EXPECT_FALSE(form.accept(QStringLiteral("Своё имя"), {}));
    EXPECT_EQ(form.values().dateReq, QStringLiteral("2026-01-01"));
    EXPECT_EQ(form.values().dateVer, QStringLiteral("2025-12-01"));
    EXPECT_EQ(form.values().name, QStringLiteral("Своё имя"));
    EXPECT_EQ(form.values().sourceCode, QStringLiteral("2"));
}

TEST(NewRequestForm, UnknownDatesFallBackToTheFirstEntryAndTheChecksOfOk)
{
    core::SettingsList settings;
    NewRequestValues values;
    // A summary form changes the caption and puts a prefix on the name.
    values.summary = true;
    values.periodsText = QStringLiteral("2027-01-01");
    values.versionsText = QStringLiteral("2026-12-01");
    // 2030-01-01 is not in the list, so the form falls back to index 0.
    values.dateReq = QStringLiteral("2030-01-01");
    NewRequestForm form(settings, values);
    EXPECT_EQ(form.caption(), QStringLiteral("Итоговая заявка по ЛПУ"));
    EXPECT_EQ(form.periodIndex(), 0);
    // With no source given, the form defaults to source 1 and leaves it changeable.
    EXPECT_EQ(form.sourceCode(), QStringLiteral("1"));
    EXPECT_FALSE(form.sourceFixed());
    form.chooseDate(0);
    EXPECT_EQ(form.name(), QStringLiteral("Итоговая 01.12 2027 год"));
    // A name of only spaces counts as blank, and the error points at the name field.
    const auto blank = form.accept(QStringLiteral("   "), QStringLiteral("0101001"));
    ASSERT_TRUE(blank);
    EXPECT_EQ(blank->message, QStringLiteral("Укажите комментарий (название)!"));
    EXPECT_TRUE(blank->nameField);
    // A summary also needs an institution, while the non-summary form above was accepted with an
    // empty one.
    const auto noInstitution = form.accept(QStringLiteral("Итоговая"), {});
    ASSERT_TRUE(noInstitution);
    EXPECT_EQ(noInstitution->message, QStringLiteral("Укажите учреждение ввода!"));
    EXPECT_FALSE(form.accept(QStringLiteral("Итоговая"), QStringLiteral("0101001")));
    // The accepted institution is stored in values().lpu.
    EXPECT_EQ(form.values().lpu, QStringLiteral("0101001"));
}

}  // namespace
