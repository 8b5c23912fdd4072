// The category dialog's and the presence card's rules against a small register: the source a
// register fixes, its diagnosis list, the duplicate and closing guards, the required fields and
// the journal lines, with the saved rows read back through a second connection.

#include "core/AppError.h"
#include "core/RunState.h"
#include "register/CategoryCard.h"
#include "register/PresenceCard.h"
#include "support/CaseName.h"
#include "support/QStringPrinter.h"
#include "support/RegisterSeed.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>

using beneficiaries::CategoryCard;
using beneficiaries::CategoryRecord;
using beneficiaries::PresenceCard;
using beneficiaries::PresenceRecord;

namespace {

// Each test gets its own fixture and so its own TestDatabase member. It holds the small register,
// five extra diagnosis codes, a run state for user u2 at the seeded institution, and a second
// connection used to check what was actually committed.
class RegisterCardsFixture : public ::testing::Test {
protected:
    RegisterCardsFixture()
    {
        registerseed::seedSmallRegister(m_db.database());
        // These codes feed the diagnosis lists and the diagnosis checks of the presence cases. I21
        // and I21.4 are the only ones the register-8 rule is expected to keep.
        for (const char* code : {"I10", "I21", "I21.4", "E10.9", "J45"})
            registerseed::exec(m_db.database(), QStringLiteral("insert into S_MKB (COD_DS, NAME_DS) values (:C, 'Диагноз')"),
                               {{QStringLiteral("C"), QString::fromLatin1(code)}});
        // The seed is committed before the reader connection opens, so readBack sees the seeded
        // rows as its starting point.
        m_db.database().transaction().commitRetaining();
        // Every expected saved row and journal line ends in or starts with u2, so this is the name
        // the cards must stamp on what they write.
        m_state.userName = QStringLiteral("u2");
        m_state.institutionId = registerseed::kInstitution;
        // Reads through this connection see only committed data, so a save that wrote rows without
        // committing them fails the readBack checks.
        m_reader = m_db.openSecondConnection();
    }

    // What another workstation reads now.
    QString readBack(const QString& sql, db::Statement::Bindings bindings = {})
    {
        // The queries join columns with || into one text, so a whole row is compared as one string
        // and a mismatch shows every column at once.
        return registerseed::scalar(*m_reader, sql, bindings).toString();
    }

