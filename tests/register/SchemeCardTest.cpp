// The scheme card's rules against a small register: the earliest start of a new scheme, the
// duplicate and same-INN tests, the question when a scheme ends with or without prescriptions,
// the checks before writing in their order, copies and the register drop-down, with the saved
// rows and journal lines read back through a second connection.

#include "core/AppError.h"
#include "core/RunState.h"
#include "register/SchemeCard.h"
#include "support/CaseName.h"
#include "support/QStringPrinter.h"
#include "support/RegisterSeed.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>

using beneficiaries::SchemeCard;
using beneficiaries::SchemeRecord;
using core::PromptButton;

namespace {

// Every start and end date in the cases is an offset from this one value, and the refusal text
// built by earlyStart formats the same value. That keeps the 14- and 15-day cases measured from
// the same day that the expected message names.
const QDate kToday = QDate::currentDate();

// Person 4 of the small register: regional, in the diabetes register (presence 4) with an
// actual scheme 4 of insulin (no INN), 2 packs a month, 12 to the year's end, 24 a year.
class SchemeCardFixture : public ::testing::Test {
protected:
    // Each test gets a fresh seeded register. The seed and the extra reason row are committed
    // before the second connection opens, so every readBack sees the seed plus whatever save
    // itself committed.
    SchemeCardFixture()
    {
        registerseed::seedSmallRegister(m_db.database());
        // endToday writes closeReason 1, so a reason row with that ID exists for every ending
        // case.
        registerseed::exec(m_db.database(), QStringLiteral("insert into SP_REQREASON (ID, NAME) values (1, 'Отмена назначения')"));
        // commitRetaining publishes the rows to the reader connection while keeping the writer's
        // transaction open for the card.
        m_db.database().transaction().commitRetaining();
        // The saved USERID comes from this run state: the read-backs expect "u2" both on the
        // scheme row and as the author of the change.
        m_state.userName = QStringLiteral("u2");
        m_state.institutionId = registerseed::kInstitution;
        // Reading through a separate connection means a row counts as saved only if save committed
        // it, not just wrote it in the card's transaction.
        m_reader = m_db.openSecondConnection();
    }

    // Splits the setup on semicolons and runs each piece, then commits once. A literal holding a
    // semicolon would be cut in two. An empty setup runs nothing but still commits.
    void run(const QString& statements)
    {
        for (const QString& sql : statements.split(u';', Qt::SkipEmptyParts))
            registerseed::exec(m_db.database(), sql);
        m_db.database().transaction().commitRetaining();
    }

    // Returns the first column of the first row as text, read on the reader connection.
    QString readBack(const QString& sql) { return registerseed::scalar(*m_reader, sql).toString(); }

