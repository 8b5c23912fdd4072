// The person card's checks and save against a small register: the documents, the saved row with
// its first category and journal line, duplicates across the whole register, the source guard.

#include "core/AppError.h"
#include "db/DbError.h"
#include "core/RunState.h"
#include "register/PersonCard.h"
#include "support/CaseName.h"
#include "support/QStringPrinter.h"
#include "support/RegisterSeed.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>

using beneficiaries::PersonCard;
using beneficiaries::PersonRecord;
using core::PromptButton;

namespace {

const QString kTail = QStringLiteral("Укажите верный номер СНИЛС, номер постоянного полиса или свидетельства о рождении.");

// Each test gets its own database seeded with the small register and acts as user u1 at
// registerseed::kInstitution, which the saved row's LPU_ID shows to be L1.
class PersonCardFixture : public ::testing::Test {
protected:
    PersonCardFixture()
    {
        registerseed::seedSmallRegister(m_db.database());
        m_state.userName = QStringLiteral("u1");
        m_state.institutionId = registerseed::kInstitution;
    }

    // Builds a fresh card on every call over the shared database, scripted prompts and run state.
    // Source 1 is the federal register and 2 the regional one, as the duplicate messages below
    // show.
    PersonCard card(int windowSource = 1) { return PersonCard(m_db.database(), m_prompts, m_state, windowSource); }

    // A new federal person with every required field and only the documents left to the case.
    PersonRecord newPerson(int windowSource = 1)
    {
        // Starting from blank() keeps the document fields at whatever the card fills them with, so
        // a case overwrites only what it tests.
        PersonRecord record = card(windowSource).blank();
        record.surname = QStringLiteral("новиков");
        record.name = QStringLiteral("пётр");
        record.patronymic = QStringLiteral("петрович");
        // The birth date is what the certificate date is checked against: 2015-03-09 is refused as
        // before birth, while 2015-04-01 passes.
        record.birthDate = QDate(2015, 3, 10);
        record.address = QStringLiteral("ул. Садовая, 5");
        // These category values come back from the saved category row as "010|E11|2020-01-01".
        record.categoryCode = QStringLiteral("010");
        record.diagnosis = QStringLiteral("E11");
        record.categoryStart = QDate(2020, 1, 1);
        return record;
    }

    QVariant value(const QString& sql, db::Statement::Bindings bindings = {})
    {
        return registerseed::scalar(m_db.database(), sql, bindings);
    }

