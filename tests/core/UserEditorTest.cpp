/*
 * Tests UserEditor and UserList against a database seeded with two departments and two users:
 * admin, with role 'a' in department 10, and doctor, with role 'v' in department 11. Most tests
 * open the editor on a user name, or on an empty name for a new user, change a copy of its form
 * and save it. The prompts are recorded by ScriptedPrompts, and the SP_USER columns are read back
 * directly, so a save that reports success must also have written the row. Parameterised suites
 * cover how the role and register flags map to the stored FROLE and WREG values, and which
 * incomplete forms stop before anything is written.
 */
#include "CoreSeed.h"

#include "support/ScriptedPrompts.h"
#include "core/UserEditor.h"
#include "core/UserList.h"
#include "support/CaseName.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace core;
using testsupport::ScriptedPrompts;

namespace {

// Each test gets a fresh database with the same seed. The editor is built on the same
// ScriptedPrompts the test reads, so the test can check the editor's messages and script its
// answers.
class UserEditorTest : public ::testing::Test {
protected:
    // Seeding happens in the constructor, before any test body runs. At the start admin is the
    // only user with role 'a', which the last-administrator tests rely on. Department 10 sorts
    // after 11 by name, so a new form's default department differs from admin's.
    UserEditorTest()
    {
        db::Database& database = m_db.database();
        coreseed::addDepartment(database, 10, QStringLiteral("Терапия"), QStringLiteral("LPU1"));
        coreseed::addDepartment(database, 11, QStringLiteral("Аптека"), QStringLiteral("LPU1"));
        coreseed::addUser(database, QStringLiteral("admin"), QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("+;+"), 10);
        coreseed::addUser(database, QStringLiteral("doctor"), QStringLiteral("2"), QStringLiteral("v"), QStringLiteral("+"), 11);
    }

    // The column name is pasted into the SQL text, so it must be a plain column name; the user
    // name is bound as parameter N.
    QVariant column(const QString& user, const QString& column)
    {
        return coreseed::scalar(m_db.database(), QStringLiteral("select %1 from SP_USER where NAME=:N").arg(column),
                                {{QStringLiteral("N"), user}});
    }

    // Opens the editor in new-user mode with an empty name and fills in a name and the password
    // 'pw'. It uses EXPECT because ASSERT cannot return from a function that returns a value.
    UserForm newForm(const QString& name)
    {
        EXPECT_TRUE(m_editor.open(QString()));
        UserForm form = m_editor.form();
        form.name = name;
        form.password = QStringLiteral("pw");
        return form;
    }

