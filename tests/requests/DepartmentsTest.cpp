// The departments list: the administrator adds, renames and deletes; nobody else changes it; a
// department with users stays.

#include "RequestFixture.h"

#include "core/AppError.h"
#include "requests/Departments.h"
#include "support/QStringPrinter.h"

using namespace requests;

namespace {

// Each test starts logged in as admin with role a; a test that needs another user calls logIn
// again and builds Departments from the new context() afterwards.
class DepartmentsTest : public RequestFixture {
protected:
    DepartmentsTest() { logIn("admin", "a"); }

    // Renders each department as NAME@NAME_LPU in the order list() returns them, so the
    // comparisons below also check the order.
    QStringList names()
    {
        const db::Dataset rows = Departments(context()).list();
        QStringList result;
        for (int r = 0; r < rows.rowCount(); ++r)
            result << rows.value(r, QStringLiteral("NAME")).toString() + u'@' + rows.value(r, QStringLiteral("NAME_LPU")).toString();
        return result;
    }
};

TEST_F(DepartmentsTest, TheAdministratorAddsRenamesAndDeletes)
{
    Departments departments(context());
    // Asserted rather than expected, because every step below needs the right to change.
    ASSERT_TRUE(departments.canChange());
    Department added = departments.newDepartment();
    // A new department gets a positive id and the logged-in institution kDemoLpu before it is
    // saved.
    EXPECT_GT(added.id, 0);
    EXPECT_EQ(added.lpu, requestseed::kDemoLpu);
    EXPECT_EQ(departments.newDepartment().id, added.id + 1);  // ids come from the generator
    added.name = QStringLiteral("Хирургическое отделение");
    // The second argument is true for this first save and false for the rename at the same id
    // below.
    departments.save(added, true, added.id);
    const QString lpuName = requestseed::scalar(database(), QStringLiteral("select NAME from SP_REQLPU")).toString();
    // The list is ordered by name: Хирургическое comes after the two seeded departments, and once
    // renamed to Кардиологическое it moves to the top.
    EXPECT_EQ(names(), (QStringList{QStringLiteral("Педиатрическое отделение@") + lpuName,
                                    QStringLiteral("Терапевтическое отделение@") + lpuName,
                                    QStringLiteral("Хирургическое отделение@") + lpuName}));

    added.name = QStringLiteral("Кардиологическое отделение");
    departments.save(added, false, added.id);
    EXPECT_EQ(names().first(), QStringLiteral("Кардиологическое отделение@") + lpuName);

    // cancelNext cancels the confirmation, so remove returns false and all three remain; an Ok
    // answer then lets the same call delete.
    m_prompts.cancelNext();
    EXPECT_FALSE(departments.remove(added));
    EXPECT_EQ(m_prompts.last().title, QStringLiteral("Подтверждение"));
    EXPECT_EQ(m_prompts.last().text, QStringLiteral("Удалить это подразделение?"));
    EXPECT_EQ(names().size(), 3);
    m_prompts.answer(core::PromptButton::Ok);
    EXPECT_TRUE(departments.remove(added));
    EXPECT_EQ(names().size(), 2);
}

TEST_F(DepartmentsTest, ADepartmentThatUsersBelongToIsNotDeleted)
{
    Departments departments(context());
    // The administrator's own department, which the expected message shows is shared with zavotd.
    const qint64 therapy = m_state.departmentId.toLongLong();
    EXPECT_EQ(departments.usersOf(therapy), (QStringList{QStringLiteral("admin"), QStringLiteral("zavotd")}));
    // The refusal is thrown before any confirmation is asked, as the empty prompt log at the end
    // shows.
    try {
        departments.remove({therapy, QStringLiteral("Терапевтическое отделение"), requestseed::kDemoLpu});
        FAIL() << "deleted";
    } catch (const core::AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Подразделение нельзя удалить: к нему относятся пользователи admin, zavotd. "
                                                  "Сначала переведите их в другое подразделение."));
    }
    EXPECT_EQ(names().size(), 2);
    EXPECT_TRUE(m_prompts.entries().isEmpty());
}

TEST_F(DepartmentsTest, RequiredFieldsAndTheRightsOfOtherUsers)
{
    Departments departments(context());
    Department empty = departments.newDepartment();
    // The name is checked first; the institution is only checked once a name is given.
    try {
        departments.save(empty, true, empty.id);
        FAIL() << "saved without a name";
    } catch (const core::AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Поле 'Наименование' не должно быть пустым."));
    }
    empty.name = QStringLiteral("Без учреждения");
    empty.lpu.clear();
    try {
        departments.save(empty, true, empty.id);
        FAIL() << "saved without an institution";
    } catch (const core::AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Поле 'ЛПУ' не должно быть пустым."));
    }

    // Roles b and v can read the whole list, but canChange is false and save throws.
    for (const char* role : {"b", "v"}) {
        logIn("vrach", role);
        Departments others(context());
        EXPECT_FALSE(others.canChange());
        EXPECT_EQ(others.list().rowCount(), 2);  // the list is open to everyone
        EXPECT_THROW(others.save({1, QStringLiteral("X"), requestseed::kDemoLpu}, true, 1), core::AppError);
    }
    // Still two: neither the unnamed department nor the other users' saves were stored.
    EXPECT_EQ(names().size(), 2);
}

}  // namespace
