/*
 * Turns database values into the text of grid cells. formatNumber parses the pattern into prefix,
 * suffix, grouping and digit counts, then rounds the Numeric to the most decimals allowed. It
 * splits the result's text into sign, integer and decimal digits, drops optional zeros, pads
 * required integer digits and joins them with the local separators. Doubles first go through their
 * shortest decimal text, so rounding acts on that decimal. displayText picks a pattern, a plain
 * number or a date, time or blob text by the QVariant's type.
 */
#include "core/grid/NumberFormat.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cstdlib>

namespace core::grid {
namespace {

constexpr QChar kGroupSeparator = QChar(0x00A0);
constexpr QChar kDecimalSeparator = u',';

// The point and comma count as placeholders, so the prefix ends and the suffix starts at them as
// well as at digits.
bool isPlaceholder(QChar c)
{
    return c == u'0' || c == u'#' || c == u'.' || c == u',';
}

// The parts of a pattern that decide how digits are laid out.
struct Pattern {
    QString prefix;
    QString suffix;
    bool grouping = false;
    int minIntegerDigits = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
};

// Example: "$ #,##0.0#%" gives prefix "$ ", suffix "%", grouping on, one required integer digit,
// one required and two allowed decimals; a '#' before the point adds nothing, and a ',' or a
// second '.' after the point is ignored.
Pattern parsePattern(const QString& text)
{
    Pattern pattern;
    qsizetype first = 0;
    while (first < text.size() && !isPlaceholder(text[first]))
        ++first;
    qsizetype last = text.size() - 1;
    while (last >= first && !isPlaceholder(text[last]))
        --last;
    pattern.prefix = text.left(first);
    pattern.suffix = text.mid(last + 1);
    bool afterPoint = false;
    for (qsizetype i = first; i <= last; ++i) {
        const QChar c = text[i];
        if (c == u'.' && !afterPoint) {
            afterPoint = true;
        } else if (c == u',' && !afterPoint) {
            pattern.grouping = true;
        } else if (c == u'0') {
            afterPoint ? (++pattern.minDecimals, ++pattern.maxDecimals) : ++pattern.minIntegerDigits;
        } else if (c == u'#' && afterPoint) {
            ++pattern.maxDecimals;
        }
    }
    // Decimals are capped at 18, and the required count never exceeds the allowed one.
    pattern.maxDecimals = std::min(pattern.maxDecimals, 18);
    pattern.minDecimals = std::min(pattern.minDecimals, pattern.maxDecimals);
    return pattern;
}

// Groups are counted from the right: "1234567" becomes "1 234 567" with no-break spaces, since a
// separator goes before each index whose remaining length is a multiple of 3.
QString grouped(const QString& digits)
{
    QString result;
    result.reserve(digits.size() + digits.size() / 3);
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            result.append(kGroupSeparator);
        result.append(digits[i]);
    }
    return result;
}

// Splits "-123.4500" style text into sign, integer and decimal digits.
struct Digits {
    bool negative = false;
    QString integer;
    QString decimals;
};

// Reads the '-' and '.' of the Numeric's text: "-0.50" gives negative, "0" and "50".
Digits splitDigits(const db::Numeric& value)
{
    Digits digits;
    QString text = value.toString();
    if (text.startsWith(u'-')) {
        digits.negative = true;
        text.remove(0, 1);
    }
    const qsizetype point = text.indexOf(u'.');
    digits.integer = point < 0 ? text : text.left(point);
    digits.decimals = point < 0 ? QString() : text.mid(point + 1);
    return digits;
}

bool hasNonZero(const QString& digits)
{
    for (const QChar c : digits) {
        if (c != u'0')
            return true;
    }
    return false;
}

// The shortest decimal text of a double: 15 significant digits, or 7 for a value that came from a
// 32-bit FLOAT column (so 0.1 stored as FLOAT shows as 0.1, not 0.100000001490116).
QString shortestText(double value)
{
    // A double that survives a round trip through float is shown with 7 significant digits instead
    // of 15.
    const bool fromSingle = static_cast<double>(static_cast<float>(value)) == value;
    return QString::number(value, 'g', fromSingle ? 7 : 15);
}

// A double as the decimal the user typed, so that rounding to a pattern rounds that decimal.
db::Numeric decimalOf(double value, int scale)
{
    // When the 'g' text does not parse, the pattern's decimals serve as the scale of the fallback
    // conversion.
    if (const auto parsed = db::Numeric::fromString(shortestText(value)))
        return *parsed;
    return db::Numeric::fromDouble(value, scale);  // exponent forms: very large or very small values
}

}  // namespace

