// The register's cards beside another writer: a second connection appends a row under the key a
// card is about to take (one more than the largest) and commits it only after the card's save.
// Every card saves under the next free key, the user sees nothing of it, and both rows stay.

#include "core/RunState.h"
#include "register/CategoryCard.h"
#include "register/PersonCard.h"
#include "register/PresenceCard.h"
#include "register/SchemeCard.h"
#include "support/CaseName.h"
#include "support/QStringPrinter.h"
#include "support/RegisterSeed.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Holds what every card constructor takes. This lets each save function below have the one
// signature that ClashCase stores.
struct CardEnvironment {
    db::Database& database;
    core::Prompts& prompts;
    const core::RunState& state;
};

// Fills every field of a new person card for seeded institution 2. value_or(0) turns a refused
// save into key 0, which can never equal taken + 1, so the test fails instead of crashing.
qint64 savePerson(const CardEnvironment& in)
{
    beneficiaries::PersonCard card(in.database, in.prompts, in.state, 2);
    beneficiaries::PersonRecord record = card.blank();
    record.surname = QStringLiteral("НОВИКОВА");
    record.name = QStringLiteral("АННА");
    record.birthDate = QDate(1980, 3, 10);
    record.address = QStringLiteral("ул. Садовая, 5");
    record.policy = QStringLiteral("7700000000001238");
    record.categoryCode = QStringLiteral("202");
    record.diagnosis = QStringLiteral("I10");
    record.categoryStart = QDate(2024, 1, 1);
    return card.save(record).value_or(0);
}

// Adds a category for seeded person 3. Its diagnosis I10 is the one the fixture puts into S_MKB.
qint64 saveCategory(const CardEnvironment& in)
{
    beneficiaries::CategoryCard card(in.database, in.prompts, in.state, 2);
    beneficiaries::CategoryRecord record = card.blank(3);
    record.code = QStringLiteral("202");
    record.diagnosis = QStringLiteral("I10");
    record.start = QDate(2024, 2, 1);
    return card.save(record);
}

// Adds a presence. blank(8, 2, 6) takes its ids from the seed, and the presence keeps the dates
// the card asks for.
qint64 savePresence(const CardEnvironment& in)
{
    beneficiaries::PresenceCard card(in.database, in.state);
    beneficiaries::PresenceRecord record = card.blank(8, 2, 6);
    record.diagnosis = QStringLiteral("E11");
    record.diagnosed = QDate(2023, 5, 1);
    record.start = QDate(2024, 1, 1);
    return card.save(record);
}

// Opens a new scheme line on seeded ids and fills the amounts. The start is today, so the scheme
// is current on the day the test runs. A refused save gives 0, as for the person card.
qint64 saveScheme(const CardEnvironment& in)
{
    beneficiaries::SchemeCard card(in.database, in.prompts, in.state);
    beneficiaries::SchemeRecord record = card.openNew(4, 2, 4, 3);
    record.medicine = 100;
    record.month = 1;
    record.untilYearEnd = 5;
    record.twelveMonths = 10;
    record.start = QDate::currentDate();
    return card.save(record).value_or(0);
}

// `table` and `key` name the table and its key column. The test reads max(key) from them to find
// the key the card will want. `otherRow` is the competing insert, and `save` runs the card under
// test.
struct ClashCase {
    const char* name;
    const char* table;
    const char* key;
    const char* otherRow;  // the other writer's row, its key bound as K
    qint64 (*save)(const CardEnvironment&);
};

// Builds a fresh database for each test, because each test commits the other writer's rows. It
// seeds the register and adds the I10 diagnosis. commitRetaining makes all of it visible to the
// second connection opened after it.
class CardKeyClashTest : public ::testing::TestWithParam<ClashCase> {
protected:
    CardKeyClashTest()
    {
        registerseed::seedSmallRegister(m_db.database());
        registerseed::exec(m_db.database(), QStringLiteral("insert into S_MKB (COD_DS, NAME_DS) values ('I10', 'Диагноз')"));
        m_db.database().transaction().commitRetaining();
        m_state.userName = QStringLiteral("u2");
        m_state.institutionId = registerseed::kInstitution;
        m_other = m_db.openSecondConnection();
    }

    testsupport::TestDatabase m_db;
    testsupport::ScriptedPrompts m_prompts;
    core::RunState m_state;
    std::unique_ptr<db::Database> m_other;
};

