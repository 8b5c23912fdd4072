/*
 * Supplies the item lists of the summary register's filter controls. Lists read from a table get a
 * leading "<Все>" item with key "0" through withAll. The sources come from the finance sources
 * instead and have no such item. Departments, international names, disease groups and medicines
 * are taken from the shared filter lists.
 */
#include "register/SummaryLists.h"

#include "core/FinanceSources.h"
#include "db/Statement.h"
#include "register/FilterLists.h"

namespace beneficiaries::summarylists {
namespace {

using core::grid::LookupList;

const QString kAll = QStringLiteral("<Все>");

// The "<Все>" / "0" item always comes first. Each row then adds its first column as key and its
// second as text, in the order the statement returns.
LookupList withAll(const QString& sql, db::Database& database, db::Statement::Bindings bindings = {})
{
    LookupList list;
    list.append(QStringLiteral("0"), kAll);
    db::Statement statement(database, sql);
    statement.bind(bindings);
    const db::Dataset rows = statement.open();
    for (int row = 0; row < rows.rowCount(); ++row)
        list.append(rows.value(row, 0).toString(), rows.value(row, 1).toString());
    return list;
}

}  // namespace

LookupList sources()
{
    LookupList list;
    // Each real finance source becomes one item, code as key and name as text, with no "<Все>"
    // item.
    for (const core::FinanceSource& source : core::realFinanceSources())
        list.append(source.code, source.name);
    return list;
}

LookupList registers(db::Database& database)
{
    return withAll(QStringLiteral("select IDREG, NAMEREG from WREG_SP_REG order by IDREG"), database);
}

LookupList departments(db::Database& database)
{
    return filterlists::departments(database);
}

LookupList internationalNames(db::Database& database)
{
    return filterlists::internationalNames(database);
}

LookupList diseaseGroups(db::Database& database)
{
    return filterlists::diagnosisGroups(database);
}

LookupList categories(db::Database& database, int ltype)
{
    // Only the live categories of source `ltype`, keyed by code, shown as "code-name" and ordered
    // by code.
    return withAll(QStringLiteral("select C_KATL, C_KATL||'-'||NAME_KATL from S_KATL where DEL<>'+' and LTYPE=:LTYPE "
                                  "order by C_KATL"),
                   database, {{QStringLiteral("LTYPE"), ltype}});
}

LookupList medicines(db::Database& database, const QString& institutionId, int ltype)
{
    // The source is passed on as its decimal number in text form.
    return filterlists::medicines(database, institutionId, QString::number(ltype));
}

}  // namespace beneficiaries::summarylists
