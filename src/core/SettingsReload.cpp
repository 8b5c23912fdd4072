/*
 * Rebuilds the in-memory settings from SPARAMS, then fills three keys when they read empty,
 * writing each derived value both into the list and into the table. Each derivation runs in its
 * own guarded transaction through storeDerived and is committed there, so one that throws leaves
 * the earlier ones committed.
 */
#include "core/SettingsReload.h"

#include "core/DbServices.h"
#include "core/SettingKeys.h"
#include "core/SettingsList.h"
#include "db/Database.h"
#include "db/Statement.h"
#include "db/Transaction.h"

namespace core {
namespace {

// Puts a derived value into the list and the table: a line that exists with an empty value
// replaces its table row.
void storeDerived(db::Database& database, SettingsList& settings, const QString& key, const QString& value)
{
    db::TransactionGuard guard(database.transaction());
    // A key already in the list, even one with an empty value, has a row; deleting it first keeps
    // the insert from leaving two rows with that FIDENT.
    if (settings.contains(key))
        execSql(database, QStringLiteral("delete from SPARAMS WHERE FIDENT=:FIDENT"), {{QStringLiteral("FIDENT"), key}});
    settings.setValue(key, value);
    execSql(database, QStringLiteral("insert into SPARAMS(FVALUE, FIDENT) values(:FVALUE, :FIDENT)"),
            {{QStringLiteral("FVALUE"), value}, {QStringLiteral("FIDENT"), key}});
    guard.commit();
}

QString institutionByRegistrationNumber(db::Database& database, const QString& ogrn)
{
    db::Statement statement(database, QStringLiteral("select id from SP_REQLPU WHERE C_OGRN=:C_OGRN"));
    return statement.setText(QStringLiteral("C_OGRN"), ogrn).scalar().toString().trimmed();
}

}  // namespace

void reloadSettings(db::Database& database, SettingsList& settings)
{
    // Clearing first makes the list exactly the table's current rows; names are trimmed, values
    // are kept as read.
    settings.clear();
    const db::Dataset rows = db::Statement(database, QStringLiteral("SELECT FIDENT,FVALUE FROM sparams")).open();
    for (int row = 0; row < rows.rowCount(); ++row)
        settings.append(rows.value(row, 0).toString().trimmed(), rows.value(row, 1).toString());

    const QString peopleOgrn = settings.value(QStringLiteral("@PEOPLE-C_OGRN"));
    if (settings.value(core::setting::kInstitution).isEmpty() && !peopleOgrn.isEmpty())
        storeDerived(database, settings, core::setting::kInstitution, institutionByRegistrationNumber(database, peopleOgrn));

    const QString siblingPassword = settings.value(QStringLiteral("Stavrel-Password"));
    if (settings.value(core::setting::kServicePassword).isEmpty() && !siblingPassword.isEmpty())
        storeDerived(database, settings, core::setting::kServicePassword, siblingPassword);

    // Unlike the other two, this default does not depend on any other setting.
    if (settings.value(core::setting::kActualPeriodBsk).isEmpty())
        storeDerived(database, settings, core::setting::kActualPeriodBsk, QStringLiteral("2020-01-01"));
}

}  // namespace core
