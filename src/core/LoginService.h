#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Database;
}

namespace core {

class Prompts;
struct RunState;

// The checks behind the login dialog: the list of users and the password check that fills the
// run-time state of the user. Passwords are compared as stored, case-sensitively, and never
// written anywhere.
class LoginService {
public:
    // The password field takes at most this many characters.
    static constexpr int kMaxPasswordLength = 8;

    LoginService(db::Database& database, RunState& state, Prompts& prompts);

    // The user names in the order the server returns them.
    QStringList userNames();

    // Checks the typed password of the chosen user. On success fills the user's role, register
    // rights, department and institution (and warns when the user has no department) and returns
    // true; the caller then takes the name as userName. Otherwise says "Неправильный пароль
    // для этого пользователя!" and returns false. Only the first kMaxPasswordLength characters of
    // `password` count, as the field holds no more.
    bool tryLogin(const QString& name, const QString& password);

private:
    void fillInstitution(const QString& podrId);

    db::Database& m_database;
    RunState& m_state;
    Prompts& m_prompts;
};

}  // namespace core
