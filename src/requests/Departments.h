#pragma once

#include "db/Dataset.h"
#include "requests/RequestContext.h"

#include <QString>
#include <QStringList>

namespace requests {

// A department of an institution (SP_PODR).
struct Department {
    qint64 id = 0;
    QString name;
    QString lpu;  // SP_REQLPU.ID
};

// The departments list "Подразделения ЛПУ": only the administrator changes it. Every change is
// committed at once. A department that users still belong to is not deleted: those users would
// lose their institution and with it their requests.
class Departments {
public:
    explicit Departments(RequestContext context) : m_context(context) {}

    // The list with the institutions' names (NAME_LPU), ordered by name.
    db::Dataset list();
    bool canChange() const;

    // A new department: its id from g_autoinc and the user's institution when known.
    Department newDepartment();
    // Checks the required fields, then inserts (`isNew`) or updates the row known as `oldId`.
    void save(const Department& department, bool isNew, qint64 oldId);
    // Asks "Удалить это подразделение?"; true when the department was deleted.
    bool remove(const Department& department);

    // The users of a department.
    QStringList usersOf(qint64 id);

private:
    RequestContext m_context;
};

}  // namespace requests