    testsupport::TestDatabase m_db;
    testsupport::ScriptedPrompts m_prompts;
    core::RunState m_state;
    std::unique_ptr<db::Database> m_reader;
};

// Runs the work and returns the message of a core::AppError, or an empty string when nothing was
// thrown. Any other exception escapes and fails the test. An empty result is how the cases spell
// "saved".
QString refusalOf(const std::function<void()>& work)
{
    try {
        work();
    } catch (const core::AppError& error) {
        return error.message();
    }
    return {};
}

// One presence save. A new presence is made by blank(idp, personSource, idreg). An edited one is
// loaded by its key, and its row must still hold idp and idreg, because the expected row is built
// from them.
struct PresenceCase {
    const char* name;
    int idp;
    int personSource;
    int idreg;
    int editedPresence;  // 0: a new presence
    const char* diagnosis;
    QDate end;           // an exclusion date to set
    const char* setup;   // SQL run first, or empty
    const char* refusal; // empty: saved
    // The LTYPE the saved row must carry. It can differ from personSource, as register 8 shows,
    // and it is ignored for refused cases.
    int savedSource;
};

class PresenceRulesTest : public RegisterCardsFixture, public ::testing::WithParamInterface<PresenceCase> {};

TEST_P(PresenceRulesTest, SavesWithTheRegistersSourceOrRefuses)
{
    const PresenceCase& c = GetParam();
    // Setup statements are split at each ';', so no single statement may contain a semicolon
    // inside a literal. They are committed so that the "before" snapshot taken through the reader
    // includes them.
    if (*c.setup != '\0') {
        for (const QString& sql : QString::fromUtf8(c.setup).split(u';'))
            registerseed::exec(m_db.database(), sql);
        m_db.database().transaction().commitRetaining();
    }
    PresenceCard card(m_db.database(), m_state);
    PresenceRecord record = c.editedPresence != 0 ? card.load(c.editedPresence) : card.blank(c.idp, c.personSource, c.idreg);
    record.diagnosis = QString::fromUtf8(c.diagnosis);
    // A diagnosis date is set only together with a diagnosis, so an empty diagnosis leaves both
    // empty.
    record.diagnosed = *c.diagnosis != '\0' ? QDate(2023, 5, 1) : QDate();
    record.start = QDate(2024, 1, 1);
    // The exclusion switch follows the end date, so a case closes a presence just by giving an end
    // date.
    record.excluded = c.end.isValid();
    record.end = c.end;
    // Snapshot as "rows/closed rows". A refused save must change neither figure, which catches
    // both an added row and a wrongly closed one.
    const QString before = readBack(QStringLiteral("select count(*)||'/'||count(DATE_E) from WREG_PEOPLEREG"));
    qint64 key = 0;
    const QString refusal = refusalOf([&] { key = card.save(record); });
    EXPECT_EQ(refusal, QString::fromUtf8(c.refusal));
    if (*c.refusal != '\0') {
        EXPECT_EQ(readBack(QStringLiteral("select count(*)||'/'||count(DATE_E) from WREG_PEOPLEREG")), before);
        // The seed writes no journal lines, so any line here came from the refused save.
        EXPECT_EQ(readBack(QStringLiteral("select count(*) from JOURNAL")), QStringLiteral("0"));
        return;
    }
    // For the case Register8GivesSource7 this expects "4|8|7|I21.4|2024-01-01|-|u2|-". An absent
    // diagnosis or end date reads as "-" through coalesce.
    EXPECT_EQ(readBack(QStringLiteral("select IDP||'|'||IDREG||'|'||LTYPE||'|'||coalesce(MKB,'-')||'|'||DATE_B||'|'||"
                                      "coalesce(DATE_E,'-')||'|'||USERID||'|'||trim(PLACEOFRESIDENCE) from WREG_PEOPLEREG "
                                      "where IDPREG=:K"),
                       {{QStringLiteral("K"), key}}),
              QStringLiteral("%1|%2|%3|%4|2024-01-01|%5|u2|-")
                  .arg(c.idp)
                  .arg(c.idreg)
                  .arg(c.savedSource)
                  .arg(*c.diagnosis != '\0' ? QString::fromUtf8(c.diagnosis) : QStringLiteral("-"),
                       c.end.isValid() ? c.end.toString(Qt::ISODate) : QStringLiteral("-")));
    // Both lines name the person (OBJ WREG_PEOPLE, OBJID idp), not the presence key. The change
    // text has two blanks before the register number and the add text one. The comparison is
    // exact, so that difference is part of the expectation.
    const QString line = c.editedPresence != 0
        ? QStringLiteral("u2|E|WREG_PEOPLE|%1|Регистр: изменено присутствие пациента в регистре  %2 %3")
        : QStringLiteral("u2|I|WREG_PEOPLE|%1|Регистр: добавлено присутствие пациента в регистре %2 %3");
    EXPECT_EQ(readBack(QStringLiteral("select USERID||'|'||OPER||'|'||OBJ||'|'||OBJID||'|'||DESCR from JOURNAL")),
              line.arg(c.idp).arg(c.idreg).arg(c.savedSource));
}

const char* const kDuplicate = "Дублирование: пациент уже присутствует в этом регистре!";
const char* const kRequired = "Не заполнено одно из обязательных полей!";
const char* const kActualSchemes = "У пациента есть актуальные схемы лечения по данному регистру!";
// Person 8 gets presence 20 in register 4 and an actual ('+') scheme tied to it by IDPREG 20.
// Closing that only presence must then be refused with kActualSchemes.
const char* const kRegister4 = "insert into WREG_PEOPLEREG (IDPREG, IDP, IDREG, LTYPE, DATE_B, MKB, DSYEAR, USERID) values "
                               "(20, 8, 4, 2, '2019-01-01', 'J45', '2019-01-01', 'u1');"
                               "insert into WREG_LS (IDL, IDP, IDLS, IDREG, IDPREG, LTYPE, DATEADDEDIT, TOPICAL, KOLMONTH, "
                               "KOLHALFYEAR, KOLLSNEW, USERID) values (20, 8, 100, 4, 20, 2, '2020-01-01', '+', 1, 1, 1, 'u1')";
// Person 8 gets a second register-6 presence, 21, plus an actual scheme. Closing presence 8 is
// then accepted, because another register-6 presence stays open.
const char* const kSecondRegister6 = "insert into WREG_PEOPLEREG (IDPREG, IDP, IDREG, LTYPE, DATE_B, MKB, DSYEAR, USERID) "
                                     "values (21, 8, 6, 2, '2019-01-01', 'J45', '2019-01-01', 'u1');"
                                     "insert into WREG_LS (IDL, IDP, IDLS, IDREG, IDPREG, LTYPE, DATEADDEDIT, TOPICAL, "
                                     "KOLMONTH, KOLHALFYEAR, KOLLSNEW, USERID) values (21, 8, 100, 6, 8, 2, '2020-01-01', "
                                     "'+', 1, 1, 1, 'u1')";

// Register 3 refuses a second open presence and an empty diagnosis. Register 6 accepts another
// presence with a different diagnosis and refuses one with the same diagnosis. Register 8 saves
// source 7 for a source-2 person. Register 7 saves source 1 without a diagnosis.
INSTANTIATE_TEST_SUITE_P(Cases, PresenceRulesTest, ::testing::Values(
    PresenceCase{"SecondOpenPresenceInRegister3Refused", 4, 2, 3, 0, "E11", {}, "", kDuplicate, 0},
    PresenceCase{"Register6WithAnotherDiagnosisAccepted", 8, 2, 6, 0, "E11", {}, "", "", 2},
    PresenceCase{"Register6WithTheSameDiagnosisRefused", 8, 2, 6, 0, "I10", {}, "",
                 "Дублирование: пациент уже присутствует в этом регистре с диагнозом: I10!", 0},
    PresenceCase{"Register8GivesSource7", 4, 2, 8, 0, "I21.4", {}, "", "", 7},
    PresenceCase{"Register7GivesSource1WithoutDiagnosis", 3, 1, 7, 0, "", {}, "", "", 1},
    PresenceCase{"Register3NeedsADiagnosis", 8, 2, 3, 0, "", {}, "", kRequired, 0},
    PresenceCase{"ClosingTheOnlyRegister4PresenceWithAnActualSchemeRefused", 8, 2, 4, 20, "J45", QDate(2025, 6, 1),
                 kRegister4, kActualSchemes, 0},
    PresenceCase{"ClosingOneOfTwoRegister6PresencesAccepted", 8, 2, 6, 8, "I10", QDate(2025, 6, 1), kSecondRegister6, "", 2},
    PresenceCase{"ClosingWithoutActualSchemesAccepted", 5, 2, 2, 5, "E66.1", QDate(2025, 6, 1), "", "", 2}),
    testsupport::CaseName());

// Diagnosis lists depend on the register's rule, and the registers offered depend on the source.
// Register 8 narrows the codes, register 3 offers them all, source 2 offers register 8 but not 7,
// and source 1 the reverse.
TEST_F(RegisterCardsFixture, RegisterDiagnosesFollowTheRegistersRule)
{
    PresenceCard card(m_db.database(), m_state);
    const core::grid::LookupList bsk = card.diagnoses(card.blank(4, 2, 8));
    QStringList codes;
    // The list is read back as key strings in order, so the comparison also checks that I21 comes
    // before I21.4.
    for (int i = 0; i < bsk.size(); ++i)
        codes << bsk.key(i).toString();
    EXPECT_EQ(codes, (QStringList{QStringLiteral("I21"), QStringLiteral("I21.4")}));  // hypertension is not a BSK diagnosis
    EXPECT_EQ(card.diagnoses(card.blank(4, 2, 3)).size(), 6);  // no rule: every live diagnosis
    const core::grid::LookupList regional = card.registerChoices(2);
    EXPECT_EQ(regional.indexOf(7), -1);
    EXPECT_GE(regional.indexOf(8), 0);
    const core::grid::LookupList federal = card.registerChoices(1);
    EXPECT_EQ(federal.indexOf(8), -1);
    EXPECT_GE(federal.indexOf(7), 0);
}

// windowSource is handed to CategoryCard and is also the LTYPE the saved category must carry.
struct CategoryCase {
    const char* name;
    int windowSource;
    const char* code;
    const char* diagnosis;
    bool excludedWithoutDate;
    const char* refusal;
};

class CategoryRulesTest : public RegisterCardsFixture, public ::testing::WithParamInterface<CategoryCase> {};

TEST_P(CategoryRulesTest, SavesOrRefusesTheRequiredFields)
{
    const CategoryCase& c = GetParam();
    CategoryCard card(m_db.database(), m_prompts, m_state, c.windowSource);
    // Every case adds a new category for person 3, who already has one seeded category row.
    CategoryRecord record = card.blank(3);
    record.code = QString::fromUtf8(c.code);
    record.diagnosis = QString::fromUtf8(c.diagnosis);
    record.start = QDate(2024, 2, 1);
    record.excluded = c.excludedWithoutDate;
    qint64 key = 0;
    EXPECT_EQ(refusalOf([&] { key = card.save(record); }), QString::fromUtf8(c.refusal));
    if (*c.refusal != '\0') {
        // A refused save must leave person 3 with only the seeded category.
        EXPECT_EQ(readBack(QStringLiteral("select count(*) from WREG_PEOPLECATL where IDP=3")), QStringLiteral("1"));
        return;
    }
    // With the seeded categories in place, the first new category is expected to get key 9.
    EXPECT_EQ(key, 9);
    EXPECT_EQ(readBack(QStringLiteral("select C_CATL||'|'||coalesce(DSKOD,'-')||'|'||DATE_BN||'|'||LTYPE||'|'||USERID from "
                                      "WREG_PEOPLECATL where IDPC=9")),
              QStringLiteral("%1|%2|2024-02-01|%3|u2").arg(QString::fromUtf8(c.code),
                                                           *c.diagnosis ? QString::fromUtf8(c.diagnosis) : QStringLiteral("-"))
                  .arg(c.windowSource));
    EXPECT_EQ(readBack(QStringLiteral("select OPER||'|'||OBJ||'|'||OBJID||'|'||DESCR from JOURNAL")),
              QStringLiteral("I|WREG_PEOPLECATL|3|Регистр: добавлена категория %1 3").arg(QString::fromUtf8(c.code)));
}

// A regional window (2) needs a diagnosis and a federal one (1) does not. Either window refuses a
// missing category code, or an exclusion without an end date.
INSTANTIATE_TEST_SUITE_P(Cases, CategoryRulesTest, ::testing::Values(
    CategoryCase{"FederalWithoutDiagnosisSaved", 1, "011", "", false, ""},
    CategoryCase{"RegionalWithoutDiagnosisRefused", 2, "202", "", false, kRequired},
    CategoryCase{"RegionalWithDiagnosisSaved", 2, "202", "I10", false, ""},
    CategoryCase{"ExcludedWithoutDateRefused", 1, "011", "", true, kRequired},
    CategoryCase{"WithoutCategoryRefused", 1, "", "E11", false, kRequired}),
    testsupport::CaseName());

// Editing keeps the row's key. Save returns 4 again, and the row takes the new end date and the
// saving user u2.
TEST_F(RegisterCardsFixture, EditedCategoryKeepsItsKeyAndWritesTheChangeLine)
{
    CategoryCard card(m_db.database(), m_prompts, m_state, 2);
    CategoryRecord record = card.load(4);
    EXPECT_EQ(record.code, QStringLiteral("201"));
    record.excluded = true;
    record.end = QDate(2025, 3, 1);
    EXPECT_EQ(card.save(record), 4);
    EXPECT_EQ(readBack(QStringLiteral("select DATE_EN||'|'||USERID from WREG_PEOPLECATL where IDPC=4")),
              QStringLiteral("2025-03-01|u2"));
    EXPECT_EQ(readBack(QStringLiteral("select OPER||'|'||OBJID||'|'||DESCR from JOURNAL")),
              QStringLiteral("E|4|Регистр: изменена категория  201 4"));
    // The window's source decides which categories the dialog offers; 901 never.
    EXPECT_EQ(card.categories().indexOf(QStringLiteral("010")), -1);
    // Category 202 is expected among what a source-2 window offers, unlike 010 above.
    EXPECT_GE(card.categories().indexOf(QStringLiteral("202")), 0);
}

// The pension-fund row is matched on the person's names, birth date and insurance number. Its
// C_KAT1 must equal a whole category code; the match comes back as three digits, so "20" gives
// "020".
TEST_F(RegisterCardsFixture, PensionFundCategoryMatchesWholeCodesOnly)
{
    registerseed::exec(m_db.database(), QStringLiteral(
        "insert into REGISTR (SS, FAM, IM, OT, DR, W, DATE_REG, C_KAT1) values (:SS, 'СИДОРОВ', 'ИВАН', 'ИВАНОВИЧ', "
        "'1960-01-01', 'М', '2026-01-15', '2')"), {{QStringLiteral("SS"), registerseed::snilsFor(3)}});
    // Committed so the register row exists before the first lookup; the later update runs on the
    // same connection and is seen without a commit.
    m_db.database().transaction().commitRetaining();
    CategoryCard card(m_db.database(), m_prompts, m_state, 1);
    EXPECT_FALSE(card.pensionFundCategory(3).has_value());  // "2" is a part of "20", not a code of it
    // A row that is found but matches no code gives no value and no prompt.
    EXPECT_TRUE(m_prompts.entries().isEmpty());
    registerseed::exec(m_db.database(), QStringLiteral("update REGISTR set C_KAT1='20'"));
    EXPECT_EQ(card.pensionFundCategory(3).value_or(QString()), QStringLiteral("020"));
    EXPECT_FALSE(card.pensionFundCategory(4).has_value());  // not in the register
    // Only the person missing from the register (4) raises this prompt.
    EXPECT_EQ(m_prompts.last().text,
              QStringLiteral("Пациент с таким ФИО датой рождения и СНИЛС не найден в регистре Пенсионного фонда."));
}

}  // namespace
