// checkRegisterDocuments: the whole register's check listing.

#include "core/PersonChecks.h"

#include "core/CategoryRules.h"
#include "core/Clock.h"
#include "core/PersonDocuments.h"
#include "db/Statement.h"

#include <QDate>
#include <QStringList>


namespace core {
namespace {

// The categories of the person's own source: kind 1 (but not 901) for federal persons, kinds 2
// and 7 for regional ones; persons of any other source have none.
const QString kOwnCategories = QStringLiteral(
    "from WREG_PEOPLECATL c join S_KATL k on k.C_KATL=c.C_CATL "
    "where c.IDP=p.IDP and c.DEL<>'+' and ((c.DATE_EN is null) or (c.DATE_EN>:TODAY)) "
    "and ((c.DATE_BN is not null) and (c.DATE_BN<=:TODAY)) "
    "and ((p.LTYPE=1 and k.LTYPE=1 and k.C_KATL<>'901') or (p.LTYPE=2 and k.LTYPE in (2,7)))");

// A regional person's category of the own kinds whose benefit has rules of allowed diagnoses in
// force and none of them allows the category's diagnosis: what the category rules report.
// Only counted for regional persons (the CASE spares the federal ones the subquery).
const QString kRegionalFaults = QStringLiteral(
    "case when p.LTYPE=2 then (select count(*) %1 and coalesce(trim(k.FRLLO_ID),'')<>'' "
    "and exists (select 1 from SP_CAT_DS d where d.ID_LGOTA=k.FRLLO_ID and %2) "
    "and not exists (select 1 from SP_CAT_DS d where d.ID_LGOTA=k.FRLLO_ID and d.ICD10=c.DSKOD and %2)) "
    "else 0 end");

// The placeholders are filled in one pass. %1 takes kOwnCategories for CAT_COUNT, and %2 takes
// kRegionalFaults, itself filled first with the same category text and the rule-in-force
// condition. A person counts when not deleted and having a scheme row added by :TODAY that is
// current: TOPICAL '+', or '-' with DATE_E after today and either a nonzero KOLLAST or DATE_E on
// :YEAR_END. Ordering by department and user groups the persons under who entered them.
QString registerQuery()
{
    return QStringLiteral(
        "select p.IDP, p.FAM, p.IM, p.OT, p.DR, p.SS, p.NPOL, p.SDOC, p.NDOC, p.DATEDOC, p.LTYPE, p.USERID, "
        "pd.NAME as PODR, "
        "(select count(*) %1) as CAT_COUNT, "
        "%2 as CAT_FAULTS "
        "from WREG_PEOPLE p "
        "left join SP_USER u on u.NAME=p.USERID "
        "left join SP_PODR pd on pd.ID=u.PODRID "
        "where p.DEL<>'+' and exists (select 1 from WREG_LS l where l.IDP=p.IDP and l.DEL<>'+' "
        "and l.DATEADDEDIT<=:TODAY and (l.TOPICAL='+' or (l.TOPICAL='-' and l.DATE_E>:TODAY "
        "and (coalesce(l.KOLLAST,0)<>0 or l.DATE_E=:YEAR_END))))\n"
        "order by pd.NAME, p.USERID, p.LTYPE, p.FAM, p.IM, p.OT, p.DR")
        .arg(kOwnCategories, kRegionalFaults.arg(kOwnCategories, CategoryRules::ruleInForceSql()));
}

// Source 1 reads 'фед', 7 reads 'БСК', and any other value, 2 included, reads 'рег'.
QString sourceText(int ltype)
{
    if (ltype == 1)
        return QStringLiteral("фед");
    if (ltype == 7)
        return QStringLiteral("БСК");
    return QStringLiteral("рег");
}

// Trimmed, so blanks stored around a value do not reach the listing line.
QString text(const db::Dataset& rows, int row, const QString& column)
{
    return rows.value(row, column).toString().trimmed();
}

// The category rules of the regional persons the register query found at fault, their category
// rows read with one statement prepared once: the faults are few, the register is large.
class RegionalCategories {
public:
    explicit RegionalCategories(db::Database& database)
        : m_rules(database),
          m_statement(database, CategoryRules::categoriesSql(QStringLiteral("c.IDP=:IDP"), QStringLiteral("k.LTYPE in (2,7)")))
    {
    }

