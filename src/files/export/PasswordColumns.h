#pragma once

#include <QVector>

namespace db {
class Statement;
struct Field;
}  // namespace db

namespace files {

// The passwords a table export may meet: the users' column PASSW (and any other column whose
// name begins so) and the settings rows whose key names a password (SPARAMS: "ServicePassword",
// "ServiceProxyPassword", "Stavrel-Password").
class PasswordColumns {
public:
    explicit PasswordColumns(const QVector<db::Field>& columns);

    // A column that holds nothing but passwords.
    bool isPasswordColumn(int column) const;
    // Whether any column of the query may hold a password.
    bool anyPassword() const;
    // Whether the value of `column` on the row under the cursor is a password.
    bool isPassword(const db::Statement& row, int column) const;

private:
    QVector<bool> m_passwordColumn;
    int m_settingValue = -1;  // FVALUE of SPARAMS
    int m_settingKey = -1;    // FIDENT of SPARAMS
};

}  // namespace files