TEST_P(CardKeyClashTest, SavesUnderTheNextFreeKey)
{
    const ClashCase& c = GetParam();
    const QString table = QString::fromLatin1(c.table);
    const QString key = QString::fromLatin1(c.key);
    // The key the card would take if nothing were in its way. For example, with max(IDP) = 5,
    // taken is 6.
    const qint64 taken =
        registerseed::scalar(*m_other, QStringLiteral("select max(%1) from %2").arg(key, table)).toLongLong() + 1;
    // Inserts the other writer's row under `taken` but does not commit it. So the card's
    // transaction cannot see the row, yet the key is already held.
    registerseed::exec(*m_other, QString::fromUtf8(c.otherRow), {{QStringLiteral("K"), taken}});

    const qint64 saved = c.save({m_db.database(), m_prompts, m_state});
    // The other writer commits only after the card has saved. Without that order there would be no
    // clash to test.
    m_other->transaction().commit();

    // The card must show the user no message. On failure, the texts of the prompts it did show are
    // printed.
    EXPECT_TRUE(m_prompts.entries().isEmpty()) << m_prompts.texts().join(u'\n').toStdString();
    // The card must skip exactly one key. Continuing the example, taken 6 gives saved 7.
    EXPECT_EQ(saved, taken + 1);
    // Both rows must exist afterwards under their own keys: the other writer's row and the card's
    // row.
    EXPECT_EQ(registerseed::scalar(m_db.database(), QStringLiteral("select count(*) from %1 where %2 in (:A, :B)").arg(table, key),
                                   {{QStringLiteral("A"), taken}, {QStringLiteral("B"), saved}})
                  .toInt(),
              2);
}

// A load adds many rows in one transaction before it commits: a card saving meanwhile finds the
// next keys taken one after another by rows it cannot see, and still saves, above the run.
TEST_P(CardKeyClashTest, SavesAboveARunOfKeysAnotherWriterHoldsUncommitted)
{
    const ClashCase& c = GetParam();
    const QString table = QString::fromLatin1(c.table);
    const QString key = QString::fromLatin1(c.key);
    // Forty consecutive keys, from first to first + 39, are held uncommitted by the other
    // connection, as a long load would hold them.
    constexpr int kRun = 40;
    const qint64 first =
        registerseed::scalar(*m_other, QStringLiteral("select max(%1) from %2").arg(key, table)).toLongLong() + 1;
    for (int i = 0; i < kRun; ++i)
        registerseed::exec(*m_other, QString::fromUtf8(c.otherRow), {{QStringLiteral("K"), first + i}});

    const qint64 saved = c.save({m_db.database(), m_prompts, m_state});
    m_other->transaction().commit();

    EXPECT_TRUE(m_prompts.entries().isEmpty()) << m_prompts.texts().join(u'\n').toStdString();
    // At least first + kRun, because the card only has to land above the run, not right after it.
    EXPECT_GE(saved, first + kRun);
    // kRun rows of the other writer plus the card's one, which is 41. This holds only if nothing
    // else has a key from `first` upward.
    EXPECT_EQ(registerseed::scalar(m_db.database(), QStringLiteral("select count(*) from %1 where %2 >= :A").arg(table, key),
                                   {{QStringLiteral("A"), first}})
                  .toInt(),
              kRun + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cards, CardKeyClashTest,
    ::testing::Values(
        ClashCase{"Person", "WREG_PEOPLE", "IDP",
                  "insert into WREG_PEOPLE (IDP, FAM, IM, LPU_ID, LTYPE, USERID) values (:K, 'ДРУГОВ', 'ОЛЕГ', 'L1', 2, 'u1')",
                  savePerson},
        ClashCase{"Category", "WREG_PEOPLECATL", "IDPC",
                  "insert into WREG_PEOPLECATL (IDPC, IDP, C_CATL, DSKOD, DATE_BN, LTYPE, USERID) "
                  "values (:K, 5, '202', 'J45', '2024-01-01', 2, 'u1')",
                  saveCategory},
        ClashCase{"Presence", "WREG_PEOPLEREG", "IDPREG",
                  "insert into WREG_PEOPLEREG (IDPREG, IDP, IDREG, LTYPE, DATE_B, MKB, USERID) "
                  "values (:K, 5, 6, 2, '2024-01-01', 'J45', 'u1')",
                  savePresence},
        ClashCase{"Scheme", "WREG_LS", "IDL",
                  "insert into WREG_LS (IDL, IDP, IDLS, IDREG, LTYPE, TOPICAL, USERID) values (:K, 5, 101, 6, 2, '-', 'u1')",
                  saveScheme}),
    testsupport::CaseName());

}  // namespace
