/*
 * Checks the person checks against a seeded database: benefit categories and their allowed
 * diagnoses for one person, the combined record check, and the list of problems over the whole
 * register. The fixture maps category codes to benefits and benefits to ICD-10 diagnoses with
 * validity dates, and adds one department and the user "doc" who registers every person. Helpers
 * insert a person, a held category with its diagnosis and dates, a register entry and a current
 * medicine row; tests combine them and compare exact messages. The third argument of the checks is
 * the source type as text, and the fourth asks for a category in force.
 */
#include "CoreSeed.h"

#include "core/PersonChecks.h"
#include "support/TestDatabase.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace core;

namespace {

// Shared ending of every document message, appended after the problem itself.
const QString kDocumentTail = QStringLiteral(
    ". Укажите верный номер СНИЛС, номер постоянного полиса или свидетельства о рождении.");

class PersonChecksTest : public ::testing::Test {
protected:
    PersonChecksTest()
    {
        // Regional categories of federal benefits F1 and F2, one without a benefit, one whose
        // benefit has no rule in force; a federal category and the excluded federal 901.
        category(QStringLiteral("050"), 2, QStringLiteral("F1"));
        category(QStringLiteral("060"), 7, QStringLiteral("F2"));
        category(QStringLiteral("070"), 2, QString());
        category(QStringLiteral("080"), 2, QStringLiteral("F3"));
        category(QStringLiteral("010"), 1, QStringLiteral("F10"));
        category(QStringLiteral("901"), 1, QStringLiteral("F10"));
        rule(QStringLiteral("F1"), QStringLiteral("E11"), QDate(2000, 1, 1), QDate());
        rule(QStringLiteral("F1"), QStringLiteral("E10"), QDate(2000, 1, 1), QDate());
        rule(QStringLiteral("F2"), QStringLiteral("J45"), QDate(2000, 1, 1), QDate());
        rule(QStringLiteral("F2"), QStringLiteral("I10"), QDate(2000, 1, 1), QDate(2001, 1, 1));  // ended
        rule(QStringLiteral("F3"), QStringLiteral("Z00"), QDate(2000, 1, 1), QDate(2001, 1, 1));
        rule(QStringLiteral("F10"), QStringLiteral("C50"), QDate(2000, 1, 1), QDate());
        coreseed::addDepartment(m_db.database(), 10, QStringLiteral("Терапия"), QStringLiteral("LPU1"));
        coreseed::addUser(m_db.database(), QStringLiteral("doc"), QStringLiteral("p"), QStringLiteral("v"), QStringLiteral("+"), 10);
    }

    // An empty benefit is stored as NULL, giving a category with no benefit to check.
    void category(const QString& code, int ltype, const QString& benefit)
    {
        coreseed::exec(m_db.database(), QStringLiteral("insert into S_KATL (C_KATL, NAME_KATL, LTYPE, FRLLO_ID) values (:C, :C, :L, :F)"),
                       {{QStringLiteral("C"), code}, {QStringLiteral("L"), ltype},
                        {QStringLiteral("F"), benefit.isEmpty() ? QVariant() : QVariant(benefit)}});
    }

    // An invalid end date is stored as NULL, so the rule never ends.
    void rule(const QString& benefit, const QString& icd, const QDate& from, const QDate& till)
    {
        coreseed::exec(m_db.database(), QStringLiteral("insert into SP_CAT_DS (ID_LGOTA, ICD10, ADD_DATE, END_DATE) values (:B, :I, :F, :T)"),
                       {{QStringLiteral("B"), benefit}, {QStringLiteral("I"), icd}, {QStringLiteral("F"), from},
                        {QStringLiteral("T"), till.isValid() ? QVariant(till) : QVariant()}});
    }

    // Every person gets the same first name, patronymic and birth date and is registered by "doc",
    // whose department then appears in register listings.
    void person(int idp, int ltype, const QString& fam, const QString& snils)
    {
        coreseed::exec(m_db.database(),
                       QStringLiteral("insert into WREG_PEOPLE (IDP, FAM, IM, OT, DR, SS, LTYPE, USERID) "
                                      "values (:IDP, :FAM, 'Пётр', 'Петрович', '1950-02-01', :SS, :LTYPE, 'doc')"),
                       {{QStringLiteral("IDP"), idp}, {QStringLiteral("FAM"), fam},
                        {QStringLiteral("SS"), snils}, {QStringLiteral("LTYPE"), ltype}});
    }

    void holds(int idp, const QString& code, const QString& diagnosis, const QDate& from, const QDate& till = {})
    {
        // IDPC is one past the current maximum, so repeated calls get distinct ids; the holding's
        // own LTYPE is always 2.
        coreseed::exec(m_db.database(),
                       QStringLiteral("insert into WREG_PEOPLECATL (IDPC, IDP, C_CATL, DSKOD, DATE_BN, DATE_EN, LTYPE) "
                                      "values ((select coalesce(max(IDPC),0)+1 from WREG_PEOPLECATL), :IDP, :C, :D, :F, :T, 2)"),
                       {{QStringLiteral("IDP"), idp}, {QStringLiteral("C"), code}, {QStringLiteral("D"), diagnosis},
                        {QStringLiteral("F"), from}, {QStringLiteral("T"), till.isValid() ? QVariant(till) : QVariant()}});
    }