    testsupport::TestDatabase m_db;
    testsupport::ScriptedPrompts m_prompts;
    core::RunState m_state;
};

// Document fields hold masked edit texts as the window reads them back, where an underscore is an
// unfilled position. An empty refusal means the save must succeed.
struct DocumentCase {
    const char* name;
    const char* snils;
    const char* policy;
    const char* roman;
    const char* letters;
    const char* number;
    QDate issued;
    const char* refusal;  // empty: saved
};

class DocumentsTest : public PersonCardFixture, public ::testing::WithParamInterface<DocumentCase> {};

TEST_P(DocumentsTest, SavesOrRefusesWithTheExactMessage)
{
    const DocumentCase& c = GetParam();
    PersonRecord record = newPerson();
    record.snils = QString::fromUtf8(c.snils);
    record.policy = QString::fromUtf8(c.policy);
    record.seriesRoman = QString::fromUtf8(c.roman);
    record.seriesLetters = QString::fromUtf8(c.letters);
    record.certificateNumber = QString::fromUtf8(c.number);
    record.certificateDate = c.issued;
    // A refused document gives no key and shows exactly one prompt, so the prompt count separates
    // a refusal from a silent failure.
    const std::optional<qint64> saved = card().save(record);
    // The count looks for the upper-cased surname because save upper-cases the names before
    // writing them.
    const int stored = value(QStringLiteral("select count(*) from WREG_PEOPLE where FAM='НОВИКОВ'")).toInt();
    if (*c.refusal == '\0') {
        // On an unexpected refusal, this prints every prompt text to show which check fired.
        ASSERT_TRUE(saved.has_value()) << m_prompts.texts().join(u'\n').toStdString();
        EXPECT_EQ(stored, 1);
        EXPECT_TRUE(m_prompts.entries().isEmpty());
    } else {
        EXPECT_FALSE(saved.has_value());
        EXPECT_EQ(stored, 0);
        ASSERT_EQ(m_prompts.entries().size(), 1);
        EXPECT_EQ(m_prompts.last().text, QString::fromUtf8(c.refusal));
    }
}

// These strings are the prompt texts a refused save must show, character for character, including
// the shared tail after the first sentence.
const char* const kBadSnils = "Неверный СНИЛС. Укажите верный номер СНИЛС, номер постоянного полиса или свидетельства о рождении.";
const char* const kBadPolicy = "Неверный Полис. Укажите верный номер СНИЛС, номер постоянного полиса или свидетельства о рождении.";
const char* const kBadCertificate =
    "Неверное свидетельство о рождении. Укажите верный номер СНИЛС, номер постоянного полиса или свидетельства о рождении.";
const char* const kNoDocument = "Укажите верный номер СНИЛС, номер постоянного полиса или свидетельства о рождении.";

// The SNILS cases follow the weighted check: for 112-233-445 the digits times weights 9 down to 1
// give 9+8+14+12+15+12+12+8+5=95, so 95 is right and 96 wrong. For 050-234-316 the sum is exactly
// 100, so only 00 is accepted and 10 is refused. All-zero SNILS and an all-zero policy count as no
// document at all, not as wrong ones.
INSTANTIATE_TEST_SUITE_P(Cases, DocumentsTest, ::testing::Values(
    DocumentCase{"ValidSnils", "112-233-445 95", "________________", "____", "__", "______", {}, ""},
    DocumentCase{"WrongSnils", "112-233-445 96", "________________", "____", "__", "______", {}, kBadSnils},
    DocumentCase{"SnilsSum100NeedsZeros", "050-234-316 00", "________________", "____", "__", "______", {}, ""},
    DocumentCase{"SnilsSum100WithCheck100", "050-234-316 10", "________________", "____", "__", "______", {}, kBadSnils},
    DocumentCase{"ValidPolicy", "___-___-___ __", "7700000000000008", "____", "__", "______", {}, ""},
    // An empty masked SNILS edit reads back as its separators alone: no SNILS, not a wrong one.
    DocumentCase{"EmptyMaskedSnilsWithPolicy", "-- ", "7700000000000008", "____", "__", "______", {}, ""},
    DocumentCase{"BlankMaskedSnilsWithPolicy", "   -   -    ", "7700000000000008", "____", "__", "______", {}, ""},
    DocumentCase{"EmptyMaskedSnilsWithCertificate", "-- ", "", "IV__", "АБ", "123456", QDate(2015, 4, 1), ""},
    DocumentCase{"EmptyMaskedSnilsAlone", "-- ", "", "____", "__", "______", {}, kNoDocument},
    DocumentCase{"WrongPolicyCheckDigit", "___-___-___ __", "7700000000000007", "____", "__", "______", {}, kBadPolicy},
    DocumentCase{"CertificateTwoRomanCharacters", "___-___-___ __", "________________", "II__", "АБ", "123456",
                 QDate(2015, 4, 1), ""},
    DocumentCase{"CertificateCyrillicRomanCharacters", "___-___-___ __", "________________", "ХУЛС", "ЖЁ", "654321",
                 QDate(2015, 4, 1), ""},
    DocumentCase{"CertificateSingleLetter", "___-___-___ __", "________________", "II__", "А_", "123456",
                 QDate(2015, 4, 1), kBadCertificate},
    DocumentCase{"CertificateIssuedBeforeBirth", "___-___-___ __", "________________", "IV__", "АБ", "123456",
                 QDate(2015, 3, 9), kBadCertificate},
    DocumentCase{"CertificateWithoutNumber", "___-___-___ __", "________________", "IV__", "АБ", "______",
                 QDate(2015, 4, 1), kBadCertificate},
    DocumentCase{"ZeroSnilsIsNoDocument", "000-000-000 00", "________________", "____", "__", "______", {}, kNoDocument},
    DocumentCase{"NoDocument", "___-___-___ __", "0000000000000000", "____", "__", "______", {}, kNoDocument}),
    testsupport::CaseName());

TEST_F(PersonCardFixture, SavedPersonHasUpperCaseNamesTheInstitutionFirstCategoryAndJournalLine)
{
    PersonRecord record = newPerson();
    record.snils = QStringLiteral("112-233-445 95");
    record.seriesRoman = QStringLiteral("II__");
    record.seriesLetters = QStringLiteral("аб");
    record.certificateNumber = QStringLiteral("123456");
    record.certificateDate = QDate(2015, 4, 1);
    const std::optional<qint64> idp = card().save(record);
    ASSERT_TRUE(idp.has_value());
    EXPECT_EQ(*idp, 9);  // the largest key plus one
    // The whole row is read as one joined string, so a single comparison checks every column at
    // once. The certificate series is stored as roman part, dash and upper-cased letters with the
    // mask underscores dropped, and LTYPE comes from the window source 1.
    db::Statement person(m_db.database(), QStringLiteral(
        "select FAM||'|'||IM||'|'||OT||'|'||SS||'|'||LPU_ID||'|'||USERID||'|'||LTYPE||'|'||SDOC||'|'||NDOC||'|'||"
        "CODEDOC||'|'||SVO||'|'||STATUS from WREG_PEOPLE where IDP=:IDP"));
    EXPECT_EQ(person.bind(QStringLiteral("IDP"), *idp).scalar().toString(),
              QStringLiteral("НОВИКОВ|ПЁТР|ПЕТРОВИЧ|112-233-445 95|L1|u1|1|II-АБ|123456|6|0|0"));
    // Only the live category row (DEL='-') is read; a category with no end date shows as '-'
    // through coalesce.
    db::Statement category(m_db.database(), QStringLiteral(
        "select C_CATL||'|'||DSKOD||'|'||DATE_BN||'|'||LTYPE||'|'||USERID||'|'||coalesce(DATE_EN, '-') from WREG_PEOPLECATL "
        "where IDP=:IDP and DEL='-'"));
    EXPECT_EQ(category.bind(QStringLiteral("IDP"), *idp).scalar().toString(), QStringLiteral("010|E11|2020-01-01|1|u1|-"));
    // Adding a person writes one journal line with operation I, the new key as object id and the
    // upper-cased full name.
    db::Statement journal(m_db.database(), QStringLiteral(
        "select USERID||'|'||OPER||'|'||OBJ||'|'||OBJID||'|'||DESCR from JOURNAL where OBJ='WREG_PEOPLE'"));
    EXPECT_EQ(journal.scalar().toString(), QStringLiteral("u1|I|WREG_PEOPLE|9|Регистр: добавлен пациент НОВИКОВ ПЁТР ПЕТРОВИЧ"));
}

TEST_F(PersonCardFixture, EditedPersonKeepsItsKeyAndWritesTheChangeLine)
{
    // Loading through a regional window (source 2) returns person 8's stored military value 2,
    // which is saved back as SVO.
    PersonRecord record = card(2).load(8);
    EXPECT_FALSE(record.withCategory);  // person 8 has a live category
    EXPECT_EQ(record.military, 2);
    record.address = QStringLiteral("ул. Новая, 2");
    record.military = 0;
    // An edit returns the loaded key instead of allocating a new one.
    ASSERT_EQ(card(2).save(record), std::optional<qint64>(8));
    EXPECT_EQ(value(QStringLiteral("select ADRESS||'|'||SVO from WREG_PEOPLE where IDP=8")).toString(),
              QStringLiteral("ул. Новая, 2|0"));
    // The journal text is compared exactly, including the two spaces before the surname.
    EXPECT_EQ(value(QStringLiteral("select DESCR from JOURNAL where OBJ='WREG_PEOPLE' and OPER='E' and OBJID='8'")).toString(),
              QStringLiteral("Регистр: изменен пациента  ЛЕБЕДЕВ ИВАН ИВАНОВИЧ"));
}

// A SNILS duplicate is looked for across the whole register, not only the current institution. It
// is refused by throwing AppError rather than by a prompt, and nothing is written.
TEST_F(PersonCardFixture, DuplicateSnilsOfAnotherInstitutionIsRefused)
{
    PersonRecord record = newPerson();
    record.snils = registerseed::snilsFor(7);  // the person of institution L2
    try {
        card().save(record);
        FAIL() << "saved a duplicate";
    } catch (const core::AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Дублирование: такой пациент уже существует (по СНИЛС)  в регистре \"федеральный\"!"));
    }
    EXPECT_EQ(value(QStringLiteral("select count(*) from WREG_PEOPLE where FAM='НОВИКОВ'")).toInt(), 0);
}

