/*
 * Builds the lookup lists for the register's filters and the card's category choice. Most lists
 * begin with fixed entries, "0" for all and sometimes "-1" for none, then add rows from one
 * reference table through appendRows in the query's order. Keys are kept as text. The source and
 * military lists need no database.
 */
#include "register/FilterLists.h"

#include "core/FinanceSources.h"
#include "db/Statement.h"

#include <QStringList>

namespace beneficiaries::filterlists {
namespace {

using core::grid::LookupList;

// Shared label of the "0" entry in several lists.
const QString kAll = QStringLiteral("<Все>");

// Appends the rows of a select of key and text.
void appendRows(LookupList& list, db::Database& database, const QString& sql, db::Statement::Bindings bindings = {})
{
    db::Statement statement(database, sql);
    statement.bind(bindings);
    const db::Dataset rows = statement.open();
    for (int row = 0; row < rows.rowCount(); ++row)
        list.append(rows.value(row, 0).toString(), rows.value(row, 1).toString());
}

}  // namespace

LookupList sources()
{
    LookupList list;
    // Only sources "1" and "2" are offered, in this order, with names from findFinanceSource.
    for (const char* code : {"1", "2"}) {
        const core::FinanceSource* source = core::findFinanceSource(QString::fromLatin1(code));
        list.append(source->code, source->name);
    }
    return list;
}

LookupList registers(db::Database& database)
{
    LookupList list;
    list.append(QStringLiteral("0"), QStringLiteral("<Все регистры>"));
    appendRows(list, database, QStringLiteral("select IDREG, NAMEREG from WREG_SP_REG order by IDREG"));
    return list;
}

LookupList internationalNames(db::Database& database)
{
    LookupList list;
    list.append(QStringLiteral("0"), kAll);
    list.append(QStringLiteral("-1"), QStringLiteral("<Без МНН>"));
    appendRows(list, database, QStringLiteral("select C_MNN, NAME_MNN from SP_MNN where DEL<>'+' order by NAME_MNN"));
    return list;
}

LookupList diagnosisGroups(db::Database& database)
{
    LookupList list;
    list.append(QStringLiteral("0"), kAll);
    // The key is the group's CODES text, not its ID, so a chosen key is already the code list that
    // diagnosisCodeCondition and diagnosisFilterWarnings take.
    appendRows(list, database, QStringLiteral("select CODES, NAME||' - '||CODES from S_MKBGR where DEL<>'+' order by ID"));
    return list;
}

LookupList categories(db::Database& database)
{
    LookupList list;
    list.append(QStringLiteral("0"), kAll);
    list.append(QStringLiteral("-1"), QStringLiteral("<Без категории>"));
    appendRows(list, database,
               QStringLiteral("select C_KATL, C_KATL||'-'||NAME_KATL from S_KATL where DEL<>'+' order by C_KATL"));
    return list;
}

LookupList departments(db::Database& database)
{
    LookupList list;
    list.append(QStringLiteral("0"), kAll);
    appendRows(list, database, QStringLiteral("select ID, NAME from SP_PODR order by NAME"));
    return list;
}

// A fixed list; its keys "0" to "2" are not read from any table.
LookupList military()
{
    LookupList list;
    list.append(QStringLiteral("0"), QStringLiteral("<без фильтра>"));
    list.append(QStringLiteral("1"), QStringLiteral("участник СВО"));
    list.append(QStringLiteral("2"), QStringLiteral("член семьи участника СВО"));
    return list;
}

LookupList medicines(db::Database& database, const QString& institutionId, const QString& ltype)
{
    LookupList list;
    list.append(QStringLiteral("0"), kAll);
    // Distinct medicines of the institution's schemes and source whose DEL mark is not '+' on
    // either the scheme or the person; the left join gives a null name to a scheme with no SP_REQ
    // row.
    appendRows(list, database,
               QStringLiteral("select distinct idls id, SP_REQ.NAME NAME from WREG_LS left join wreg_people on "
                              "wreg_people.idp=Wreg_ls.idp left join sp_req on WREG_LS.idls=sp_req.id  where "
                              "wreg_ls.del<>'+'  and wreg_people.del<>'+' and wreg_people.lpu_id=:lpu and "
                              "wreg_people.ltype=:ltype order by SP_REQ.NAME"),
               {{QStringLiteral("lpu"), institutionId}, {QStringLiteral("ltype"), ltype.toInt()}});
    return list;
}

LookupList cardCategories(db::Database& database, const QString& ltype)
{
    // Works as CategoryCard::categories but takes the source as text, uses that text as the only
    // LTYPE for an unknown source, and also leaves out 757.
    const core::FinanceSource* source = core::findFinanceSource(ltype);
    const QStringList codes = source ? source->registerCodes.split(u',', Qt::SkipEmptyParts) : QStringList{ltype};
    QStringList parameters;
    for (int i = 0; i < codes.size(); ++i)
        parameters << QStringLiteral(":LT%1").arg(i);
    db::Statement statement(database, QStringLiteral("select C_KATL, C_KATL||'-'||NAME_KATL from S_KATL where del<>'+' and "
                                                     "LTYPE in (%1) and C_KATL<>'901' and C_KATL<>'757' order by C_KATL")
                                          .arg(parameters.join(u',')));
    for (int i = 0; i < codes.size(); ++i)
        statement.bind(QStringLiteral("LT%1").arg(i), codes[i].trimmed().toInt());
    const db::Dataset rows = statement.open();
    LookupList list;
    for (int row = 0; row < rows.rowCount(); ++row)
        list.append(rows.value(row, 0).toString(), rows.value(row, 1).toString());
    return list;
}

LookupList diagnoses(db::Database& database)
{
    LookupList list;
    // No leading "all" entry: the list holds only S_MKB codes whose DEL mark is not '+'.
    appendRows(list, database, QStringLiteral("select COD_DS, COD_DS||' - '||NAME_DS from S_MKB where del<>'+' order by COD_DS"));
    return list;
}

}  // namespace beneficiaries::filterlists
