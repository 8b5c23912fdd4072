#pragma once

#include "db/Statement.h"

#include <QDate>
#include <QString>

#include <optional>

namespace db {
class Database;
}

namespace beneficiaries {

// What a look-up tells about the person it found.
struct FoundPerson {
    qint64 idp = 0;
    int ltype = 0;
    QString sex;  // W, trimmed; empty when the person has none
};

// Finds a person of one institution in WREG_PEOPLE through the table's indexes, for the loads
// that bring many persons at once (the monitoring program's prescriptions, the older register
// program's database): by insurance number (index on SS) or by upper-cased surname, name and
// patronymic with the birth date (the expression index on UPPER(FAM)). The two statements are
// prepared once and run again for every row, so a load of many rows costs one indexed probe per
// row and never a scan of the register. Deleted persons are found too: a load must not add a
// second row beside a deleted one. Among several matches the lowest IDP wins.
// Works in the database's shared transaction, so persons added earlier in the same load are
// found. Single-threaded, like the connection.
class PersonLookup {
public:
    explicit PersonLookup(db::Database& database);

    // The form in which the register keeps and compares names: trimmed and upper-cased.
    static QString normalizedName(const QString& name);
    // An insurance number that names nobody: empty or the blank "000-000-000 00".
    static bool isBlankSnils(const QString& snils);
    // Whether an insurance number identifies a person: written "999-999-999 99" with the check
    // number of its first nine digits, and not the blank number. Sources hold anything in that
    // column ("нет", a typing slip); such a text names nobody, and two patients sharing it are
    // not one person: they are told apart by names and birth date instead.
    static bool isIdentitySnils(const QString& snils);

    // The person of `institution` with this insurance number; nothing for a number that is not an
    // identity.
    std::optional<FoundPerson> bySnils(const QString& snils, const QString& institution);
    // The person of `institution` with these names (compared upper-cased; a missing patronymic
    // equals an empty one) and this birth date.
    std::optional<FoundPerson> byNames(const QString& surname, const QString& name, const QString& patronymic,
                                       const QDate& birthDate, const QString& institution);

private:
    static std::optional<FoundPerson> first(db::Statement& statement);

    db::Statement m_bySnils;
    db::Statement m_byNames;
};

}  // namespace beneficiaries
