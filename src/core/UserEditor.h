#pragma once

#include <QString>
#include <QVector>

#include <optional>

namespace db {
class Database;
}

namespace core {

class Prompts;

// The state of the user editor's controls.
struct UserForm {
    QString name;
    QString password;
    bool admin = false;     // "Администратор"
    bool request = false;   // "Доступ к потребности"
    QChar role;             // the checked radio button: 'a', 'b', 'v', or none
    bool wreg = false;      // "Доступ к регистру пациентов"
    bool tolvarin = false;  // "Загружать данные из \"Tolvarin\""
    std::optional<qint64> podrId;
};

struct Department {
    qint64 id = 0;
    QString name;
};

// The rules of the user editor: reading a user into the form, and the checks and the write of
// its OK. The password is stored as the sibling program reads it (in clear, column PASSW) and
// is never logged.
class UserEditor {
public:
    // The control a failed check sends the focus to.
    enum class Focus { None, RoleGroup, Department };
    struct SaveResult {
        bool saved = false;
        Focus focus = Focus::None;
    };

    UserEditor(db::Database& database, Prompts& prompts);

    // Reads the departments and the user (`name` empty for a new one). False, after saying
    // "Сначала нужно заполнить справочник подразделений!", when there are no departments.
    bool open(const QString& name);

    bool isNew() const { return m_isNew; }
    QString caption() const;
    const QVector<Department>& departments() const { return m_departments; }
    const UserForm& form() const { return m_form; }

    // Checks the form and writes it. A failed check shows its message and leaves everything as
    // it was; a server error (a duplicate name) undoes the write and goes on to the caller.
    SaveResult save(const UserForm& form);

private:
    bool isLastAdministrator(const QString& name);
    void write(const UserForm& form, const QString& frole, const QString& wreg);
    SaveResult stop(const QString& message, Focus focus = Focus::None);

    db::Database& m_database;
    Prompts& m_prompts;
    QVector<Department> m_departments;
    UserForm m_form;
    QString m_storedRole;
    bool m_isNew = true;
};

}  // namespace core