    // TODAY is bound on every call along with IDP, and all category rows of the person go to the
    // category rules at once.
    CheckResult check(qint64 idp)
    {
        const db::Dataset rows =
            m_statement.bind({{QStringLiteral("IDP"), idp}, {QStringLiteral("TODAY"), core::today()}}).open();
        return categoryProblemsResult(m_rules.problems(rows, 0, rows.rowCount()));
    }

private:
    CategoryRules m_rules;
    db::Statement m_statement;
};

// A person without a current own category fails at once. One with categories but no fault counted
// by the register query skips the second statement. Only the rest are read again through
// RegionalCategories.
CheckResult checkCategories(RegionalCategories& regional, const db::Dataset& rows, int row)
{
    if (rows.value(row, QStringLiteral("CAT_COUNT")).toLongLong() == 0)
        return {false, QStringLiteral("Заполните действующую категорию льготности.")};
    if (rows.value(row, QStringLiteral("CAT_FAULTS")).toLongLong() == 0)
        return {};
    return regional.check(rows.value(row, QStringLiteral("IDP")).toLongLong());
}

// Builds 'FAM IM OT-dd.MM.yyyy' upper-cased, then the source, the department, the user in brackets
// and the messages joined by '; ', as in '<FAM> <IM> <OT>-<date> рег <department> (<user>) :
// <msg1>; <msg2>'.
QString personLine(const db::Dataset& rows, int row, const QStringList& messages)
{
    const QString person = (text(rows, row, QStringLiteral("FAM")) + QLatin1Char(' ') + text(rows, row, QStringLiteral("IM"))
                            + QLatin1Char(' ') + text(rows, row, QStringLiteral("OT")) + QLatin1Char('-')
                            + rows.value(row, QStringLiteral("DR")).toDate().toString(QStringLiteral("dd.MM.yyyy")))
                               .toUpper();
    return person + QLatin1Char(' ') + sourceText(rows.value(row, QStringLiteral("LTYPE")).toInt()) + QLatin1Char(' ')
        + text(rows, row, QStringLiteral("PODR")) + QStringLiteral(" (") + text(rows, row, QStringLiteral("USERID"))
        + QLatin1Char(')') + QStringLiteral(" : ") + messages.join(QStringLiteral("; "));
}

}  // namespace

CheckResult checkRegisterDocuments(db::Database& database)
{
    db::Statement statement(database, registerQuery());
    // Read once, so TODAY and YEAR_END refer to the same day and its year; both are bound before
    // open.
    const QDate today = core::today();
    statement.setDate(QStringLiteral("YEAR_END"), QDate(today.year(), 12, 31));
    statement.setDate(QStringLiteral("TODAY"), today);
    const db::Dataset rows = statement.open();
    RegionalCategories regional(database);
    QStringList lines;
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList messages;
        // Within a line, category messages come before document messages.
        const CheckResult categories = checkCategories(regional, rows, row);
        if (!categories.ok)
            messages << categories.message;
        const CheckResult documents = checkPersonDocuments(
            rows.value(row, QStringLiteral("SS")).toString(), rows.value(row, QStringLiteral("NPOL")).toString(),
            rows.value(row, QStringLiteral("SDOC")).toString(), rows.value(row, QStringLiteral("NDOC")).toString(),
            rows.value(row, QStringLiteral("DR")).toDate(), rows.value(row, QStringLiteral("DATEDOC")).toDate());
        if (!documents.ok)
            messages << documents.message;
        // Persons with nothing wrong add no line.
        if (!messages.isEmpty())
            lines << personLine(rows, row, messages);
    }
    // Ok only when no person had a message; the lines are joined with CRLF.
    return {lines.isEmpty(), lines.join(QStringLiteral("\r\n"))};
}

// Connects afresh with the given parameters and starts a transaction there before the check; the
// Database object lives only for this call.
CheckResult checkRegisterDocumentsOnOwnConnection(const db::Database::Params& params)
{
    db::Database database;
    database.connect(params);
    database.transaction().start();
    return checkRegisterDocuments(database);
}

}  // namespace core