    void inRegister(int idp)
    {
        // The register row reuses the person id as its own id, so each person can be entered only
        // once.
        coreseed::exec(m_db.database(), QStringLiteral("insert into WREG_PEOPLEREG (IDPREG, IDP, IDREG, LTYPE, DATE_B) "
                                                       "values (:IDP, :IDP, 6, 2, '2020-01-01')"),
                       {{QStringLiteral("IDP"), idp}});
    }

    void takesMedicine(int idp)
    {
        // A current ("+") medicine row; register listings only name persons who have one.
        coreseed::exec(m_db.database(), QStringLiteral("insert into WREG_LS (IDL, IDP, IDLS, IDREG, LTYPE, DATEADDEDIT, TOPICAL) "
                                                       "values (:IDP, :IDP, 1, 6, 2, '2020-01-01', '+')"),
                       {{QStringLiteral("IDP"), idp}});
    }

    testsupport::TestDatabase m_db;
    // A start date in the past, so holdings from it are in force unless given an end date.
    const QDate m_past{2020, 1, 1};
};

TEST_F(PersonChecksTest, TwoDisallowedDiagnosesMakeOneMessage)
{
    person(1, 2, QStringLiteral("Петров"), QString());
    holds(1, QStringLiteral("050"), QStringLiteral("I10"), m_past);   // F1 allows E10, E11
    holds(1, QStringLiteral("060"), QStringLiteral("E11"), m_past);   // F2 allows J45 now
    holds(1, QStringLiteral("050"), QStringLiteral("E10"), m_past);   // allowed
    holds(1, QStringLiteral("070"), QStringLiteral("X99"), m_past);   // no benefit: not checked
    holds(1, QStringLiteral("080"), QStringLiteral("X99"), m_past);   // no rule in force: not checked
    holds(1, QStringLiteral("060"), QStringLiteral("I99"), m_past, QDate(2021, 1, 1));  // ended: not in force

    // Traced: 050 maps to F1, which allows E10 and E11, so I10 is an error; 060 maps to F2, whose
    // I10 rule has ended, so only J45 is listed and E11 is an error. Errors are joined by "; ",
    // and allowed diagnoses come in ascending order although F1's were added E11 first.
    const CheckResult result = checkPersonCategories(m_db.database(), 1, QStringLiteral("2"), false);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, QStringLiteral("Недопустимый диагноз категории: [I10] для категории 050 допустимые диагнозы "
                                             "E10, E11; [E11] для категории 060 допустимые диагнозы J45"));
}

TEST_F(PersonChecksTest, FederalSourceNeedsOnlyACategoryInForce)
{
    person(1, 1, QStringLiteral("Петров"), QString());
    holds(1, QStringLiteral("010"), QStringLiteral("I10"), m_past);
    // Under the federal source with a category in force demanded, any federal category in force is
    // enough: its I10 is not checked against F10's C50.
    EXPECT_TRUE(checkPersonCategories(m_db.database(), 1, QStringLiteral("1"), true).ok);

    person(2, 1, QStringLiteral("Сидоров"), QString());
    holds(2, QStringLiteral("901"), QString(), m_past);  // 901 does not count as a federal category
    EXPECT_EQ(checkPersonCategories(m_db.database(), 2, QStringLiteral("1"), true).message,
              QStringLiteral("Заполните действующую категорию льготности."));
}

TEST_F(PersonChecksTest, WithoutACategoryInForce)
{
    const QString needCurrent = QStringLiteral("Заполните действующую категорию льготности.");
    person(1, 2, QStringLiteral("А"), QString());
    // With no category at all, the fourth argument picks the message: false asks for a category,
    // true for one in force.
    EXPECT_EQ(checkPersonCategories(m_db.database(), 1, QStringLiteral("2"), false).message,
              QStringLiteral("Заполните категорию льготности."));
    EXPECT_EQ(checkPersonCategories(m_db.database(), 1, QStringLiteral("2"), true).message, needCurrent);

    holds(1, QStringLiteral("050"), QStringLiteral("E10"), m_past, QDate(2021, 1, 1));  // an old category only
    // Under false an ended category is enough, and so is one starting in the future.
    EXPECT_TRUE(checkPersonCategories(m_db.database(), 1, QStringLiteral("2"), false).ok);
    holds(1, QStringLiteral("050"), QStringLiteral("E10"), QDate::currentDate().addDays(5));  // not yet in force
    EXPECT_TRUE(checkPersonCategories(m_db.database(), 1, QStringLiteral("2"), false).ok);

    person(2, 2, QStringLiteral("Б"), QString());
    inRegister(2);
    // Being in register 6, or taking a current medicine, demands a category in force even under
    // false.
    EXPECT_EQ(checkPersonCategories(m_db.database(), 2, QStringLiteral("2"), false).message, needCurrent);
    person(3, 2, QStringLiteral("В"), QString());
    takesMedicine(3);
    EXPECT_EQ(checkPersonCategories(m_db.database(), 3, QStringLiteral("2"), false).message, needCurrent);
}