    testsupport::TestDatabase m_db;
    testsupport::ScriptedPrompts m_prompts;
    core::RunState m_state;
    std::unique_ptr<db::Database> m_reader;
};

// Builds the expected refusal: the rejected start, daysBack days before today, and the earliest
// allowed date, kNewSchemeDaysBack days before today, both as dd.MM.yyyy. With daysBack 15 the
// first date is today minus 15.
QString earlyStart(int daysBack)
{
    return QStringLiteral("Дата начала схемы лечения %1 раньше допустимой даты %2")
        .arg(kToday.addDays(-daysBack).toString(QStringLiteral("dd.MM.yyyy")),
             kToday.addDays(-SchemeCard::kNewSchemeDaysBack).toString(QStringLiteral("dd.MM.yyyy")));
}

// A new scheme of medicine 100 starting today. Its 1/5/10 quantities differ from scheme 4's
// 2/12/24, so it is no duplicate of scheme 4 unless a case changes the fields.
void newMetformin(SchemeRecord& r)
{
    r.medicine = 100;
    r.month = 1;
    r.untilYearEnd = 5;
    r.twelveMonths = 10;
    r.start = kToday;
}

// Ends the scheme today with reason 1. Ending is what brings up the question about this year's
// prescriptions.
void endToday(SchemeRecord& r)
{
    SchemeCard::setActual(r, false);
    r.end = kToday;
    r.closeReason = 1;
}

// A person and one prescription of medicine 101, the medicine scheme 4 holds as the copy test
// reads back. The institution code is '1', and %1 becomes 1 January of this year.
const char* const kPrescription =
    "insert into PEOPLE (ID, C_OGRN, NODEID, FAM, IM, OT, DR) values (1, '1', 1, 'КУЗНЕЦОВ', 'ИВАН', 'ИВАНОВИЧ', '1960-01-01');"
    "insert into RECEPT (ID, PEOPLEID, PEOPLEOGRN, PEOPLENODE, REQID, C_OGRN, DATE_VR) values (1, 1, '1', 1, 101, '1', '%1')";
const char* const kRequired = "Не заполнено одно из обязательных полей!";
const char* const kNoPrescriptions = "За текущий год по схеме лечения не было выписано ни одного рецепта. Сохранить схему лечения?";
const char* const kWithPrescriptions = "За текущий год по схеме лечения были выписаны рецепты. Следует указать выданное количество "
                                       "препарата. Продолжить сохранение схемы лечения?";

struct SchemeCase {
    const char* name;
    // The fields below give the case name, the setup statements and the record edits, then the
    // expected prompt and answer, refusal and stored TOPICAL.
    bool edit;  // scheme 4 edited, else a new scheme under presence 4
    void (*fill)(SchemeRecord&);
    const char* setup;
    PromptButton answer;   // None: no question is expected
    const char* question;
    QString (*refusal)();  // nullptr: no refusal
    const char* topical;   // the stored TOPICAL when saved; empty: nothing saved
};

class SchemeRulesTest : public SchemeCardFixture, public ::testing::WithParamInterface<SchemeCase> {};

// Seeds the case, fills the record, queues at most one answer, and saves. Then it checks four
// things in turn: the refusal text, that the queued answer was used, the first question asked, and
// what the reader connection sees.
TEST_P(SchemeRulesTest, SavesAsksOrRefusesInOrder)
{
    const SchemeCase& c = GetParam();
    // Prescriptions are written on 1 January of this year.
    run(QString::fromUtf8(c.setup).replace(QStringLiteral("%1"), QDate(kToday.year(), 1, 1).toString(Qt::ISODate)));
    SchemeCard card(m_db.database(), m_prompts, m_state);
    // openEdit loads stored scheme 4. openNew starts an empty scheme under presence 4, which the
    // saved row's IDPREG shows.
    SchemeRecord record = c.edit ? card.openEdit(4) : card.openNew(4, 2, 4, 3);
    c.fill(record);
    // An answer is queued only when a question is expected. allAnswersUsed then fails a case whose
    // question never came.
    if (c.answer != PromptButton::None)
        m_prompts.answer(c.answer);
    std::optional<qint64> saved;
    QString refusal;
    // A refusal comes as an AppError and leaves saved empty. A declined question returns no value
    // without throwing. Both lead to the "nothing saved" checks.
    try {
        saved = card.save(record);
    } catch (const core::AppError& error) {
        refusal = error.message();
    }
    EXPECT_EQ(refusal, c.refusal ? c.refusal() : QString());
    EXPECT_TRUE(m_prompts.allAnswersUsed());
    // An empty question text means the prompt log must stay empty. Its texts are printed if it is
    // not.
    if (*c.question != '\0') {
        ASSERT_FALSE(m_prompts.entries().isEmpty());
        EXPECT_EQ(m_prompts.entries().first().text, QString::fromUtf8(c.question));
    } else {
        EXPECT_TRUE(m_prompts.entries().isEmpty()) << m_prompts.texts().join(u'\n').toStdString();
    }
    // Nothing saved: the journal has no rows, and scheme 4 still reads '+' with 2.00 a month. A
    // case that refuses after a partial write fails here.
    if (*c.topical == '\0') {
        EXPECT_FALSE(saved.has_value());
        EXPECT_EQ(readBack(QStringLiteral("select count(*) from JOURNAL")), QStringLiteral("0"));
        EXPECT_EQ(readBack(QStringLiteral("select trim(TOPICAL)||'|'||KOLMONTH from WREG_LS where IDL=4")), QStringLiteral("+|2.00"));
        return;
    }
    ASSERT_TRUE(saved.has_value());
    // A new scheme takes IDL 6, the next free key in the seeded register. An edit keeps 4.
    EXPECT_EQ(*saved, c.edit ? 4 : 6);
    // IDPREG 4 and LTYPE 2 come from presence 4; u2 comes from the run state.
    EXPECT_EQ(readBack(QStringLiteral("select trim(TOPICAL)||'|'||IDPREG||'|'||LTYPE||'|'||USERID from WREG_LS where IDL=%1").arg(*saved)),
              QString::fromUtf8(c.topical) + QStringLiteral("|4|2|u2"));
    EXPECT_EQ(readBack(QStringLiteral("select OPER||'|'||OBJ||'|'||OBJID||'|'||DESCR from JOURNAL")),
              c.edit ? QStringLiteral("E|WREG_LS|4|Регистр: изменена схема лечения 4 3 2")
                     : QStringLiteral("I|WREG_LS|4|Регистр: добавлена схема лечения 4 3 2"));
}

// The cases come in groups: the 14- and 15-day starts mark the earliest start of a new scheme, and
// an edited scheme has no earliest start. A daily dose of 2 on both sides turns medicine 101 at
// 2/12/24 into a duplicate of scheme 4. A stored line of medicine 100 asks the same-INN question.
// Ending scheme 4 asks one of two questions, depending on this year's prescriptions and the issued
// quantity. The last cases fix the order of the checks: month before presence, presence before
// early start, and the question before the missing-reason refusal.
INSTANTIATE_TEST_SUITE_P(Cases, SchemeRulesTest, ::testing::Values(
    SchemeCase{"StartFifteenDaysBackRefused", false, [](SchemeRecord& r) { newMetformin(r); r.start = kToday.addDays(-15); },
               "", PromptButton::None, "", [] { return earlyStart(15); }, ""},
    SchemeCase{"StartFourteenDaysBackAccepted", false, [](SchemeRecord& r) { newMetformin(r); r.start = kToday.addDays(-14); },
               "", PromptButton::None, "", nullptr, "+"},
    SchemeCase{"EditedSchemeHasNoEarliestStart", true, [](SchemeRecord& r) { r.month = 3; }, "", PromptButton::None, "",
               nullptr, "+"},
    SchemeCase{"DuplicateFoundThroughTheDailyDose", false,
               [](SchemeRecord& r) { newMetformin(r); r.medicine = 101; r.month = 2; r.untilYearEnd = 12; r.twelveMonths = 24; r.daily = 2; },
               "update WREG_LS set KOLDAY=2 where IDL=4", PromptButton::None, "",
               [] { return QStringLiteral("Дублирование: такая схема лечения уже присутствует для пациента!"); }, ""},
    SchemeCase{"NoDuplicateWithoutADailyDose", false,
               [](SchemeRecord& r) { newMetformin(r); r.medicine = 101; r.month = 2; r.untilYearEnd = 12; r.twelveMonths = 24; },
               "", PromptButton::None, "", nullptr, "+"},
    SchemeCase{"SameInnWarningCancelled", false, newMetformin,
               "insert into WREG_LS (IDL, IDP, IDLS, IDREG, IDPREG, LTYPE, DATEADDEDIT, TOPICAL, KOLMONTH, KOLHALFYEAR, KOLLSNEW, "
               "USERID) values (30, 4, 100, 3, 4, 2, '2020-01-01', '+', 7, 7, 7, 'u1')",
               PromptButton::Cancel, "Дублирование: существует схема лечения с таким МНН для пациента!\r\nПродолжить?", nullptr, ""},
    SchemeCase{"EndingWithoutPrescriptionsAsksToSave", true, endToday, "", PromptButton::Yes, kNoPrescriptions, nullptr, "-"},
    SchemeCase{"EndingDeclinedKeepsTheCardOpen", true, endToday, "", PromptButton::No, kNoPrescriptions, nullptr, ""},
    SchemeCase{"EndingWithPrescriptionsAsksForTheIssuedQuantity", true, endToday, kPrescription, PromptButton::Yes,
               kWithPrescriptions, nullptr, "-"},
    SchemeCase{"EndingWithPrescriptionsAndAnIssuedQuantityAsksNothing", true,
               [](SchemeRecord& r) { endToday(r); r.issuedLastYear = 3; }, kPrescription, PromptButton::None, "", nullptr, "-"},
    SchemeCase{"PrescriptionsOfAnotherInstitutionDoNotCount", true, endToday,
               "update SP_REQLPU set C_OGRN='9' where ID='L1';insert into PEOPLE (ID, C_OGRN, NODEID, FAM, IM, OT, DR) values "
               "(1, '1', 1, 'КУЗНЕЦОВ', 'ИВАН', 'ИВАНОВИЧ', '1960-01-01');insert into RECEPT (ID, PEOPLEID, PEOPLEOGRN, "
               "PEOPLENODE, REQID, C_OGRN, DATE_VR) values (1, 1, '1', 1, 101, '1', '%1')",
               PromptButton::Yes, kNoPrescriptions, nullptr, "-"},
    SchemeCase{"EndedWithoutReasonAsksThenRefuses", true, [](SchemeRecord& r) { endToday(r); r.closeReason.reset(); }, "",
               PromptButton::Yes, kNoPrescriptions, [] { return QString::fromUtf8(kRequired); }, ""},
    SchemeCase{"MissingMonthRefusedBeforeMissingPresence", false,
               [](SchemeRecord& r) { newMetformin(r); r.month.reset(); r.idpreg.reset(); }, "", PromptButton::None, "",
               [] { return QString::fromUtf8(kRequired); }, ""},
    SchemeCase{"MissingPresenceRefusedBeforeEarlyStart", false,
               [](SchemeRecord& r) { newMetformin(r); r.idpreg.reset(); r.start = kToday.addDays(-20); }, "", PromptButton::None,
               "", [] { return QStringLiteral("Не выбран регистр!"); }, ""},
    SchemeCase{"WithoutOpenPresenceRefused", false, newMetformin,
               "update WREG_PEOPLEREG set DATE_E='2020-01-01' where IDPREG=4", PromptButton::None, "",
               [] { return QStringLiteral("Внимание: отсутствует актуальная запись в регистре для схемы лечения!"); }, "" }),
    testsupport::CaseName());

// A copy of an ended scheme 4 with files, a daily dose, a unit, a year and a remainder. It keeps
// the medicine, the quantities, the dose, the unit and the year. It drops the key, the dates, the
// close reason, the issued quantity, the remainder and the files, and it comes back actual.
TEST_F(SchemeCardFixture, CopyKeepsMedicineAndQuantitiesButNotTheFilesAndStartsEmpty)
{
    // Sets every field the copy must either keep or drop, so each one is checked against a
    // non-default value.
    run(QStringLiteral("update WREG_LS set KOLDAY=2, EDIZM='ШТ', YEARNEW=2019, TEXT=cast('PK' as blob), TOPICAL='-', "
                       "DATE_E='2021-01-01', REASONCLOSE=1, KOLLAST=4 where IDL=4"));
    SchemeCard card(m_db.database(), m_prompts, m_state);
    SchemeRecord copy = card.openCopy(4, 2, 4, 3, 4);
    // IDL 0 marks the copy as unsaved, so save inserts it and returns the new key 6.
    EXPECT_EQ(copy.idl, 0);
    EXPECT_EQ(copy.medicine, 101);
    EXPECT_EQ(copy.month.value_or(-1), 2.0);
    EXPECT_EQ(copy.untilYearEnd.value_or(-1), 12.0);
    EXPECT_EQ(copy.twelveMonths.value_or(-1), 24.0);
    EXPECT_EQ(copy.daily.value_or(-1), 2.0);
    EXPECT_FALSE(copy.start.isValid());
    EXPECT_TRUE(copy.actual);
    EXPECT_FALSE(copy.end.isValid());
    EXPECT_FALSE(copy.closeReason.has_value());
    EXPECT_FALSE(copy.issuedLastYear.has_value());
    // A copy is held to the same earliest start as a new scheme. Its start is empty, so it must be
    // set, here to today, before save.
    EXPECT_EQ(card.minimumStart(), kToday.addDays(-SchemeCard::kNewSchemeDaysBack));
    copy.start = kToday;
    EXPECT_EQ(card.save(copy).value_or(0), 6);
    // KOLLAST shows '-' when null and TEXT reads "no files" when null, so one string covers both
    // dropped fields next to the kept ones.
    EXPECT_EQ(readBack(QStringLiteral("select IDLS||'|'||KOLMONTH||'|'||KOLDAY||'|'||EDIZM||'|'||YEARNEW||'|'||trim(TOPICAL)||'|'||"
                                      "coalesce(KOLLAST,'-')||'|'||(case when TEXT is null then 'no files' else 'files' end) "
                                      "from WREG_LS where IDL=6")),
              QStringLiteral("101|2.00|2.00|ШТ|2019|+|-|no files"));
}

// Adds presence 22 of person 4 in register 8 with source 7. Medicine 100 is listed under source 7
// and medicine 101 under source 2, so each drop-down has one distinct entry.
TEST_F(SchemeCardFixture, ChosenPresenceFixesTheSourceAndAChangedRegisterIsAskedFor)
{
    run(QStringLiteral("insert into WREG_PEOPLEREG (IDPREG, IDP, IDREG, LTYPE, DATE_B, MKB, DSYEAR, USERID) values "
                       "(22, 4, 8, 7, '2019-01-01', 'I21', '2019-01-01', 'u1');"
                       "insert into REQLIST (DATE_REQ, DATE_VER, LTYPE, REQID) values ('2026-01-01', '2025-10-01', 7, 100);"
                       "insert into REQLIST (DATE_REQ, DATE_VER, LTYPE, REQID) values ('2026-01-01', '2025-10-01', 2, 101)"));
    SchemeCard card(m_db.database(), m_prompts, m_state);
    SchemeRecord record = card.openNew(4, 2, 4, 3);
    QStringList presences;
    for (const beneficiaries::SchemePresence& presence : card.presences())
        presences << QString::number(presence.idpreg);
    // presences() lists presence 4 before presence 22.
    EXPECT_EQ(presences, (QStringList{QStringLiteral("4"), QStringLiteral("22")}));
    EXPECT_EQ(card.medicines(2, 0).size(), 1);
    // For a new scheme, choosing a presence copies its register 8 and source 7 into the record.
    // The drop-down then follows the shown source 7 and offers only medicine 100.
    card.choosePresence(record, 22);
    EXPECT_EQ(record.idreg, 8);
    EXPECT_EQ(record.ltype, 7);
    EXPECT_EQ(card.shownSource(record), 7);
    const core::grid::LookupList bsk = card.medicines(card.shownSource(record), 0);
    ASSERT_EQ(bsk.size(), 1);
    EXPECT_EQ(bsk.key(0).toLongLong(), 100);

    // An edited scheme moves to another register only when the user agrees, and then takes its source.
    SchemeCard editing(m_db.database(), m_prompts, m_state);
    SchemeRecord scheme = editing.openEdit(4);
    // On an edited scheme, choosing another presence leaves LTYPE at 2. Save asks whether to
    // change the register: No returns no value, and Yes writes register 8, presence 22 and source
    // 7.
    editing.choosePresence(scheme, 22);
    EXPECT_EQ(scheme.ltype, 2);
    m_prompts.answer(PromptButton::No);
    EXPECT_FALSE(editing.save(scheme).has_value());
    EXPECT_EQ(m_prompts.last().text, QStringLiteral("Изменить регистр для схемы лечения?"));
    m_prompts.answer(PromptButton::Yes);
    EXPECT_EQ(editing.save(scheme).value_or(0), 4);
    EXPECT_EQ(readBack(QStringLiteral("select IDREG||'|'||IDPREG||'|'||LTYPE from WREG_LS where IDL=4")), QStringLiteral("8|22|7"));
}

// A stored scheme with no IDPREG is given presence 4, the only one of person 4 that fits. The
// choice is locked.
TEST_F(SchemeCardFixture, OldSchemeWithoutPresenceTakesTheOnlyOneThatFits)
{
    run(QStringLiteral("update WREG_LS set IDPREG=null where IDL=4"));
    SchemeCard card(m_db.database(), m_prompts, m_state);
    const SchemeRecord record = card.openEdit(4);
    EXPECT_EQ(record.idpreg.value_or(0), 4);
    EXPECT_FALSE(card.presenceChoiceEnabled());
    EXPECT_FALSE(card.twelveMonthsEditable(record));  // it started in 2020
}

}  // namespace
