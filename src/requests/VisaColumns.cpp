/*
 * Reads the visa kinds from sp_reqfiles, maps each kind to and from its "VISA<id>" field name, and
 * looks up visa texts by a key made of two dates, source, institution and kind. VisaIndex is built
 * once from the text lines and then answers text() by hashing the string that key() builds, so the
 * lines must join their parts exactly as key() does.
 */
#include "requests/VisaColumns.h"

#include "db/Statement.h"
#include "requests/ActualPeriods.h"

namespace requests {

QVector<VisaKind> readVisaKinds(db::Database& database)
{
    const db::Dataset rows =
        db::Statement(database, QStringLiteral("select name,id from sp_reqfiles where id>1 and del<>'+' order by id")).open();
    QVector<VisaKind> kinds;
    for (int row = 0; row < rows.rowCount(); ++row)
        kinds.append({rows.value(row, 1).toInt(), rows.value(row, 0).toString()});
    return kinds;
}

QString visaField(int kind)
{
    return QStringLiteral("VISA") + QString::number(kind);
}

int visaKindOfField(const QString& field)
{
    if (!field.startsWith(QLatin1String("VISA")))
        return 0;
    // "VISA12" gives 12; "VISA" alone or "VISAx" gives 0 because toInt fails.
    return field.mid(4).toInt();
}

VisaIndex::VisaIndex(const QStringList& visaTexts)
{
    for (const QString& line : visaTexts) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        // The name ends at the first '=', so a value may itself contain '='.
        const QString name = line.left(equals);
        if (!m_texts.contains(name))
            m_texts.insert(name, line.mid(equals + 1));
    }
}

QString VisaIndex::key(const QDate& dateReq, const QDate& dateVer, const QString& ltype, const QString& lpu, int kind)
{
    return shortDate(dateReq) + u';' + shortDate(dateVer) + u';' + ltype + u';' + lpu + u';' + QString::number(kind);
}

QString VisaIndex::text(const QDate& dateReq, const QDate& dateVer, const QString& ltype, const QString& lpu,
                        int kind) const
{
    // An empty index answers without building a key; a key that is missing also gives an empty
    // string.
    if (m_texts.isEmpty())
        return {};
    return m_texts.value(key(dateReq, dateVer, ltype, lpu, kind));
}

}  // namespace requests
