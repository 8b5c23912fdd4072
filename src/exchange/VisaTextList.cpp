/*
 * Reads the live visa records (ftype above 1 and not marked deleted) in id order and turns each
 * one into a "name=value" line, rendering every column as text according to its type.
 */
#include "exchange/VisaTextList.h"

#include "db/Statement.h"
#include "text/Codepage.h"

#include <QDate>

namespace exchange {
namespace {

QString displayText(const QVariant& value)
{
    // Dates print as dd.MM.yyyy and byte arrays go through text::decode. Any other type uses
    // QVariant's own string conversion.
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QByteArray:
        return text::decode(value.toByteArray());
    default:
        return value.toString();
    }
}

}  // namespace

QStringList readVisaTexts(db::Database& database)
{
    const db::Dataset rows =
        db::Statement(database, QStringLiteral("select * from reqfiles where ftype>1 and del<>'+' order by id")).open();
    QStringList lines;
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList name;
        for (const char16_t* column : {u"DATE_REQ", u"DATE_VER", u"LTYPE", u"LPU_ID", u"FTYPE"})
            name << displayText(rows.value(row, QString::fromUtf16(column)));
        // The five key columns are joined by ";" in the order listed, and the TEXT column follows
        // the "=".
        lines << name.join(u';') + u'=' + displayText(rows.value(row, QStringLiteral("TEXT")));
    }
    return lines;
}

}  // namespace exchange