TEST_F(PersonCardFixture, DuplicateByNamesMatchesAMissingPatronymic)
{
    // Person 4 is given a null patronymic and the name ПЁТР, so that only the names and birth date
    // can make the match below.
    registerseed::exec(m_db.database(), QStringLiteral("update WREG_PEOPLE set OT=null, IM='ПЁТР' where IDP=4"));
    m_db.database().transaction().commitRetaining();
    PersonRecord record = newPerson(2);
    record.surname = QStringLiteral("Кузнецов");
    // An empty patronymic on the card must match the null one in the row. The mixed-case surname
    // must also match the stored upper-case one.
    record.patronymic.clear();
    record.birthDate = QDate(1960, 1, 1);
    record.policy = QStringLiteral("7700000000000008");
    try {
        card(2).save(record);
        FAIL() << "saved a duplicate";
    } catch (const core::AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Дублирование: такой пациент уже существует (по фамилии, имени, отчеству, "
                                                  "дате рождения)  в регистре \"региональный\"!"));
    }
}

// Describes one source change: the person loaded, the window it is loaded in, the new LTYPE, the
// scripted answer to the confirmation, the expected AppError text and whether the row ends up
// saved.
struct SourceCase {
    const char* name;
    int idp;
    int windowSource;
    int newSource;
    PromptButton answer;
    const char* error;  // empty: not refused
    bool saved;
};

