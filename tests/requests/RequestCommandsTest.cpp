// Creating, copying and deleting requests against the demo institution: the rows written, the
// journal and the exact messages.

#include "RequestFixture.h"
#include "support/Refusal.h"
#include "support/ScriptedRequestDialogs.h"

#include "core/AppError.h"
#include "db/DbError.h"
#include "requests/RequestCommands.h"
#include "requests/RequestLines.h"
#include "requests/RequestRow.h"
#include "support/CaseName.h"
#include "support/QStringPrinter.h"

using namespace requests;
using requestseed::addLine;
using requestseed::addRequest;
using requestseed::kActualPeriod;
using requestseed::kActualVersion;
using requestseed::kOldPeriod;
using requestseed::kOldVersion;

namespace {

// Adds helpers to the shared fixture that read REQUEST, REQUEST_LS and JOURNAL back through the
// connection the commands use. It also holds dialogs whose answers each test scripts beforehand.
class RequestCommandsTest : public RequestFixture {
protected:
    // Builds a fresh RequestCommands on each call, so every create, copy or remove starts from the
    // dialogs' current script. update is the reference refresh callback, and the create test shows
    // that updateFirst false keeps it from being called.
    RequestCommands commands(ReferenceUpdate update = {}, bool updateFirst = true)
    {
        return RequestCommands(context(), m_dialogs, std::move(update), updateFirst);
    }

    // Takes row 0 of the result, so the id must exist; callers seed it first.
    RequestRow row(qint64 id)
    {
        db::Statement statement(database(), QStringLiteral("select * from REQUEST where ID=:ID"));
        statement.bind(QStringLiteral("ID"), id);
        return RequestRow::from(statement.open(), 0);
    }

    // The column name is pasted into the SQL text, so only literal field names are passed. A NULL
    // column comes back as an invalid QVariant, which the tests use to tell null from 0.
    QVariant lineValue(qint64 requestId, int reqId, const char* field)
    {
        db::Statement statement(database(), QStringLiteral("select %1 from REQUEST_LS where REQUESTID=:R and REQID=:ID")
                                                .arg(QString::fromLatin1(field)));
        statement.bind({{QStringLiteral("R"), requestId}, {QStringLiteral("ID"), reqId}});
        return statement.scalar();
    }

    qint64 lines(qint64 requestId)
    {
        return count(QStringLiteral("select count(*) from REQUEST_LS where REQUESTID=:R"), {{QStringLiteral("R"), requestId}});
    }

    // Flattens JOURNAL in insertion order into USERID|OPER|OBJ|OBJID|DESCR strings, with values
    // trimmed and NULL written as <null>. A test can then compare the whole journal, including a
    // missing description, in one assertion.
    QStringList journal()
    {
        const db::Dataset rows = db::Statement(database(), QStringLiteral(
            "select USERID, OPER, OBJ, OBJID, DESCR from JOURNAL order by ID")).open();
        QStringList result;
        for (int r = 0; r < rows.rowCount(); ++r) {
            QStringList fields;
            for (int c = 0; c < rows.columnCount(); ++c)
                fields << (rows.value(r, c).isValid() ? rows.value(r, c).toString().trimmed() : QStringLiteral("<null>"));
            result << fields.join(u'|');
        }
        return result;
    }

