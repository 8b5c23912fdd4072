/*
 * Checks the login service against a seeded database: the list of user names, filling the shared
 * RunState on a right password, and the single wrong-password prompt that leaves the state
 * unfilled. The fixture builds one institution, a department inside it, a department pointing at
 * an institution code that has no row, and users covering each of these plus an overlong password.
 */
#include "CoreSeed.h"

#include "core/LoginService.h"
#include "core/RunState.h"
#include "support/CaseName.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace core;
using testsupport::ScriptedPrompts;

namespace {

class LoginTest : public ::testing::Test {
protected:
    // "Иванова" is stored with register access "+" and trailing spaces, which the state must hold
    // trimmed; department 0 for "nodep" stands for no department.
    LoginTest()
    {
        db::Database& database = m_db.database();
        coreseed::addInstitution(database, QStringLiteral("LPU1"), QStringLiteral("1027700000001"), QStringLiteral("Поликлиника №1"));
        coreseed::addDepartment(database, 10, QStringLiteral("Терапия"), QStringLiteral("LPU1"));
        coreseed::addDepartment(database, 11, QStringLiteral("Без учреждения"), QStringLiteral("LPU9"));
        coreseed::addUser(database, QStringLiteral("Иванова"), QStringLiteral("Pa55"), QStringLiteral("b"), QStringLiteral("+    "), 10);
        coreseed::addUser(database, QStringLiteral("long"), QStringLiteral("123456789"), QStringLiteral("v"), QStringLiteral("-"), 10);
        coreseed::addUser(database, QStringLiteral("nodep"), QStringLiteral("x"), QStringLiteral("-"), QStringLiteral("+"), 0);
        coreseed::addUser(database, QStringLiteral("far"), QStringLiteral("y"), QStringLiteral("v"), QStringLiteral("-"), 11);
    }

    testsupport::TestDatabase m_db;
    RunState m_state;
    ScriptedPrompts m_prompts;
    // Declared last because it takes the database, state and prompts built above it.
    LoginService m_login{m_db.database(), m_state, m_prompts};
};

TEST_F(LoginTest, ListsTheUsers)
{
    QStringList names = m_login.userNames();
    // Sorted here so the check does not depend on the order the service returns.
    names.sort();
    EXPECT_EQ(names, (QStringList{"far", "long", "nodep", "Иванова"}));
}

TEST_F(LoginTest, RightPasswordFillsTheUsersState)
{
    ASSERT_TRUE(m_login.tryLogin(QStringLiteral("Иванова"), QStringLiteral("Pa55")));
    EXPECT_EQ(m_state.role, QStringLiteral("b"));
    EXPECT_EQ(m_state.registerAccess, QStringLiteral("+"));
    // The department id reaches the state as text, while the institution id and name come from
    // that department's institution.
    EXPECT_EQ(m_state.departmentId, QStringLiteral("10"));
    EXPECT_EQ(m_state.institutionId, QStringLiteral("LPU1"));
    EXPECT_EQ(m_state.institutionName, QStringLiteral("Поликлиника №1"));
    EXPECT_TRUE(m_prompts.entries().isEmpty());
}

struct WrongCase {
    const char* name;
    const char* user;
    const char* password;
};

class WrongLoginTest : public LoginTest, public ::testing::WithParamInterface<WrongCase> {};

TEST_P(WrongLoginTest, StaysWithTheWrongPasswordMessage)
{
    EXPECT_FALSE(m_login.tryLogin(QString::fromUtf8(GetParam().user), QString::fromUtf8(GetParam().password)));
    ASSERT_EQ(m_prompts.entries().size(), 1);
    EXPECT_EQ(m_prompts.last().text, QStringLiteral("Неправильный пароль для этого пользователя!"));
    // A failed login must not fill the state, so the role stays empty.
    EXPECT_TRUE(m_state.role.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, WrongLoginTest, ::testing::Values(
    WrongCase{"PasswordCaseCounts", "Иванова", "pa55"},
    WrongCase{"EmptyPassword", "Иванова", ""},
    WrongCase{"UnknownUser", "nobody", "Pa55"},
    WrongCase{"NoUserChosen", "", ""},
    // The field takes 8 characters: a 9-character password never matches.
    WrongCase{"NineCharacterPassword", "long", "123456789"},
    WrongCase{"FirstEightCharacters", "long", "12345678"}),
    testsupport::CaseName());

TEST_F(LoginTest, UserWithoutDepartmentIsWarnedAndHasNoInstitution)
{
    // A stale institution id must be cleared; the login still succeeds, with a single warning.
    m_state.institutionId = QStringLiteral("stale");
    ASSERT_TRUE(m_login.tryLogin(QStringLiteral("nodep"), QStringLiteral("x")));
    EXPECT_TRUE(m_state.institutionId.isEmpty());
    EXPECT_TRUE(m_state.departmentId.isEmpty());
    EXPECT_EQ(m_state.role, QStringLiteral("-"));
    ASSERT_EQ(m_prompts.entries().size(), 1);
    EXPECT_EQ(m_prompts.last().text, QStringLiteral("Внимание! У текущего пользователя не задано подразделение."));
}

TEST_F(LoginTest, DepartmentOfAnUnknownInstitutionLeavesTheNameEmpty)
{
    // Department 11 points at an institution code with no row: the id is taken, but the stale name
    // is cleared.
    m_state.institutionName = QStringLiteral("stale");
    ASSERT_TRUE(m_login.tryLogin(QStringLiteral("far"), QStringLiteral("y")));
    EXPECT_EQ(m_state.institutionId, QStringLiteral("LPU9"));
    EXPECT_TRUE(m_state.institutionName.isEmpty());
}

}  // namespace
