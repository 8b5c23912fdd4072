/*
 * Builds the SQL that lists persons' categories in force, with two counts taken from SP_CAT_DS,
 * and turns the rows into problem texts. Both the category condition and the rule condition bind
 * :TODAY. A benefit's allowed codes are queried at most once per CategoryRules object and then
 * cached by benefit id.
 */
#include "core/CategoryRules.h"

#include "core/Clock.h"
#include "db/Dataset.h"
#include "db/Statement.h"

namespace core {
namespace {

// A category of the person in force on :TODAY.
const QString kCategoryInForce = QStringLiteral(
    "c.DEL<>'+' and ((c.DATE_EN is null) or (c.DATE_EN>:TODAY)) "
    "and ((c.DATE_BN is not null) and (c.DATE_BN<=:TODAY))");

// A rule of allowed diagnoses in force on :TODAY.
const QString kRuleInForce = QStringLiteral(
    "d.DEL<>'+' and d.ADD_DATE<=:TODAY and (d.END_DATE is null or d.END_DATE>:TODAY)");

QString trimmedText(const db::Dataset& rows, int row, const QString& column)
{
    return rows.value(row, column).toString().trimmed();
}

}  // namespace

// %1 goes into both subqueries, so RULES counts the benefit's rules in force and ALLOWED those
// that match the category's own diagnosis, on the same TODAY.
QString CategoryRules::categoriesSql(const QString& personCondition, const QString& kindCondition)
{
    return QStringLiteral(
               "select c.IDP, c.C_CATL, c.DSKOD, k.FRLLO_ID, k.LTYPE as KATL_LTYPE, "
               "(select count(*) from SP_CAT_DS d where d.ID_LGOTA=k.FRLLO_ID and %1) as RULES, "
               "(select count(*) from SP_CAT_DS d where d.ID_LGOTA=k.FRLLO_ID and d.ICD10=c.DSKOD and %1) as ALLOWED "
               "from WREG_PEOPLECATL c join S_KATL k on k.C_KATL=c.C_CATL "
               "where %2 and %3 and %4\n"
               "order by c.IDP, c.IDPC")
        .arg(kRuleInForce, personCondition, kCategoryInForce, kindCondition);
}

QString CategoryRules::ruleInForceSql()
{
    return kRuleInForce;
}

// A row is reported only when it has a benefit, is not KATL_LTYPE 1 without a diagnosis, and has
// rules in force of which none allow its diagnosis. For example, RULES 3 with ALLOWED 0 is
// reported, while RULES 0 is skipped.
QStringList CategoryRules::problems(const db::Dataset& categories, int first, int last)
{
    QStringList found;
    for (int row = first; row < last; ++row) {
        const QString benefit = trimmedText(categories, row, QStringLiteral("FRLLO_ID"));
        const QString diagnosis = trimmedText(categories, row, QStringLiteral("DSKOD"));
        const bool federalWithoutDiagnosis =
            diagnosis.isEmpty() && categories.value(row, QStringLiteral("KATL_LTYPE")).toInt() == 1;
        if (benefit.isEmpty() || federalWithoutDiagnosis
            || categories.value(row, QStringLiteral("ALLOWED")).toLongLong() > 0
            || categories.value(row, QStringLiteral("RULES")).toLongLong() == 0)
            continue;
        found << QStringLiteral("[%1] для категории %2 допустимые диагнозы %3")
                     .arg(diagnosis, trimmedText(categories, row, QStringLiteral("C_CATL")), allowedDiagnoses(benefit));
    }
    return found;
}

// Returns a reference into the cache. The codes are read once for today's date, sorted and joined
// with ", ", and an empty list is cached too, so later calls for that benefit skip the query.
const QString& CategoryRules::allowedDiagnoses(const QString& benefit)
{
    auto known = m_allowed.constFind(benefit);
    if (known != m_allowed.constEnd())
        return *known;
    db::Statement statement(m_database, QStringLiteral(
        "select d.ICD10 from SP_CAT_DS d where d.ID_LGOTA=:BENEFIT and ") + kRuleInForce + QStringLiteral("\norder by d.ICD10"));
    const db::Dataset rows =
        statement.setText(QStringLiteral("BENEFIT"), benefit).setDate(QStringLiteral("TODAY"), core::today()).open();
    QStringList codes;
    for (int row = 0; row < rows.rowCount(); ++row)
        codes << rows.value(row, 0).toString().trimmed();
    return *m_allowed.insert(benefit, codes.join(QStringLiteral(", ")));
}

}  // namespace core
