/*
 * Converts between the fixed-width bytes of DBF fields and the program's text. Reading,
 * dbfFieldText trims blanks and reformats dates, numbers and logical letters. Writing,
 * dbfFieldValue trims, checks a length limit that allows for shorter stored forms, converts by
 * field type, then checks the stored width and pads. Numbers go through db::Numeric at the field's
 * scale under an 18-digit cap, with a double fallback; a number that parses but cannot fit is
 * TooLong with a readable reason, unparseable input is BadData.
 */
#include "files/dbf/DbfFieldCodec.h"

#include "db/Numeric.h"

#include <QDate>

#include <cmath>
#include <limits>

namespace files {
namespace {

constexpr std::int64_t kMaxPower = 1000000000000000000LL;  // 10^18, the widest exact scale

bool isBlank(char c)
{
    // Any byte up to the space, NUL included, counts as blank, so zero-filled fields read as
    // empty.
    return static_cast<unsigned char>(c) <= ' ';
}

QString decodeAscii(const char* begin, const char* end)
{
    return QString::fromLatin1(begin, end - begin);
}

QString logicalText(QChar first)
{
    switch (first.unicode()) {
    case u'F': case u'f': case u'N': case u'n':
        return QStringLiteral("False");
    case u'T': case u't': case u'Y': case u'y':
        return QStringLiteral("True");
    default:
        return {};
    }
}

std::int64_t power10(int n)
{
    std::int64_t value = 1;
    // No overflow check: parseNumber caps n at 18, and 10^18 still fits std::int64_t.
    for (int i = 0; i < n; ++i)
        value *= 10;
    return value;
}

// The number at exactly `decimals` places, or nothing when it does not fit 18 digits.
std::optional<db::Numeric> atScale(const db::Numeric& number, int decimals)
{
    if (decimals > 18)
        return std::nullopt;
    // Raising the scale multiplies the units, so they are checked against the limit first: 12345
    // at scale 2 raised to 4 places becomes 1234500.
    if (decimals > number.scale()) {
        const std::int64_t factor = power10(decimals - number.scale());
        if (number.units() > std::numeric_limits<std::int64_t>::max() / factor ||
            number.units() < -std::numeric_limits<std::int64_t>::max() / factor)
            return std::nullopt;
    }
    return number.rescaled(decimals);
}

std::optional<db::Numeric> parseNumber(const QString& text, int decimals)
{
    if (const std::optional<db::Numeric> exact = db::Numeric::fromString(text))
        return atScale(*exact, decimals);
    // Forms with an exponent ("1.5E3") go through a double, as a float field would keep them.
    bool ok = false;
    QString dotted = text;
    const double value = dotted.replace(kDbfDecimalSeparator, u'.').toDouble(&ok);
    // The bound keeps the value at the field's scale within 18 digits: with 2 decimals, anything
    // at or above 10^16 is refused.
    if (!ok || !std::isfinite(value) || std::fabs(value) >= double(kMaxPower) / double(power10(std::min(decimals, 18))))
        return std::nullopt;
    return db::Numeric::fromDouble(value, std::min(decimals, 18));
}

DbfFieldValue badData(QString reason)
{
    return {DbfFieldValue::Status::BadData, {}, std::move(reason)};
}

bool isNumber(const QString& text)
{
    if (db::Numeric::fromString(text))
        return true;
    bool ok = false;
    QString dotted = text;
    const double value = dotted.replace(kDbfDecimalSeparator, u'.').toDouble(&ok);
    return ok && std::isfinite(value);
}

bool isNumberField(const DbfFieldDef& field)
{
    return field.type == DbfFieldType::Float || field.type == DbfFieldType::Numeric;
}

// A number is never cut: the user reads which number did not fit which field.
DbfFieldValue tooLong(const DbfFieldDef& field, const QString& text)
{
    // Only a field that holds numbers and a text that reads as one get the explanatory reason;
    // other overlong texts come back with none.
    if (!isNumberField(field) || !isNumber(text))
        return {DbfFieldValue::Status::TooLong, {}, {}};
    return {DbfFieldValue::Status::TooLong, {},
            QStringLiteral("Число %1 не помещается в поле %2 шириной %3 (знаков после точки: %4)")
                .arg(text, field.name)
                .arg(field.length)
                .arg(field.decimals)};
}

DbfFieldValue convert(const DbfFieldDef& field, const QString& text, DbfCodePage page)
{
    switch (field.type) {
    case DbfFieldType::Date: {
        const QDate day = QDate::fromString(text, QStringLiteral("d.M.yyyy"));
        if (!day.isValid() || day.year() < 1)
            return badData(QStringLiteral("'%1' не является правильной датой").arg(text));
        return {DbfFieldValue::Status::Stored, day.toString(QStringLiteral("yyyyMMdd")).toLatin1(), {}};
    }
    case DbfFieldType::Float:
    case DbfFieldType::Numeric: {
        const std::optional<db::Numeric> number = parseNumber(text, field.decimals);
        // Parsing failed yet the text is a number, so it is valid and only too big for the field.
        if (!number && isNumber(text))
            return tooLong(field, text);
        if (!number)
            return badData(QStringLiteral("'%1' не является правильным числом").arg(text));
        return {DbfFieldValue::Status::Stored, number->toString().toLatin1(), {}};
    }
    case DbfFieldType::Logical: {
        const QString upper = text.toUpper();
        // Any other word stores a blank rather than failing, which dbfFieldText reads back as
        // empty text.
        const char letter = (upper == u"TRUE" || upper == u"YES") ? 'T' : (upper == u"FALSE" || upper == u"NO") ? 'F' : ' ';
        return {DbfFieldValue::Status::Stored, QByteArray(1, letter), {}};
    }
    case DbfFieldType::Character:
    case DbfFieldType::Other:
        break;
    }
    QString stored = text;
    if (page == DbfCodePage::Oem)
        stored.replace(u'І', u'I').replace(u'і', u'i');
    QChar bad;
    const std::optional<QByteArray> bytes = text::encode(stored, dbfTextCodepage(page), &bad);
    if (!bytes)
        return badData(QStringLiteral("Символ '%1' нельзя записать в кодировке файла").arg(bad));
    return {DbfFieldValue::Status::Stored, *bytes, {}};
}

// How long a text may be before conversion: dates and logical words are written shorter.
int acceptedLength(const DbfFieldDef& field)
{
    switch (field.type) {
    case DbfFieldType::Logical:
        return std::max(field.length, 5);  // "FALSE", the longest word a logical field takes
    case DbfFieldType::Date:
        return std::max(field.length, 10);  // "dd.mm.yyyy"
    default:
        return field.length;
    }
}

}  // namespace

QString dbfFieldText(const DbfFieldDef& field, const char* bytes, DbfCodePage page)
{
    const char* begin = bytes;
    const char* end = bytes + field.length;
    while (end > begin && isBlank(end[-1]))
        --end;
    // Character fields keep leading blanks; only the other types are trimmed on both sides.
    if (field.type == DbfFieldType::Character)
        return text::decode(QByteArray::fromRawData(begin, end - begin), dbfTextCodepage(page));
    while (begin < end && isBlank(*begin))
        ++begin;
    if (begin == end)
        return {};
    switch (field.type) {
    case DbfFieldType::Date:
        // Exactly eight characters are taken as YYYYMMDD and reordered to DD.MM.YYYY; any other
        // length is returned as stored.
        if (end - begin == 8)
            return decodeAscii(begin + 6, begin + 8) + u'.' + decodeAscii(begin + 4, begin + 6) + u'.' +
                   decodeAscii(begin, begin + 4);
        return text::decode(QByteArray::fromRawData(begin, end - begin));
    case DbfFieldType::Float:
    case DbfFieldType::Numeric:
        return text::decode(QByteArray::fromRawData(begin, end - begin)).replace(u'.', kDbfDecimalSeparator);
    case DbfFieldType::Logical:
        // Only the first letter counts; a letter other than T, t, Y, y, F, f, N or n gives empty
        // text.
        return logicalText(QChar::fromLatin1(*begin));
    default:
        return text::decode(QByteArray::fromRawData(begin, end - begin));
    }
}

DbfFieldValue dbfFieldValue(const DbfFieldDef& field, const QString& input, DbfCodePage page)
{
    qsizetype size = input.size();
    // Only trailing characters up to U+0020 are cut; leading blanks stay and count toward the
    // length.
    while (size > 0 && input[size - 1].unicode() <= u' ')
        --size;
    if (size == 0)
        return {};
    const QString text = input.left(size);
    // This limit is the loose one: a logical field of width 1 accepts "FALSE", which is stored as
    // the single letter F.
    if (text.size() > acceptedLength(field))
        return tooLong(field, text);
    DbfFieldValue value = convert(field, text, page);
    if (value.status != DbfFieldValue::Status::Stored)
        return value;
    // The stored form can outgrow the typed one, as a number gains digits when brought to the
    // field's decimals, so the width is checked again here.
    if (value.bytes.size() > field.length)
        return tooLong(field, text);
    const QByteArray padding(field.length - value.bytes.size(), ' ');
    const bool rightAligned = field.type == DbfFieldType::Float || field.type == DbfFieldType::Numeric;
    // Numbers get their blanks on the left, so 12.5 in a width-6 field is stored as two spaces
    // then "12.5"; other types are padded on the right.
    value.bytes = rightAligned ? padding + value.bytes : value.bytes + padding;
    return value;
}

}  // namespace files