class SourceChangeTest : public PersonCardFixture, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(SourceChangeTest, AsksAndChecksThePreviousSource)
{
    const SourceCase& c = GetParam();
    PersonRecord record = card(c.windowSource).load(c.idp);
    record.ltype = c.newSource;
    if (record.withCategory) {  // a person without any category gets the first one with the card
        record.categoryCode = QStringLiteral("020");
        record.categoryStart = QDate(2021, 1, 1);
        record.diagnosis = QStringLiteral("E11");
    }
    // The answer is queued before save, because the confirmation is the first prompt save shows
    // whenever the source changes.
    m_prompts.answer(c.answer);
    std::optional<qint64> saved;
    QString error;
    try {
        saved = card(c.windowSource).save(record);
    } catch (const core::AppError& e) {
        error = e.message();
    }
    EXPECT_EQ(m_prompts.entries().first().text, QStringLiteral("Изменить источник финансирования для пациента?"));
    EXPECT_EQ(error, QString::fromUtf8(c.error));
    EXPECT_EQ(saved.has_value(), c.saved);
    // When the save does not go through, LTYPE must still equal the window source the person was
    // loaded under.
    const int stored = value(QStringLiteral("select LTYPE from WREG_PEOPLE where IDP=:IDP"), {{QStringLiteral("IDP"), c.idp}}).toInt();
    EXPECT_EQ(stored, c.saved ? c.newSource : c.windowSource);
}

// Person 1 is refused after Yes because a category from the old source is still open. Person 5,
// going from regional to federal, is saved after Yes. The same change is dropped without any error
// when the answer is No.
INSTANTIATE_TEST_SUITE_P(Cases, SourceChangeTest, ::testing::Values(
    SourceCase{"FederalToRegionalWithOpenCategory", 1, 1, 2, PromptButton::Yes,
               "У пациента есть открытая категория льготности по прошлому источнику финансирования!", false},
    SourceCase{"RegionalToFederalChecksOnlyCategories", 5, 2, 1, PromptButton::Yes, "", true},
    SourceCase{"DeclinedKeepsTheCardOpen", 5, 2, 1, PromptButton::No, "", false}),
    testsupport::CaseName());