    testsupport::TestDatabase m_db;
    ScriptedPrompts m_prompts;
    // Members are built in declaration order, so m_db and m_prompts already exist when m_editor
    // takes the database and the prompts.
    UserEditor m_editor{m_db.database(), m_prompts};
};

// The seeded row with role 'a', WREG '+;+' and department 10 must load with admin, request, wreg
// and tolvarin all set.
TEST_F(UserEditorTest, ExistingUserFillsTheForm)
{
    ASSERT_TRUE(m_editor.open(QStringLiteral("admin")));
    EXPECT_EQ(m_editor.caption(), QStringLiteral("Пользователь: \"admin\""));
    const UserForm& form = m_editor.form();
    EXPECT_TRUE(form.admin);
    EXPECT_TRUE(form.request);
    EXPECT_EQ(form.role, QLatin1Char('a'));
    EXPECT_TRUE(form.wreg);
    EXPECT_TRUE(form.tolvarin);
    EXPECT_EQ(form.podrId, 10);
}

// The default department is the first by name, not the smallest id, and request starts cleared.
TEST_F(UserEditorTest, NewUserStartsWithTheFirstDepartmentByName)
{
    ASSERT_TRUE(m_editor.open(QString()));
    EXPECT_EQ(m_editor.caption(), QStringLiteral("Ввод нового пользователя"));
    EXPECT_EQ(m_editor.form().podrId, 11);  // "Аптека" sorts first
    EXPECT_FALSE(m_editor.form().request);
}

// With admin the only holder of role 'a', dropping the role is refused with a prompt and FROLE
// stays 'a'. A busy depth of zero afterwards shows that the refusal unwound whatever busy state
// the save had raised.
TEST_F(UserEditorTest, LastAdministratorKeepsTheRole)
{
    ASSERT_TRUE(m_editor.open(QStringLiteral("admin")));
    UserForm form = m_editor.form();
    form.admin = false;
    form.role = QLatin1Char('b');
    EXPECT_FALSE(m_editor.save(form).saved);
    EXPECT_EQ(m_prompts.last().text, QStringLiteral("Вы пытаетесь удалить роль администратора! Сначала назначьте эту "
                                                    "роль какому-нибудь другому пользователю!"));
    EXPECT_EQ(column(QStringLiteral("admin"), QStringLiteral("FROLE")).toString(), QStringLiteral("a"));
    EXPECT_EQ(m_prompts.busyDepth(), 0);
}

// Saving admin2 with admin set creates a second administrator, after which admin may move to role
// 'b'. WREG stays '+;+' because the loaded form kept wreg and tolvarin.
TEST_F(UserEditorTest, WithTwoAdministratorsEitherMayLoseTheRole)
{
    UserForm second = newForm(QStringLiteral("admin2"));
    second.admin = true;
    ASSERT_TRUE(m_editor.save(second).saved);

    ASSERT_TRUE(m_editor.open(QStringLiteral("admin")));
    UserForm form = m_editor.form();
    form.admin = false;
    form.role = QLatin1Char('b');
    EXPECT_TRUE(m_editor.save(form).saved);
    EXPECT_EQ(column(QStringLiteral("admin"), QStringLiteral("FROLE")).toString(), QStringLiteral("b"));
    EXPECT_EQ(column(QStringLiteral("admin"), QStringLiteral("WREG")).toString().trimmed(), QStringLiteral("+;+"));
}

// One row of the rights table: form flags go in, and the expected FROLE and trimmed WREG come out.
// A zero role leaves the form's role unset.
struct RightsCase {
    const char* name;
    bool admin;
    bool request;
    char role;
    bool wreg;
    bool tolvarin;
    const char* frole;
    const char* wregStored;
};

class UserRightsTest : public UserEditorTest, public ::testing::WithParamInterface<RightsCase> {};

TEST_P(UserRightsTest, StoresRoleAndRegisterFlags)
{
    const RightsCase& c = GetParam();
    UserForm form = newForm(QStringLiteral("new"));
    form.admin = c.admin;
    form.request = c.request;
    // A zero char becomes a null QChar, so a case can leave the role unset.
    form.role = c.role ? QChar(QLatin1Char(c.role)) : QChar();
    form.wreg = c.wreg;
    form.tolvarin = c.tolvarin;
    // If the save is refused, the recorded prompt texts, joined by '|', show why.
    ASSERT_TRUE(m_editor.save(form).saved) << m_prompts.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(column(QStringLiteral("new"), QStringLiteral("FROLE")).toString(), QString::fromLatin1(c.frole));
    EXPECT_EQ(column(QStringLiteral("new"), QStringLiteral("WREG")).toString().trimmed(), QString::fromLatin1(c.wregStored));
    EXPECT_EQ(column(QStringLiteral("new"), QStringLiteral("PASSW")).toString(), QStringLiteral("pw"));
}

// Reading the cases together: admin set gives FROLE 'a' and at least '+' in WREG, even with wreg
// off. With neither admin nor request set, FROLE is '-'. tolvarin adds ';+' only when wreg is on,
// and with wreg off and no admin, WREG is '-'.
INSTANTIATE_TEST_SUITE_P(Cases, UserRightsTest, ::testing::Values(
    RightsCase{"DoctorWithRegisterAndImport", false, true, 'v', true, true, "v", "+;+"},
    RightsCase{"RegisterOnly", false, false, 0, true, false, "-", "+"},
    RightsCase{"ImportWithoutRegisterCountsForNothing", false, true, 'b', false, true, "b", "-"},
    RightsCase{"AdministratorGetsTheRegister", true, false, 0, false, false, "a", "+"},
    RightsCase{"AdministratorWithEverything", true, true, 'a', true, true, "a", "+;+"}),
    testsupport::CaseName());

// Fields describe the form to save. Setting department to false clears podrId; message and focus
// are what the editor must report.
struct StopCase {
    const char* name;
    bool request;
    char role;
    bool wreg;
    bool department;
    const char* user;
    const char* password;
    const char* message;
    UserEditor::Focus focus;
};

class UserEditorStopTest : public UserEditorTest, public ::testing::WithParamInterface<StopCase> {};

// Every stop must leave SP_USER with only its two seeded rows.
TEST_P(UserEditorStopTest, StopsWithItsMessageAndWritesNothing)
{
    const StopCase& c = GetParam();
    UserForm form = newForm(QString::fromLatin1(c.user));
    form.password = QString::fromLatin1(c.password);
    form.request = c.request;
    form.role = c.role ? QChar(QLatin1Char(c.role)) : QChar();
    form.wreg = c.wreg;
    if (!c.department)
        form.podrId.reset();
    const UserEditor::SaveResult result = m_editor.save(form);
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(result.focus, c.focus);
    EXPECT_EQ(m_prompts.last().text, QString::fromUtf8(c.message));
    EXPECT_EQ(coreseed::scalar(m_db.database(), QStringLiteral("select count(*) from SP_USER")).toInt(), 2);
}

// A request without a role points at the role group, and a missing department at the department
// field. A blank name, an empty password, and no rights at all carry no focus. The name of two
// spaces counts as empty.
INSTANTIATE_TEST_SUITE_P(Cases, UserEditorStopTest, ::testing::Values(
    StopCase{"RequestsWithoutARole", true, 0, false, true, "n", "p", "Укажите права пользователя!",
             UserEditor::Focus::RoleGroup},
    StopCase{"NoDepartment", false, 0, true, false, "n", "p",
             "Выберите подразделение (участок) пользователя!", UserEditor::Focus::Department},
    StopCase{"BlankName", true, 'v', false, true, "  ", "p", "Поле 'Имя пользователя' не должно быть пустым.",
             UserEditor::Focus::None},
    StopCase{"EmptyPassword", true, 'v', false, true, "n", "", "Поле 'Пароль' не должно быть пустым.",
             UserEditor::Focus::None},
    StopCase{"NoRights", false, 0, false, true, "n", "p", "Укажите права пользователя.", UserEditor::Focus::None}),
    testsupport::CaseName());

// A duplicate name gets past the editor and fails at the table's key, so save throws DbError, and
// the existing doctor row keeps its password '2'.
TEST_F(UserEditorTest, DuplicateNameFailsAtTheKeyAndLeavesNothingPending)
{
    UserForm form = newForm(QStringLiteral("doctor"));
    form.request = true;
    form.role = QLatin1Char('v');
    EXPECT_THROW(m_editor.save(form), db::DbError);
    EXPECT_EQ(column(QStringLiteral("doctor"), QStringLiteral("PASSW")).toString(), QStringLiteral("2"));
}

// With SP_PODR emptied, opening a new-user form fails and the prompt asks for the department
// directory first.
TEST_F(UserEditorTest, NoDepartmentsNoEditor)
{
    coreseed::exec(m_db.database(), QStringLiteral("delete from SP_PODR"));
    EXPECT_FALSE(m_editor.open(QString()));
    EXPECT_EQ(m_prompts.last().text, QStringLiteral("Сначала нужно заполнить справочник подразделений!"));
}

// deleteUser refuses admin outright. For doctor it asks for confirmation and deletes only on Ok.
TEST_F(UserEditorTest, UserListDeletesAfterConfirmationButNeverTheLastAdministrator)
{
    UserList list(m_db.database(), m_prompts);
    EXPECT_EQ(list.names(), (QStringList{"admin", "doctor"}));

    EXPECT_FALSE(list.deleteUser(QStringLiteral("admin")));
    EXPECT_EQ(m_prompts.last().text, QStringLiteral("Администратора нельзя удалять!"));

    // Cancel is scripted before the call, so the confirmation is declined and deleteUser returns
    // false with doctor still present.
    m_prompts.answer(PromptButton::Cancel);
    EXPECT_FALSE(list.deleteUser(QStringLiteral("doctor")));
    EXPECT_EQ(m_prompts.last().text, QStringLiteral("Вы уверены, что хотите удалить пользователя \"doctor\"?"));
    EXPECT_EQ(m_prompts.last().title, QStringLiteral("Подтверждение"));

    m_prompts.answer(PromptButton::Ok);
    EXPECT_TRUE(list.deleteUser(QStringLiteral("doctor")));
    EXPECT_EQ(list.names(), QStringList{QStringLiteral("admin")});
    // Pairs (1, 1) and (0, 1) both give 0, matching the one row left in the list after the
    // deletion; (0, 0) gives -1.
    EXPECT_EQ(UserList::positionAfterReload(1, 1), 0);
    EXPECT_EQ(UserList::positionAfterReload(0, 1), 0);
    EXPECT_EQ(UserList::positionAfterReload(0, 0), -1);
}

}  // namespace