    ScriptedRequestDialogs m_dialogs;
};

TEST_F(RequestCommandsTest, NewRequestTakesTheLatestActualPeriodAndEveryMedicineOfItsList)
{
    // With id 41 seeded, the new request takes 42, the number after the highest present. It is
    // owned by admin, and the duplicate test shows that only the current user's requests clash.
    addRequest(database(), {.id = 41, .user = QStringLiteral("admin")});
    m_dialogs.answerSource(1);
    m_dialogs.confirmRequest([](NewRequestValues& v) { v.name = QStringLiteral("Моя заявка"); });
    QList<bool> updates;
    // Records the atStartup flag of each call and reports success; the update must run exactly
    // once, and not as a startup update.
    const std::optional<qint64> id = commands([&updates](bool atStartup) {
        updates << atStartup;
        return true;
    }).create();

    ASSERT_EQ(id, 42);
    EXPECT_EQ(updates, QList<bool>{false});
    EXPECT_EQ(m_dialogs.sourcePrompts, QStringList{QStringLiteral("Вводить заявку для источника финансирования|")});
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    const NewRequestValues& shown = m_dialogs.shown.first();
    // The form opens on the latest period and version pair. Its proposed name takes the version's
    // day and month and the period's year: version 2026-12-01 with period 2027-01-01 gives 01.12
    // 2027.
    EXPECT_EQ(shown.dateReq, QStringLiteral("2027-01-01"));
    EXPECT_EQ(shown.dateVer, QStringLiteral("2026-12-01"));
    EXPECT_EQ(shown.name, QStringLiteral("01.12 2027 год"));
    EXPECT_EQ(shown.sourceCode, QStringLiteral("1"));
    EXPECT_EQ(shown.userName, QStringLiteral("vrach"));
    EXPECT_FALSE(shown.summary);

    const RequestRow created = row(42);
    EXPECT_EQ(created.name, QStringLiteral("Моя заявка"));
    EXPECT_EQ(created.dateReq, kActualPeriod);
    EXPECT_EQ(created.dateVer, kActualVersion);
    EXPECT_EQ(created.ltype, QStringLiteral("1"));
    EXPECT_EQ(created.userId, QStringLiteral("vrach"));
    EXPECT_EQ(created.common, QStringLiteral("-"));
    EXPECT_EQ(created.lpu, requestseed::kDemoLpu);
    // 18 is the number of medicines in the fixture's list for source 1, and every line starts
    // without quantity or reason.
    EXPECT_EQ(lines(42), 18);
    EXPECT_EQ(count(QStringLiteral("select count(*) from REQUEST_LS where REQUESTID=42 and (KO is not null or REASON is not null)")), 0);
    EXPECT_EQ(journal(), QStringList{QStringLiteral("vrach|I|REQUEST|42|Добавление заявки")});
    // Every busy indicator raised during creation must be lowered again.
    EXPECT_EQ(m_prompts.busyDepth(), 0);
}

TEST_F(RequestCommandsTest, WithoutAnUpdateWiredInCreationGoesOnAndCancellingWritesNothing)
{
    // Answering the source question with 0 returns no id, and so does cancelling the form after
    // source 2; neither leaves a row or a journal entry.
    m_dialogs.answerSource(0);
    EXPECT_EQ(commands().create(), std::nullopt);
    m_dialogs.answerSource(2);
    m_dialogs.cancelRequest();
    EXPECT_EQ(commands().create(), std::nullopt);
    EXPECT_EQ(count(QStringLiteral("select count(*) from REQUEST")), 0);
    EXPECT_TRUE(journal().isEmpty());
    // "Не обновлять справочники": the update is not run.
    m_dialogs.answerSource(0);
    bool updated = false;
    // With updateFirst false the callback must not be called, even though one is wired in.
    commands([&updated](bool) { return updated = true; }, false).create();
    EXPECT_FALSE(updated);
}

TEST_F(RequestCommandsTest, ASourceTheDepartmentClosedIsRefused)
{
    // An empty parameter value removes the department's date setting for that source, and the
    // command refuses before writing anything; the exact message is checked.
    setParam("ActualDate_Ver_BSK", "");
    m_dialogs.answerSource(7);
    EXPECT_EQ(testsupport::refusalOf([&] { commands().create(); }),
              QStringLiteral("Департамент не установил дату актуальности для источника финансирования \"БСК\""));
    setParam("ActualDate_Req_Reg", "");
    m_dialogs.answerSource(2);
    EXPECT_EQ(testsupport::refusalOf([&] { commands().create(); }),
              QStringLiteral("На данный момент Департаментом запрещено вводить новые заявки для этого источника финансирования!"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from REQUEST")), 0);
}

TEST_F(RequestCommandsTest, ASecondRequestOfTheSamePeriodVersionAndSourceIsRefusedAndNamed)
{
    // Two requests share this period, version and source 2: number 7 belongs to the current user
    // and number 8 to admin. The error must report 7, so only the current user's request counts.
    addRequest(database(), {.id = 7, .ltype = 2});
    addRequest(database(), {.id = 8, .ltype = 2, .user = QStringLiteral("admin")});
    m_dialogs.answerSource(2);
    m_dialogs.confirmRequest();
    try {
        commands().create();
        FAIL() << "the second request was created";
    } catch (const RequestExistsError& error) {
        EXPECT_EQ(error.existingId(), 7);
        EXPECT_EQ(error.message(),
                  QStringLiteral("Для этого пользователя уже добавлена заявка для источника финансирования \"региональный\"."));
    }
    EXPECT_EQ(count(QStringLiteral("select count(*) from REQUEST")), 2);
}

// Two workstations that take the same number at once: the one that comes second takes the next
// free number without a word, whether the other has committed its request or is still writing it.
TEST_F(RequestCommandsTest, TwoWorkstationsTakingTheSameNumberBothGetTheirRequest)
{
    addRequest(database(), {.id = 5, .user = QStringLiteral("admin")});
    // The second connection inserts id 6 in an open transaction. This workstation sees 5 as the
    // highest id, so the expected id 7 shows that it moved past the number held by the other
    // connection.
    const std::unique_ptr<db::Database> other = m_db.openSecondConnection();
    db::Statement(*other, QStringLiteral("insert into REQUEST (ID, NAME, DATE_REQ, DATE_VER, LTYPE, USERID, COMMON, LPU) "
                                         "values (6, 'Чужая', '2027-01-01', '2026-12-01', 2, 'zavotd', '-', '0101001')"))
        .execute();  // not committed yet: this workstation does not see it

    m_dialogs.answerSource(1);
    m_dialogs.confirmRequest();
    ASSERT_NO_THROW(commands().create());
    EXPECT_EQ(count(QStringLiteral("select count(*) from REQUEST where ID=7 and USERID='vrach'")), 1);
    EXPECT_GT(lines(7), 0);
    EXPECT_FALSE(journal().isEmpty());
    EXPECT_EQ(m_prompts.busyDepth(), 0);
    // The other transaction is committed only after every check, so the whole create ran while id
    // 6 was held uncommitted.
    other->transaction().commit();
}

TEST_F(RequestCommandsTest, CopyCarriesQuantitiesAndReasonsAndKeepsDroppedMedicinesWithTheirQuantity)
{
    const requestseed::Request old{.id = 1, .dateReq = kOldPeriod, .dateVer = kOldVersion, .ltype = 1};
    addRequest(database(), old);
    addLine(database(), 1, 1, 5, 2);    // in both lists
    addLine(database(), 1, 4);          // without a quantity
    addLine(database(), 1, 2, 5, 1);    // the new list dropped it
    addLine(database(), 1, 3, 0, 1);    // dropped, and nothing to carry
    m_dialogs.confirmRequest();
    // The copy keeps the old request's source and targets the latest actual period, as the form it
    // shows proves.
    const std::optional<qint64> id = commands().copy(row(1));

    ASSERT_EQ(id, 2);
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_EQ(m_dialogs.shown.first().sourceCode, QStringLiteral("1"));
    EXPECT_EQ(m_dialogs.shown.first().dateReq, QStringLiteral("2027-01-01"));
    EXPECT_EQ(row(2).name, QStringLiteral("01.12 2027 год"));
    // The copy holds all 18 medicines of the new list plus medicine 2, which the new list dropped
    // but which is carried because it had a quantity. Medicine 3 was dropped with quantity 0, so
    // it is not carried.
    EXPECT_EQ(lines(2), 18 + 1);
    EXPECT_EQ(lineValue(2, 1, "KO").toDouble(), 5.0);
    EXPECT_EQ(lineValue(2, 1, "REASON").toInt(), 2);
    EXPECT_FALSE(lineValue(2, 4, "KO").isValid());  // null, not 0
    // Medicine 19 had no line in the old request, so its new line carries nothing.
    EXPECT_FALSE(lineValue(2, 19, "KO").isValid());
    // A carried medicine keeps its quantity but loses its reason.
    EXPECT_EQ(lineValue(2, 2, "KO").toDouble(), 5.0);
    EXPECT_FALSE(lineValue(2, 2, "REASON").isValid());
    EXPECT_EQ(count(QStringLiteral("select count(*) from REQUEST_LS where REQUESTID=2 and REQID=3")), 0);
    // Only the insert is journalled; copying the lines adds no entries.
    EXPECT_EQ(journal(), QStringList{QStringLiteral("vrach|I|REQUEST|2|Добавление заявки")});

    // The carried medicine is outside the new list: the lines view shows it red.
    RequestLines view(database(), requestseed::kDemoLpu);
    const RequestRow copied = row(2);
    // CHANGEDATE is null only for the carried medicine 2, which is how the view marks a line
    // outside the list; every other line has it set.
    const LinesLoad load = view.load(&copied, {});
    bool found = false;
    for (int r = 0; r < load.lines.rowCount(); ++r) {
        if (load.lines.value(r, QStringLiteral("REQID")).toInt() == 2) {
            found = true;
            EXPECT_FALSE(load.lines.value(r, QStringLiteral("CHANGEDATE")).isValid());
        } else {
            EXPECT_TRUE(load.lines.value(r, QStringLiteral("CHANGEDATE")).isValid());
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(RequestCommandsTest, CopyOntoItselfIsRefused)
{
    // Request 3 already sits in the actual period for source 1, so the copy would target the
    // request it copies from.
    addRequest(database(), {.id = 3, .ltype = 1});
    m_dialogs.confirmRequest();
    EXPECT_EQ(testsupport::refusalOf([&] { commands().copy(row(3)); }), QStringLiteral("Эта заявка является исходной для копирования!"));
    EXPECT_TRUE(journal().isEmpty());
}

TEST_F(RequestCommandsTest, CopyOverAnotherRequestAsksAndReplacesOnlyItsLines)
{
    addRequest(database(), {.id = 1, .dateReq = kOldPeriod, .dateVer = kOldVersion, .ltype = 1});
    addLine(database(), 1, 1, 7);
    addRequest(database(), {.id = 2, .name = QStringLiteral("Прежнее имя"), .ltype = 1});
    addLine(database(), 2, 1, 1);
    addLine(database(), 2, 4, 2);  // the old request has no line of it: null after the copy

    m_dialogs.confirmRequest();
    m_prompts.cancelNext();
    EXPECT_EQ(commands().copy(row(1)), std::nullopt);
    ASSERT_EQ(m_prompts.entries().size(), 1);
    EXPECT_EQ(m_prompts.last().title, QStringLiteral("Запрос"));
    EXPECT_EQ(m_prompts.last().text, QStringLiteral("Для этого пользователя уже добавлена заявка для источника финансирования "
                                                    "\"федеральный\".\r\nЗаменить заявку?"));
    EXPECT_EQ(lineValue(2, 1, "KO").toDouble(), 1.0);

    m_dialogs.confirmRequest();
    m_prompts.answer(core::PromptButton::Ok);
    // Accepting copies into the existing id 2: its name stays, its lines become the copied set of
    // 18, and no third request is made.
    EXPECT_EQ(commands().copy(row(1)), 2);
    EXPECT_EQ(row(2).name, QStringLiteral("Прежнее имя"));
    EXPECT_EQ(lineValue(2, 1, "KO").toDouble(), 7.0);
    EXPECT_FALSE(lineValue(2, 4, "KO").isValid());
    EXPECT_EQ(lines(2), 18);
    EXPECT_EQ(count(QStringLiteral("select count(*) from REQUEST")), 2);
    // Only the accepted copy is journalled; the cancelled attempt wrote nothing.
    EXPECT_EQ(journal(), QStringList{QStringLiteral("vrach|I|REQUEST|2|Добавление заявки")});
}

// One state the department forbids deleting in: the seeded request and the exact refusal text.
struct DeleteCase {
    const char* name;
    requestseed::Request request;
    const char* message;
};

class RequestDeleteRefusalTest : public RequestCommandsTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(RequestDeleteRefusalTest, StatesOfTheDepartmentForbidDeletion)
{
    addRequest(database(), GetParam().request);
    EXPECT_EQ(testsupport::refusalOf([&] { commands().remove(row(GetParam().request.id)); }), QString::fromUtf8(GetParam().message));
    EXPECT_EQ(count(QStringLiteral("select count(*) from REQUEST")), 1);
    // The refusal comes before the deletion question, so no prompt is recorded.
    EXPECT_TRUE(m_prompts.entries().isEmpty());
}

const QDateTime kWhen(QDate(2026, 12, 10), QTime(12, 0));

// Rejection is refused only for a request with common '+'; the next test deletes a rejected
// request seeded without that value.
INSTANTIATE_TEST_SUITE_P(
    States, RequestDeleteRefusalTest,
    ::testing::Values(
        DeleteCase{"approved", {.id = 1, .common = QStringLiteral("+"), .depChanged = kWhen},
                   "Эту заявку удалить нельзя, так как она уже была утверждена Департаментом!"},
        DeleteCase{"accepted", {.id = 1, .common = QStringLiteral("+"), .tsSend = kWhen, .acceptDate = kWhen},
                   "Эту заявку удалить нельзя, так как она уже была принята Департаментом!"},
        DeleteCase{"sent", {.id = 1, .tsSend = kWhen}, "Эту заявку удалить нельзя, так как она уже была отправлена в Департамент!"},
        DeleteCase{"rejected_summary", {.id = 1, .common = QStringLiteral("+"), .rejectDate = kWhen},
                   "Эту заявку удалить нельзя, так как она уже была рассмотрена и отклонена Департаментом!\r\nВы может "
                   "сформировать итоговую заявку заново или скопировать данные с другой заявки."}),
    testsupport::CaseName());

TEST_F(RequestCommandsTest, ARejectedDepartmentRequestIsDeletedWithItsLinesAfterConfirmation)
{
    // Rejected by the department but seeded without common '+', so deletion is allowed after the
    // warning question.
    const requestseed::Request request{.id = 9, .name = QStringLiteral("Отклонённая"), .rejectDate = kWhen};
    addRequest(database(), request);
    requestseed::addListLines(database(), request, 1);

    // Cancelling the question keeps the request and its 18 lines.
    m_prompts.cancelNext();
    EXPECT_FALSE(commands().remove(row(9)));
    EXPECT_EQ(lines(9), 18);

    m_prompts.answer(core::PromptButton::Ok);
    EXPECT_TRUE(commands().remove(row(9)));
    EXPECT_EQ(m_prompts.last().title, QStringLiteral("Подтверждение удаления"));
    EXPECT_EQ(m_prompts.last().text, QStringLiteral("Удалить заявку вместе со всеми ее лекарствами?"));
    EXPECT_EQ(m_prompts.last().icon, core::PromptIcon::Warning);
    EXPECT_EQ(lines(9), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from REQUEST")), 0);
    // A deletion is journalled as D, with the request's name in place of its id and no
    // description.
    EXPECT_EQ(journal(), QStringList{QStringLiteral("vrach|D|REQUEST|Отклонённая|<null>")});
}

TEST_F(RequestCommandsTest, ARequestWithALongNameIsDeletedAndNamedByTheStartOfItsName)
{
    // 60 characters, more than the 50 that the journal entry keeps.
    const QString name = QString(60, u'Я');
    addRequest(database(), {.id = 9, .name = name});
    m_prompts.answer(core::PromptButton::Ok);
    EXPECT_TRUE(commands().remove(row(9)));
    // OBJID holds only the first 50 characters of the name.
    EXPECT_EQ(journal(), QStringList{QStringLiteral("vrach|D|REQUEST|%1|<null>").arg(name.left(50))});
}

}  // namespace
