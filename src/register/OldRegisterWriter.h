#pragma once

#include "db/Statement.h"
#include "register/PersonLookup.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

namespace db {
class Database;
}

namespace beneficiaries {

// A person as the older register gives it, in the form our columns take.
struct OldPerson {
    QVariant surname, name, patronymic;  // trimmed, upper-cased
    QVariant birthDate;
    QVariant snils;
    QVariant address;
    QVariant sex;
    QVariant source;
};

// The register rows of the import of the older register program: every statement prepared once
// for the whole run and executed in the connection's shared transaction, so that the caller
// keeps or undoes the whole import in one step. New keys are one more than the table's largest,
// read once before the institution's rows are cleared and counted on from there: the keys of the
// persons the import deletes are never given to the persons it adds, since the Department may
// already know those keys as other people.
// `institution` is the user's institution, `user` the name written into USERID.
class OldRegisterWriter {
public:
    // A text longer than its register column: thrown before the row is written, so that the
    // column is named (the server's truncation error does not name it).
    struct TooLong {
        QString column;
        int width = 0;
        QString value;
    };

    OldRegisterWriter(db::Database& database, QString institution, QString user);

    // Removes the register of the user's institution: its persons and everything hanging off
    // them. Other institutions' rows stay.
    void clearInstitution();

    // The person of the institution the older register's row names: the same insurance number,
    // or for a person without a valid one the same names, birth date, number text and address.
    std::optional<FoundPerson> findPerson(const OldPerson& person);
    qint64 insertPerson(const OldPerson& person);
    void updateSexAndSource(qint64 idp, const QVariant& sex, const QVariant& source);
    // Moves the person to the regional source unless it is there already.
    void moveToRegionalSource(qint64 idp);

    // The presence's columns other than its key, person and USERID, by name.
    qint64 insertPresence(qint64 idp, db::Statement::Bindings values);
    void insertScheme(qint64 idp, db::Statement::Bindings values);

    struct Category {
        QVariant code, diagnosis, begin, end;
    };
    void insertCategory(qint64 idp, const Category& category);

    // A regional presence of the person, in any register, for this diagnosis or its group.
    bool hasPresenceForDiagnosis(qint64 idp, const QVariant& diagnosis);
    void setPresenceDiagnosis(qint64 idpreg, const QVariant& diagnosis);

private:
    void prepareKeys();
    void readWidths();
    void checkWidths(const QString& table, db::Statement::Bindings values) const;
    static std::optional<qint64> firstKey(db::Statement& statement);
    bool sameSnilsAndAddress(qint64 idp, const OldPerson& person);

    db::Database& m_database;
    QString m_institution;
    QString m_user;
    PersonLookup m_lookup;
    db::Statement m_personDocuments;
    db::Statement m_insertPerson;
    db::Statement m_updateSexAndSource;
    db::Statement m_moveToRegional;
    db::Statement m_insertPresence;
    db::Statement m_insertScheme;
    db::Statement m_insertCategory;
    db::Statement m_findDiagnosisPresence;
    db::Statement m_setPresenceDiagnosis;
    QHash<QString, QHash<QString, int>> m_widths;  // of the register's text columns, by table and column
    qint64 m_nextPerson = 0;
    qint64 m_nextPresence = 0;
    qint64 m_nextScheme = 0;
    qint64 m_nextCategory = 0;
};

}  // namespace beneficiaries
