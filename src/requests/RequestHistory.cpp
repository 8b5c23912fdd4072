/*
 * Builds and re-sorts the statement behind the history window, and formats its cells and headings.
 * The statement is kept as text whose last line is the order clause. The constructors put it
 * there, sortBy replaces that line through TitleSort::withLastLine, and sortMark reads it back to
 * draw the arrow. open binds OBJID and reads every line; cellText then decodes the stored
 * rejection bytes for display.
 */
#include "requests/RequestHistory.h"

#include "core/Clock.h"
#include "core/FinanceSources.h"
#include "core/grid/NumberFormat.h"
#include "db/Database.h"
#include "db/SqlText.h"
#include "db/Statement.h"
#include "text/Codepage.h"

namespace requests {
namespace {

// sortBy and sortMark both compare against this same suffix, so it must not change in one place
// only.
const QString kDescending = QStringLiteral(" descending");

// REQFILES.TEXT keeps the rejection text as Windows-1251 bytes.
QString storedText(const QVariant& value)
{
    // Byte values are decoded with text::decode, a string value is taken as it is, and null gives
    // an empty text.
    if (value.metaType().id() == QMetaType::QByteArray)
        return text::decode(value.toByteArray());
    return value.isValid() ? value.toString() : QString();
}

QString orderClause(const QString& field)
{
    return QStringLiteral("order by ") + field;
}

}  // namespace

const QString RequestHistory::kTimeField = QStringLiteral("TS");
const QString RequestHistory::kUserField = QStringLiteral("USERID");

RequestHistory::RequestHistory(db::Database& database, qint64 requestId)
    : m_database(database), m_requestId(requestId)
{
    // REQFILES is joined only to rejection lines ('R') of REQUEST, by institution, period,
    // version, source and a record time equal to JOURNAL.TS. Files marked DEL '+' are left out,
    // and every other line gets a null TEXT. orderClause must stay the last element for sortBy and
    // sortMark.
    m_sql = QStringList{
        QStringLiteral("SELECT JOURNAL.*, REQFILES.TEXT TEXT"),
        QStringLiteral("FROM JOURNAL"),
        QStringLiteral("join REQUEST on (JOURNAL.OBJID=REQUEST.ID)"),
        QStringLiteral("left join REQFILES on (REQFILES.LPU_ID=REQUEST.LPU and REQFILES.DATE_REQ=REQUEST.DATE_REQ and "
                       "REQFILES.DATE_VER=REQUEST.DATE_VER and REQFILES.LTYPE=REQUEST.LTYPE and "
                       "REQFILES.CHANGEDATE=JOURNAL.TS and REQFILES.DEL<>'+' and "),
        QStringLiteral("REQFILES.REJECT='+' and JOURNAL.OPER='R' and JOURNAL.OBJ='REQUEST' )"),
        QStringLiteral("where OBJID=:OBJID and OBJ='REQUEST'"),
        orderClause(kTimeField),
    }.join(u'\n');
}

RequestHistory::RequestHistory(db::Database& database, qint64 objectId, QString sql)
    : m_database(database), m_requestId(objectId), m_sql(std::move(sql))
{
}

RequestHistory RequestHistory::forPerson(db::Database& database, qint64 idp)
{
    // The person's lines carry no rejection texts; the column stays so that the window is the same.
    return RequestHistory(database, idp,
                          QStringList{
                              QStringLiteral("SELECT JOURNAL.*, cast(null as blob sub_type binary) TEXT"),
                              QStringLiteral("FROM JOURNAL"),
                              QStringLiteral("where OBJID=:OBJID and OBJ in ('WREG_PEOPLE', 'WREG_PEOPLECATL', "
                                             "'WREG_PEOPLEREG', 'WREG_LS')"),
                              orderClause(kTimeField),
                          }.join(u'\n'));
}

QString RequestHistory::personHeading(db::Database& database, const QString& institutionName, const QString& departmentId)
{
    db::Statement statement(database, QStringLiteral("select NAME from SP_PODR where ID=:ID"));
    // The department id arrives as text and is converted; a non-numeric id becomes 0 and matches
    // no department.
    const QVariant department = statement.bind(QStringLiteral("ID"), departmentId.toLongLong()).scalar();
    return institutionName + QStringLiteral(", ") + department.toString() + QStringLiteral("\r\n")
           + QStringLiteral("Регистр на ") + QString::number(core::today().year()) + QStringLiteral(" год");
}

db::Dataset RequestHistory::open() const
{
    db::Statement statement(m_database, m_sql);
    // The key is bound as its decimal text, for example 1234 as "1234".
    statement.setText(QStringLiteral("OBJID"), QString::number(m_requestId));
    return statement.open();
}

void RequestHistory::sortBy(const QString& field)
{
    const QString ascending = orderClause(field);
    // The click toggles the order. Clicking TS while the last line is "order by TS" gives "order
    // by TS descending". A second click, or a click on another field, gives ascending again.
    m_sql = core::grid::TitleSort::withLastLine(m_sql, db::lastLine(m_sql) == ascending ? ascending + kDescending : ascending);
}

core::grid::SortMark RequestHistory::sortMark(const QString& field) const
{
    const QString last = db::lastLine(m_sql);
    // Any other last line, such as a sort by a different field, shows no mark.
    if (last == orderClause(field))
        return core::grid::SortMark::Ascending;
    if (last == orderClause(field) + kDescending)
        return core::grid::SortMark::Descending;
    return core::grid::SortMark::None;
}

QString RequestHistory::cellText(const db::Dataset& rows, int row, const QString& field)
{
    const int column = rows.fieldIndex(field);
    // A field missing from the dataset gives an empty cell rather than an error.
    if (column < 0)
        return {};
    const QVariant& value = rows.value(row, column);
    // TEXT is matched regardless of case. Each break character becomes a blank so a multi-line
    // rejection fits one grid row; for example, "a\r\nb" becomes "a  b".
    if (field.compare(QStringLiteral("TEXT"), Qt::CaseInsensitive) == 0) {
        QString text = storedText(value);
        text.replace(u'\r', u' ');
        text.replace(u'\n', u' ');
        return text;
    }
    return core::grid::displayText(value, rows.fields()[column].type);
}

QString RequestHistory::heading(db::Database& database, qint64 requestId)
{
    db::Statement statement(database, QStringLiteral(
        "select SP_REQLPU.NAME, SP_PODR.NAME, REQUEST.DATE_REQ, REQUEST.DATE_VER, REQUEST.LTYPE from REQUEST "
        "join SP_USER on (SP_USER.NAME=REQUEST.USERID) join SP_REQLPU on (SP_REQLPU.ID=REQUEST.LPU) "
        "left outer join SP_PODR on (SP_PODR.ID=SP_USER.PODRID) where REQUEST.ID=:ID"));
    statement.setInt(QStringLiteral("ID"), requestId);
    const db::Dataset rows = statement.open();
    // No such request, or an author or institution missing from the inner joins, gives an empty
    // heading. A missing department leaves only its name empty.
    if (rows.isEmpty())
        return {};
    // An unknown source code leaves the name empty, unlike sourceName, which falls back to the
    // code.
    const core::FinanceSource* source = core::findFinanceSource(rows.value(0, 4).toString());
    return rows.value(0, 0).toString() + QStringLiteral(", ") + rows.value(0, 1).toString() + QStringLiteral("\r\n")
           + QStringLiteral("Заявка на ") + QString::number(rows.value(0, 2).toDate().year())
           + QStringLiteral(" год, версия на ") + rows.value(0, 3).toDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(", источник ")
           + (source ? source->name : QString());
}

}  // namespace requests
