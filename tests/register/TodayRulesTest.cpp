// The register's rules on "today" read the program's clock, not the machine's: with a day set
// years away from the machine's date, the earliest start of a new scheme, the scheme's "this
// year" rule and the records in force (an SQL rule) all follow the set day.

#include "core/AppError.h"
#include "core/Clock.h"
#include "core/RunState.h"
#include "register/DeletionRefusals.h"
#include "register/SchemeCard.h"
#include "support/CaseName.h"
#include "support/QStringPrinter.h"
#include "support/RegisterSeed.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using beneficiaries::SchemeCard;
using beneficiaries::SchemeRecord;

namespace {

const QDate kSetDay(2033, 3, 20);

class TodayRulesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerseed::seedSmallRegister(m_db.database());
        m_db.database().transaction().commitRetaining();
        m_state.userName = QStringLiteral("u2");
        m_state.institutionId = registerseed::kInstitution;
        core::setToday(kSetDay);
    }
    void TearDown() override { core::setToday(QDate()); }

    testsupport::TestDatabase m_db;
    testsupport::ScriptedPrompts m_prompts;
    core::RunState m_state;
};

// A new metformin scheme of person 4 under presence 4 (open since 2019), started on `start`:
// what the card answers, the refusal or "saved".
QString saveNewScheme(db::Database& database, core::Prompts& prompts, const core::RunState& state, const QDate& start)
{
    SchemeCard card(database, prompts, state);
    SchemeRecord record = card.openNew(4, 2, 4, 3);
    record.medicine = 100;
    record.month = 1;
    record.untilYearEnd = 5;
    record.twelveMonths = 10;
    record.start = start;
    try {
        card.save(record);
        return QStringLiteral("saved");
    } catch (const core::AppError& error) {
        return error.message();
    }
}

struct TodayCase {
    const char* name;
    QString (*observe)(db::Database&, core::Prompts&, const core::RunState&);
    const char* expected;
};

class TodayRulesTest : public TodayRulesFixture, public ::testing::WithParamInterface<TodayCase> {};

TEST_P(TodayRulesTest, FollowTheSetDay)
{
    EXPECT_EQ(GetParam().observe(m_db.database(), m_prompts, m_state), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, TodayRulesTest, ::testing::Values(
    TodayCase{"NewSchemeEarliestStartIsFourteenDaysBack",
              [](db::Database& database, core::Prompts& prompts, const core::RunState& state) {
                  SchemeCard card(database, prompts, state);
                  card.openNew(4, 2, 4, 3);
                  return card.minimumStart().value_or(QDate()).toString(Qt::ISODate);
              },
              "2033-03-06"},
    TodayCase{"NewSchemeStartingFifteenDaysBackRefused",
              [](db::Database& database, core::Prompts& prompts, const core::RunState& state) {
                  return saveNewScheme(database, prompts, state, kSetDay.addDays(-15));
              },
              "Дата начала схемы лечения 05.03.2033 раньше допустимой даты 06.03.2033"},
    TodayCase{"NewSchemeStartingFourteenDaysBackSaved",
              [](db::Database& database, core::Prompts& prompts, const core::RunState& state) {
                  return saveNewScheme(database, prompts, state, kSetDay.addDays(-14));
              },
              "saved"},
    // The twelve months' quantity of a stored scheme is edited only in the year the scheme began.
    TodayCase{"TwelveMonthsEditableOnlyForASchemeOfTheSetYear",
              [](db::Database& database, core::Prompts& prompts, const core::RunState& state) {
                  SchemeCard card(database, prompts, state);
                  SchemeRecord record = card.openEdit(4);
                  QStringList answers;
                  for (const QDate& start : {QDate(2033, 1, 10), QDate(2026, 1, 10)}) {
                      record.start = start;
                      answers << (card.twelveMonthsEditable(record) ? QStringLiteral("yes") : QStringLiteral("no"));
                  }
                  return answers.join(u' ');
              },
              "yes no"},
    // Person 5's only presence ends before the set day but long after the machine's date: it no
    // longer keeps the person.
    TodayCase{"PresenceEndedBeforeTheSetDayNoLongerInForce",
              [](db::Database& database, core::Prompts&, const core::RunState&) {
                  registerseed::exec(database, QStringLiteral("update WREG_PEOPLEREG set DATE_E='2032-12-31' where IDP=5"));
                  return beneficiaries::personDeletionRefusal(database, 5, {false, true, false}).text.section(u'!', 0, 0);
              },
              "Нельзя удалить запись пациента"}),
    testsupport::CaseName());

}  // namespace
