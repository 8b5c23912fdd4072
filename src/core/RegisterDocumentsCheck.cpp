// checkRegisterDocuments: the whole register's check listing.

#include "core/PersonChecks.h"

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
    "where c.IDP=p.IDP and c.DEL<>'+' and ((c.DATE_EN is null) or (c.DATE_EN>current_timestamp)) "
    "and ((c.DATE_BN is not null) and (c.DATE_BN<=current_timestamp)) "
    "and ((p.LTYPE=1 and k.LTYPE=1 and k.C_KATL<>'901') or (p.LTYPE=2 and k.LTYPE in (2,7)))");

QString registerQuery()
{
    return QStringLiteral(
        "select p.IDP, p.FAM, p.IM, p.OT, p.DR, p.SS, p.NPOL, p.SDOC, p.NDOC, p.DATEDOC, p.LTYPE, p.USERID, "
        "pd.NAME as PODR, "
        "(select count(*) %1) as CAT_COUNT, "
        "(select count(*) %1 and exists (select 1 from SP_CAT_DS d where d.ID_LGOTA=k.FRLLO_ID and d.ICD10=c.DSKOD "
        "and d.DEL<>'+' and d.ADD_DATE<=current_timestamp and (d.END_DATE is null or d.END_DATE>current_timestamp)))"
        " as CAT_ALLOWED "
        "from WREG_PEOPLE p "
        "left join SP_USER u on u.NAME=p.USERID "
        "left join SP_PODR pd on pd.ID=u.PODRID "
        "where p.DEL<>'+' and exists (select 1 from WREG_LS l where l.IDP=p.IDP and l.DEL<>'+' "
        "and l.DATEADDEDIT<=current_timestamp and (l.TOPICAL='+' or (l.TOPICAL='-' and l.DATE_E>current_timestamp "
        "and (coalesce(l.KOLLAST,0)<>0 or l.DATE_E=:YEAR_END))))\n"
        "order by pd.NAME, p.USERID, p.LTYPE, p.FAM, p.IM, p.OT, p.DR").arg(kOwnCategories);
}

QString sourceText(int ltype)
{
    if (ltype == 1)
        return QStringLiteral("фед");
    if (ltype == 7)
        return QStringLiteral("БСК");
    return QStringLiteral("рег");
}

QString text(const db::Dataset& rows, int row, const QString& column)
{
    return rows.value(row, column).toString().trimmed();
}

CheckResult checkCategories(db::Database& database, const db::Dataset& rows, int row)
{
    const qint64 inForce = rows.value(row, QStringLiteral("CAT_COUNT")).toLongLong();
    if (inForce == 0)
        return {false, QStringLiteral("Заполните действующую категорию льготности.")};
    // Only when some category's diagnosis is not plainly allowed does the full rule decide.
    if (inForce == rows.value(row, QStringLiteral("CAT_ALLOWED")).toLongLong())
        return {};
    return checkPersonCategories(database, rows.value(row, QStringLiteral("IDP")).toLongLong(),
                                 QString::number(rows.value(row, QStringLiteral("LTYPE")).toInt()), true);
}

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
    statement.setDate(QStringLiteral("YEAR_END"), QDate(QDate::currentDate().year(), 12, 31));
    const db::Dataset rows = statement.open();
    QStringList lines;
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList messages;
        const CheckResult categories = checkCategories(database, rows, row);
        if (!categories.ok)
            messages << categories.message;
        const CheckResult documents = checkPersonDocuments(
            rows.value(row, QStringLiteral("SS")).toString(), rows.value(row, QStringLiteral("NPOL")).toString(),
            rows.value(row, QStringLiteral("SDOC")).toString(), rows.value(row, QStringLiteral("NDOC")).toString(),
            rows.value(row, QStringLiteral("DR")).toDate(), rows.value(row, QStringLiteral("DATEDOC")).toDate());
        if (!documents.ok)
            messages << documents.message;
        if (!messages.isEmpty())
            lines << personLine(rows, row, messages);
    }
    return {lines.isEmpty(), lines.join(QStringLiteral("\r\n"))};
}

}  // namespace core
