// Nothing of the register is deleted: each delete command refuses with its own words, and the
// rows stay as they were.

#include "register/DeletionRefusals.h"
#include "support/CaseName.h"
#include "support/QStringPrinter.h"
#include "support/RegisterSeed.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>

using beneficiaries::DeletionRefusal;
using beneficiaries::PersonDetails;

namespace {

class Refusals : public ::testing::Test {
protected:
    // Runs once before the suite's first test and once builds the database for every test here.
    // None of these tests writes rows, so they can share it. The tests count on the seed's ids,
    // persons 1, 2 and 5, and the presence arguments used below.
    static void SetUpTestSuite()
    {
        s_db = std::make_unique<testsupport::TestDatabase>();
        registerseed::seedSmallRegister(s_db->database());
    }
    // Drops the shared database after the suite's last test, so the next suite starts from its
    // own.
    static void TearDownTestSuite() { s_db.reset(); }

    // Counts the rows still live (DEL='-') in the four register tables and joins the counts with
    // '/', giving a string such as "3/2/4/5". Taken before and after a refusal, two equal strings
    // show that no row was deleted or marked deleted.
    static QString registerState()
    {
        return registerseed::scalar(s_db->database(),
                                    QStringLiteral("select (select count(*) from WREG_PEOPLE where DEL='-')||'/'||"
                                                   "(select count(*) from WREG_PEOPLECATL where DEL='-')||'/'||"
                                                   "(select count(*) from WREG_PEOPLEREG where DEL='-')||'/'||"
                                                   "(select count(*) from WREG_LS where DEL='-') from RDB$DATABASE"))
            .toString();
    }

    // It is declared inline static, so it needs no definition outside the class. It is null before
    // SetUpTestSuite and after TearDownTestSuite.
    static inline std::unique_ptr<testsupport::TestDatabase> s_db;
};

// One case of personDeletionRefusal. `name` names the case through CaseName, `idp` is a seeded
// person and `details` holds the three flags passed on. `text` and `isError` are the expected
// refusal.
struct PersonCase {
    const char* name;
    int idp;
    PersonDetails details;
    const char* text;
    bool isError;
};

class PersonRefusalTest : public Refusals, public ::testing::WithParamInterface<PersonCase> {};

// Expected when nothing in the person's records blocks deletion. It comes back with isError false,
// and \r\n separates its lines.
const char* const kKept = "Нельзя удалить запись пациента!\r\nПри исключении из категорий и регистров данные о пациентах не "
                          "удаляются.\r\nДля переноса пациентов между федеральным и региональным регистром внесите изменения в "
                          "карточку пациента.";

TEST_P(PersonRefusalTest, NamesWhatKeepsThePersonAndChangesNothing)
{
    const QString before = registerState();
    const DeletionRefusal refusal = beneficiaries::personDeletionRefusal(s_db->database(), GetParam().idp, GetParam().details);
    EXPECT_EQ(refusal.text, QString::fromUtf8(GetParam().text));
    EXPECT_EQ(refusal.isError, GetParam().isError);
    EXPECT_EQ(registerState(), before);
}

// The first case has all three flags set and gets the category text. So the open category decides
// before the presence and scheme checks. With a flag cleared, the next check answers instead.
// Person 2 has everything ended and gets kKept. With no flags set, even person 1 gets kKept.
INSTANTIATE_TEST_SUITE_P(Cases, PersonRefusalTest, ::testing::Values(
    PersonCase{"OpenCategory", 1, {true, true, true}, "У пациента есть открытая категория льготности!", true},
    PersonCase{"OpenPresenceWhenTheCategoriesListIsEmpty", 1, {false, true, true},
               "Пациент присутствует в одном или нескольких регистрах!", true},
    PersonCase{"ActualSchemeWhenOnlySchemesAreListed", 1, {false, false, true},
               "У пациента есть актуальные схемы лечения!", true},
    PersonCase{"OpenPresenceWithoutCategory", 5, {false, true, true},
               "Пациент присутствует в одном или нескольких регистрах!", true},
    PersonCase{"EverythingEnded", 2, {true, true, true}, kKept, false},
    PersonCase{"NothingListed", 1, {false, false, false}, kKept, false}),
    testsupport::CaseName());

// Presence refusals are checked with two argument sets on the seed. The first (4, 3, 2) gives an
// error naming actual schemes of that register. The second (8, 6, 2) gives only a notice to set an
// exclusion date instead.
TEST_F(Refusals, PresenceWithActualSchemesOfItsRegisterIsRefused)
{
    const QString before = registerState();
    const DeletionRefusal refusal = beneficiaries::presenceDeletionRefusal(s_db->database(), 4, 3, 2);
    EXPECT_EQ(refusal.text, QStringLiteral("У пациента есть актуальные схемы лечения по данному регистру!"));
    EXPECT_TRUE(refusal.isError);
    const DeletionRefusal other = beneficiaries::presenceDeletionRefusal(s_db->database(), 8, 6, 2);
    EXPECT_EQ(other.text, QStringLiteral("Данные о регистрах не удаляются!\r\nУкажите дату исключения из регистра вместо удаления."));
    EXPECT_FALSE(other.isError);
    EXPECT_EQ(registerState(), before);
}

}  // namespace