TEST_F(PersonCardFixture, PensionFundRowPrefillsTheCardOrFindsThePersonAlreadyThere)
{
    // This pension fund row has a SNILS that no register person has. Its lower-case sex letter,
    // null patronymic and category code "1" exercise the prefill mapping.
    registerseed::exec(m_db.database(), QStringLiteral(
        "insert into REGISTR (SS, FAM, IM, OT, DR, W, ADRES, SN_POL, C_KAT1, DB_EDV, DATE_REG) values "
        "('112-233-445 95', 'Орлов', 'Олег', null, '1950-05-05', 'м', 'ул. Лесная, 3', '7700000000000008', '1', "
        "'2019-02-01', '2026-01-15')"));
    // This pension fund row carries person 1's SNILS, so looking it up must find that person
    // instead of prefilling a card.
    registerseed::exec(m_db.database(), QStringLiteral(
        "insert into REGISTR (SS, FAM, IM, OT, DR, W, ADRES, C_KAT1, DATE_REG) values "
        "(:SS, 'ИВАНОВ', 'ИВАН', 'ИВАНОВИЧ', '1960-01-01', 'М', 'ул. Мира, 1', '10', '2026-01-15')"),
        {{QStringLiteral("SS"), registerseed::snilsFor(1)}});
    m_db.database().transaction().commitRetaining();

    // The lookup key is the SNILS and the registration date joined by '|'. The result is either an
    // existing person's key or a prefilled record.
    const auto known = card().fromPensionFund(registerseed::snilsFor(1) + QStringLiteral("|2026-01-15"));
    ASSERT_TRUE(std::holds_alternative<qint64>(known));
    EXPECT_EQ(std::get<qint64>(known), 1);

    const auto fresh = card().fromPensionFund(QStringLiteral("112-233-445 95|2026-01-15"));
    ASSERT_TRUE(std::holds_alternative<PersonRecord>(fresh));
    const PersonRecord& record = std::get<PersonRecord>(fresh);
    EXPECT_EQ(record.surname, QStringLiteral("ОРЛОВ"));
    EXPECT_EQ(record.snils, QStringLiteral("112-233-445 95"));
    EXPECT_EQ(record.policy, QStringLiteral("7700000000000008"));
    EXPECT_EQ(record.address, QStringLiteral("ул. Лесная, 3"));
    // The row's sex 'м' is upper-cased on the way into the card.
    EXPECT_EQ(record.sex, QStringLiteral("М"));
    // Code "1" is a whole item of category 010's list "10,1", not a part of 011's "11".
    EXPECT_EQ(record.categoryCode, QStringLiteral("010"));
    // The category start is taken from the row's DB_EDV.
    EXPECT_EQ(record.categoryStart, QDate(2019, 2, 1));

    PersonRecord typed = record;
    // The comparison reports against the pension fund row in steps: first whether the SNILS
    // matches, then the SNILS it holds, and when the names and birth date no longer match any row,
    // that no such person exists there.
    EXPECT_EQ(card().pensionFundComparison(typed), QStringLiteral("СНИЛС совпадает."));
    typed.snils = QStringLiteral("050-234-316 00");
    EXPECT_EQ(card().pensionFundComparison(typed), QStringLiteral("СНИЛС не совпадает: 112-233-445 95"));
    typed.birthDate = QDate(1951, 1, 1);
    EXPECT_EQ(card().pensionFundComparison(typed),
              QStringLiteral("Пациент с таким ФИО датой рождения не найден в регистр Пенсионного фонда."));
}

TEST_F(PersonCardFixture, RequiredFieldsAreCheckedBeforeAnythingIsWritten)
{
    PersonRecord record = newPerson(2);
    record.policy = QStringLiteral("7700000000000008");
    // A regional category (201) without a diagnosis must be refused before any row is written. The
    // refusal is an AppError whose message wraps the card's save failure.
    record.diagnosis.clear();  // a regional category needs its diagnosis
    record.categoryCode = QStringLiteral("201");
    try {
        card(2).save(record);
        FAIL() << "saved without a diagnosis";
    } catch (const core::AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("AppError Не удалось сохранить карточку пациента: Не заполнено одно из "
                                                  "обязательных полей Категории льготности!!"));
    }
    EXPECT_EQ(value(QStringLiteral("select count(*) from WREG_PEOPLE where FAM='НОВИКОВ'")).toInt(), 0);
    // The one 201 row counted is already in the seed, so the refused save added no category row.
    EXPECT_EQ(value(QStringLiteral("select count(*) from WREG_PEOPLECATL where C_CATL='201'")).toInt(), 1);
}

// Another workstation is changing the person (its change not yet committed): the save gives
// the server's lock conflict as it is, for the program's handler to say who holds the person,
// and not the engine's English wrapped into the card's message.
TEST_F(PersonCardFixture, PersonAnotherUserIsChangingIsRefusedAsALockConflict)
{
    // The second connection's uncommitted update holds a lock on person 8's row. The card's save
    // must then fail with the server's DbError reporting a lock conflict, not an AppError.
    std::unique_ptr<db::Database> other = m_db.openSecondConnection();
    registerseed::exec(*other, QStringLiteral("update WREG_PEOPLE set COMMENT='занят' where IDP=8"));
    PersonRecord record = card(2).load(8);
    record.address = QStringLiteral("ул. Новая, 2");
    try {
        card(2).save(record);
        FAIL() << "saved a person another user is changing";
    } catch (const db::DbError& error) {
        EXPECT_TRUE(error.isLockConflict()) << error.message().toStdString();
    }
    // Once the other connection commits, its comment is the one stored, and the failed save has
    // left no journal line for person 8.
    other->transaction().commit();
    // section(u'|', 1) keeps only the COMMENT part of the joined value.
    EXPECT_EQ(value(QStringLiteral("select ADRESS||'|'||COMMENT from WREG_PEOPLE where IDP=8")).toString().section(u'|', 1),
              QStringLiteral("занят"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from JOURNAL where OBJ='WREG_PEOPLE' and OBJID='8'")).toInt(), 0);
}

}  // namespace
