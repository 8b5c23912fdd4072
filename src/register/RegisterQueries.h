#pragma once

#include <QString>

namespace db {
class DbError;
}

namespace beneficiaries {

// The statements of the register window's four lists. Each list's last line is its order clause
// (title clicks rewrite it) and each row carries its key also as "ID", by which the grids keep
// the selected row.

// The persons of the register. Users and institutions are joined from outside: a person last
// saved by a user who was deleted since, or of an institution missing from the reference, is
// listed all the same. The filter goes into line kPersonsFilterLine.
QString personsSql();
inline constexpr int kPersonsFilterLine = 5;

// Whether the persons list failed because the database lacks a table or column that this
// version of the list reads: a database left behind by the programs that share it.
bool isOlderDatabaseError(const db::DbError& error);
// What the user is told then: the version the shared database must have been brought to.
QString olderDatabaseMessage();

// The live categories of one person (parameter IDP), newest inclusion first, with the category's
// and the diagnosis's display names.
QString categoriesSql();

// The live presences of one person in the registers (parameter IDP), newest inclusion first and
// open ones first, with the register's name, the doctor's name and the diagnosis's display name.
QString presencesSql();

// The live treatment schemes of one person (parameter IDP), actual ones first and then the
// newest start first. Line kSchemesActualLine takes the actual-only condition.
QString schemesSql();
inline constexpr int kSchemesActualLine = 12;
QString actualSchemesLine();

}  // namespace beneficiaries