QString formatNumber(const db::Numeric& value, const QString& patternText)
{
    const Pattern pattern = parsePattern(patternText);
    // Example with "#,##0.0#": 1234.5 is rescaled to "1234.50". The trailing zero is dropped down
    // to the one required decimal, leaving "5", and the integer is grouped, so the result is "1
    // 234,5".
    Digits digits = splitDigits(value.rescaled(pattern.maxDecimals));

    while (digits.decimals.size() > pattern.minDecimals && digits.decimals.endsWith(u'0'))
        digits.decimals.chop(1);
    // A lone "0" integer is cleared so '#' patterns show ",5", not "0,5"; a '0' in the pattern
    // pads it back. Zero under "#.##" ends with both parts empty and shows nothing.
    if (digits.integer == QStringLiteral("0"))
        digits.integer.clear();
    if (digits.integer.size() < pattern.minIntegerDigits)
        digits.integer.prepend(QString(pattern.minIntegerDigits - digits.integer.size(), u'0'));
    if (digits.integer.isEmpty() && digits.decimals.isEmpty())
        return {};

    QString number = pattern.grouping ? grouped(digits.integer) : digits.integer;
    if (!digits.decimals.isEmpty())
        number += kDecimalSeparator + digits.decimals;
    // A value that rounds to all zeros loses its minus sign, so no "-0,00" appears.
    const bool negative = digits.negative && (hasNonZero(digits.integer) || hasNonZero(digits.decimals));
    return pattern.prefix + (negative ? QStringLiteral("-") : QString()) + number + pattern.suffix;
}

QString formatNumber(const QVariant& value, const QString& pattern)
{
    if (!value.isValid())
        return {};
    if (value.metaType() == QMetaType::fromType<db::Numeric>())
        return formatNumber(value.value<db::Numeric>(), pattern);
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return formatNumber(db::Numeric::fromInt(value.toLongLong()), pattern);
    case QMetaType::Double:
    case QMetaType::Float:
        // The pattern's allowed decimals are the scale used only when the shortest text does not
        // parse.
        return formatNumber(decimalOf(value.toDouble(), parsePattern(pattern).maxDecimals), pattern);
    default:
        return value.toString();
    }
}

// Trailing zeros are cut only after a point, so "100" keeps its zeros while "12.500" becomes
// "12,5" and "3.000" becomes "3". A negative zero is shown as "0".
QString plainNumber(const db::Numeric& value)
{
    QString text = value.toString();
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    text.replace(u'.', kDecimalSeparator);
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

QString plainNumber(double value)
{
    // The 'g' text may be in exponent form for very large or small values; only its point is
    // swapped.
    QString text = shortestText(value);
    text.replace(u'.', kDecimalSeparator);
    return text;
}

bool isNumber(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<db::Numeric>())
        return true;
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isNumberField(db::FieldType type)
{
    return type == db::FieldType::Integer || type == db::FieldType::Numeric || type == db::FieldType::Float;
}

QString displayText(const QVariant& value, db::FieldType type, const QString& pattern)
{
    if (!value.isValid())
        return {};
    // Numbers are checked before dates, and integer types fall through to their plain decimal
    // text.
    if (isNumber(value)) {
        if (!pattern.isEmpty())
            return formatNumber(value, pattern);
        if (value.metaType() == QMetaType::fromType<db::Numeric>())
            return plainNumber(value.value<db::Numeric>());
        if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float)
            return plainNumber(value.toDouble());
        return QString::number(value.toLongLong());
    }
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime moment = value.toDateTime();
        // A timestamp at exactly midnight is shown as a date alone.
        if (moment.time() == QTime(0, 0))
            return moment.date().toString(QStringLiteral("dd.MM.yyyy"));
        return moment.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QByteArray:
        return QStringLiteral("(BLOB)");
    default:
        break;
    }
    // Only after the other types have been handled is the field type consulted. Each CR and LF
    // becomes its own space, so "a\r\nb" shows as "a  b".
    if (type == db::FieldType::TextBlob) {
        QString text = value.toString().left(100);
        text.replace(u'\r', u' ');
        text.replace(u'\n', u' ');
        return text;
    }
    return value.toString();
}

}  // namespace core::grid