TEST_F(PersonChecksTest, RecordJoinsCategoriesAndDocuments)
{
    person(1, 2, QStringLiteral("Петров"), QStringLiteral("133-202-069 96"));
    // The category message comes first, then the document message, joined by "; ".
    const CheckResult result = checkPersonRecord(m_db.database(), 1, QStringLiteral("2"), true);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, QStringLiteral("Заполните действующую категорию льготности.; Неверный СНИЛС '133-202-069 96'")
                                  + kDocumentTail);

    holds(1, QStringLiteral("050"), QStringLiteral("E10"), m_past);
    coreseed::exec(m_db.database(), QStringLiteral("update WREG_PEOPLE set SS='133-202-069 95' where IDP=1"));
    // With a category in force and a SNILS whose control number fits, the record passes.
    EXPECT_TRUE(checkPersonRecord(m_db.database(), 1, QStringLiteral("2"), true).ok);

    // An unknown person gives the category message and "patient not found", without the document
    // ending.
    EXPECT_EQ(checkPersonRecord(m_db.database(), 99, QStringLiteral("2"), false).message,
              QStringLiteral("Заполните категорию льготности.; Не найден пациент."));
}

TEST_F(PersonChecksTest, RegisterListingNamesEveryPersonAtFault)
{
    person(1, 2, QStringLiteral("Петров"), QString());   // no documents, no category
    takesMedicine(1);
    person(2, 2, QStringLiteral("Иванов"), QStringLiteral("133-202-069 95"));
    holds(2, QStringLiteral("050"), QStringLiteral("E10"), m_past);
    takesMedicine(2);
    person(3, 2, QStringLiteral("Без лекарств"), QString());  // no current medicine: not listed
    person(4, 2, QStringLiteral("Сидоров"), QStringLiteral("133-202-069 95"));
    holds(4, QStringLiteral("050"), QStringLiteral("I10"), m_past);
    takesMedicine(4);

    // Each entry reads surname, name and patronymic in capitals, birth date, "рег", the
    // registering user's department and login, then the messages; entries are split by CRLF with
    // none after the last, and Иванов, who passes, is left out.
    const CheckResult result = checkRegisterDocuments(m_db.database());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message,
              QStringLiteral("ПЕТРОВ ПЁТР ПЕТРОВИЧ-01.02.1950 рег Терапия (doc) : Заполните действующую категорию "
                             "льготности.; Отсутвует документ") + kDocumentTail + QStringLiteral("\r\n")
                  + QStringLiteral("СИДОРОВ ПЁТР ПЕТРОВИЧ-01.02.1950 рег Терапия (doc) : Недопустимый диагноз категории: "
                                   "[I10] для категории 050 допустимые диагнозы E10, E11"));
}

TEST_F(PersonChecksTest, RegisterListingKeepsEveryPersonsCategoriesApart)
{
    // Read for the whole register at once, the categories must still be told per person.
    person(4, 2, QStringLiteral("Сидоров"), QStringLiteral("133-202-069 95"));
    person(5, 2, QStringLiteral("Алексеев"), QStringLiteral("133-202-069 95"));
    holds(5, QStringLiteral("060"), QStringLiteral("I10"), m_past);
    holds(4, QStringLiteral("050"), QStringLiteral("I10"), m_past);
    holds(5, QStringLiteral("050"), QStringLiteral("E11"), m_past);
    holds(5, QStringLiteral("080"), QStringLiteral("J45"), m_past);  // no rule in force: no fault
    takesMedicine(4);
    takesMedicine(5);

    // Entries are ordered by surname, so person 5 comes before person 4, and each keeps only its
    // own errors: person 5's E11 under 050 is allowed and its 080 holding has no rule in force.
    const CheckResult result = checkRegisterDocuments(m_db.database());
    EXPECT_EQ(result.message,
              QStringLiteral("АЛЕКСЕЕВ ПЁТР ПЕТРОВИЧ-01.02.1950 рег Терапия (doc) : Недопустимый диагноз категории: "
                             "[I10] для категории 060 допустимые диагнозы J45\r\n")
                  + QStringLiteral("СИДОРОВ ПЁТР ПЕТРОВИЧ-01.02.1950 рег Терапия (doc) : Недопустимый диагноз категории: "
                                   "[I10] для категории 050 допустимые диагнозы E10, E11"));
}

TEST_F(PersonChecksTest, RegisterListingIsEmptyWhenAllIsWell)
{
    person(2, 2, QStringLiteral("Иванов"), QStringLiteral("133-202-069 95"));
    holds(2, QStringLiteral("050"), QStringLiteral("E10"), m_past);
    takesMedicine(2);
    // With nothing to report the result passes and its message stays empty.
    const CheckResult result = checkRegisterDocuments(m_db.database());
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.message.isEmpty());
}

}  // namespace
