/*
 * Turns any value the oracle meets into one canonical text, so a stored column and an expected
 * value can be compared as plain strings. canonicalValue chooses by the QVariant's type:
 * db::Numeric and the numeric types go through decimalText, dates and midnight date-times become
 * ISO dates, and texts go through canonicalText, which also recognises numbers and dates written
 * as text. sameValue, rowIdentity and bindableKeyValue all build on canonicalValue, so changing
 * its rules changes comparisons, row identities and key binding together.
 */
#include "OracleValues.h"

#include "db/Numeric.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

namespace simulate {
namespace {

// "0012.500" -> "12.5", "-3.00" -> "-3"; leading zeros go too, so codes written as numbers by one
// side and as texts by the other still agree.
QString decimalText(QString text)
{
    // A comma counts as the decimal point, so "12,5" reaches the same text as "12.5".
    text.replace(u',', u'.');
    // The sign is set aside while zeros are trimmed and put back at the end.
    bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text.remove(0, 1);
    // Trailing zeros go only after a decimal point, so "100" keeps its zeros while "100.0" becomes
    // "100".
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // The zero right before a decimal point stays: "007" becomes "7", but "0.5" stays "0.5".
    while (text.size() > 1 && text.startsWith(u'0') && text.at(1) != u'.')
        text.remove(0, 1);
    // Every zero, signed or not, is one "0": "-0.00" loses its fraction above and its sign here.
    if (text.isEmpty() || text == QLatin1String("0"))
        return QStringLiteral("0");
    return negative ? u'-' + text : text;
}

QString canonicalText(const QString& raw)
{
    // The number test runs first; a dd.MM.yyyy text has two points and never matches it.
    static const QRegularExpression number(QStringLiteral("^[-+]?[0-9]+([.,][0-9]+)?$"));
    static const QRegularExpression russianDate(QStringLiteral("^([0-9]{2})\\.([0-9]{2})\\.([0-9]{4})$"));
    static const QRegularExpression isoDateTime(QStringLiteral("^([0-9]{4}-[0-9]{2}-[0-9]{2})[T ]00:00:00(\\.0+)?$"));
    const QString text = raw.trimmed();
    // No value is a null QString, which bindableKeyValue tells apart with isNull.
    if (text.isEmpty() || text == QLatin1String("=null="))
        return {};
    if (number.match(text).hasMatch())
        return decimalText(text);
    if (const QRegularExpressionMatch date = russianDate.match(text); date.hasMatch())
        return date.captured(3) + u'-' + date.captured(2) + u'-' + date.captured(1);
    // A midnight date-time, with T or a space and optional zero fractions, keeps only its date, as
    // a midnight QDateTime does below.
    if (const QRegularExpressionMatch midnight = isoDateTime.match(text); midnight.hasMatch())
        return midnight.captured(1);
    return text;
}

}  // namespace

QString canonicalValue(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.userType() == qMetaTypeId<db::Numeric>())
        return decimalText(value.value<db::Numeric>().toString());
    switch (value.userType()) {
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        // Any time other than midnight keeps its seconds and drops milliseconds.
        return moment.time() == QTime(0, 0) ? moment.date().toString(Qt::ISODate)
                                            : moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Six decimals hold every quantity and price the register and the requests keep.
        return decimalText(db::Numeric::fromDouble(value.toDouble(), 6).toString());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return decimalText(value.toString());
    case QMetaType::Bool:
        // true equals an integer 1 and the text "1".
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QByteArray:
        return QString::fromLatin1(value.toByteArray().toBase64());
    default:
        return canonicalText(value.toString());
    }
}

bool sameValue(const QVariant& stored, const QVariant& expected)
{
    return canonicalValue(stored) == canonicalValue(expected);
}

bool isAcknowledged(Outcome outcome)
{
    return outcome == Outcome::Done || outcome == Outcome::Waited || outcome == Outcome::Retried;
}

QString rowIdentity(const QString& table, const QVariantMap& key)
{
    // Names are upper-cased and QMap sorts the columns, so key {idp: 5} on "wreg_people" gives
    // "WREG_PEOPLE|IDP=5" in any key order; columns differing only in case collapse into one.
    QStringList parts{table.toUpper()};
    QMap<QString, QString> ordered;
    for (auto it = key.begin(); it != key.end(); ++it)
        ordered.insert(it.key().toUpper(), canonicalValue(it.value()));
    for (auto it = ordered.begin(); it != ordered.end(); ++it)
        parts << it.key() + u'=' + it.value();
    return parts.join(u'|');
}

QString sqlName(const QString& name)
{
    // A letter, then up to 62 letters, digits, _ or $, checked after trimming and upper-casing.
    static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$]{0,62}$"));
    const QString upper = name.trimmed().toUpper();
    return plain.match(upper).hasMatch() ? upper : QString();
}

QVariant bindableKeyValue(const QVariant& value)
{
    const QString text = canonicalValue(value);
    if (text.isNull())
        return {};
    bool integer = false;
    const qlonglong number = text.toLongLong(&integer);
    if (integer && value.userType() != QMetaType::QString)
        return number;
    // A text integer binds as a number only without a leading zero, so a code typed as "0012"
    // stays text.
    if (value.userType() == QMetaType::QString && integer && !value.toString().trimmed().startsWith(u'0'))
        return number;
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (date.isValid() && text.size() == 10)
        return date;
    // Anything else binds as text: the original string for texts, the canonical form otherwise (a
    // Numeric 12.50 as "12.5").
    return value.userType() == QMetaType::QString ? QVariant(value.toString()) : QVariant(text);
}

}  // namespace simulate
