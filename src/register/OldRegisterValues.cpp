/*
 * Converts values read from the older register program's database into the typed values the import
 * binds: trimmed text or NULL, dates, date-times, 64-bit integers and exact decimals. Each
 * converter passes typed values through or converts them directly, and parses only when the value
 * arrives as a QString. Empty or blank text becomes an invalid QVariant, which is NULL. Text that
 * cannot be parsed throws core::AppError quoting the trimmed value, so the import stops.
 */
#include "register/OldRegisterValues.h"

#include "core/AppError.h"
#include "db/Numeric.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace beneficiaries::oldregister {
namespace {

// Only a QString variant counts as text. Any other type, a byte array included, takes the typed
// branch of integer() and number() and goes through QVariant's own conversion instead of being
// parsed here.
bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}

// Quotes the trimmed value in the message and never returns, so callers need no value after
// calling it.
[[noreturn]] void refuse(const QVariant& value, const QString& what)
{
    throw core::AppError(QStringLiteral("значение «%1» не является %2.")
                             .arg(value.toString().trimmed(), what));
}

QDate dateFromText(const QString& text)
{
    // The older program's text dates are in the Russian form; ISO dates are taken too, either
    // with a time of day. Anything else after the date makes the text no date at all.
    static const QRegularExpression form(QStringLiteral(
        "^(\\d{2}\\.\\d{2}\\.\\d{4}|\\d{4}-\\d{2}-\\d{2})([ T]\\d{1,2}:\\d{2}(:\\d{2}([.,]\\d{1,4})?)?)?$"));
    // For example, "05.03.2021 14:30" matches with "05.03.2021" as capture 1, and
    // "2021-03-05T14:30:15,5" matches with "2021-03-05". Any text after the date or time makes the
    // match fail, and the result is an invalid date.
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return {};
    const QString day = match.captured(1);
    // The pattern checks only digit counts, so "31.02.2021" matches, but QDate::fromString then
    // gives an invalid date, which date() refuses.
    return day.contains(u'.') ? QDate::fromString(day, QStringLiteral("dd.MM.yyyy")) : QDate::fromString(day, Qt::ISODate);
}

}  // namespace

QVariant text(const QVariant& value)
{
    // An invalid or null variant is NULL before any conversion. Otherwise the variant's string
    // form is trimmed, so both "  " and "" become NULL.
    if (value.isNull() || !value.isValid())
        return {};
    const QString trimmed = value.toString().trimmed();
    return trimmed.isEmpty() ? QVariant() : QVariant(trimmed);
}

QVariant text(const QVariant& value, int length)
{
    const QVariant whole = text(value);
    // The cut comes after trimming, so leading blanks do not use up the length: "  abcdef " with
    // length 3 gives "abc". NULL stays NULL.
    return whole.isValid() ? QVariant(whole.toString().left(length)) : whole;
}

QVariant date(const QVariant& value)
{
    // A typed date passes straight through, and a date-time loses its time of day. Every other
    // type goes through its text form.
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value;
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    default:
        break;
    }
    // A non-text, non-date value such as an integer is turned into its string form and must then
    // match a date pattern, or it is refused.
    const QVariant trimmed = text(value);
    if (!trimmed.isValid())
        return {};
    const QDate parsed = dateFromText(trimmed.toString());
    // Refuses with the original value, so the message quotes what the old database held.
    if (!parsed.isValid())
        refuse(value, QStringLiteral("датой"));
    return parsed;
}

QVariant dateTime(const QVariant& value)
{
    // A date-time keeps its time. Anything else becomes midnight of the date that date() gives,
    // NULL stays NULL, and date()'s refusals propagate.
    if (value.typeId() == QMetaType::QDateTime)
        return value;
    const QVariant day = date(value);
    return day.isValid() ? QVariant(day.toDate().startOfDay()) : day;
}

QVariant integer(const QVariant& value)
{
    if (!isText(value)) {
        if (!value.isValid() || value.isNull())
            return {};
        // A db::Numeric is rescaled to scale 0, and its units are taken as the whole number.
        if (value.userType() == qMetaTypeId<db::Numeric>())
            return static_cast<qlonglong>(value.value<db::Numeric>().rescaled(0).units());
        // Other typed values use QVariant's conversion, which yields 0 for a type it cannot
        // convert instead of refusing it.
        return value.toLongLong();
    }
    const QVariant trimmed = text(value);
    if (!trimmed.isValid())
        return {};
    bool ok = false;
    // QString::toLongLong takes an optional sign but no decimal point, so "-12" is accepted and
    // "12.0" is refused.
    const qlonglong parsed = trimmed.toString().toLongLong(&ok);
    if (!ok)
        refuse(value, QStringLiteral("целым числом"));
    return parsed;
}

QVariant number(const QVariant& value)
{
    if (!isText(value)) {
        if (!value.isValid() || value.isNull())
            return {};
        if (value.userType() == qMetaTypeId<db::Numeric>())
            return value;
        // Floating-point values become a Numeric with two decimals; what happens to the digits
        // beyond is up to db::Numeric::fromDouble.
        if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
            return QVariant::fromValue(db::Numeric::fromDouble(value.toDouble(), 2));
        // Any other non-text type goes through toLongLong and becomes a whole Numeric.
        return QVariant::fromValue(db::Numeric::fromInt(value.toLongLong()));
    }
    const QVariant trimmed = text(value);
    if (!trimmed.isValid())
        return {};
    // An empty optional from db::Numeric::fromString means the text is no number, and the import
    // stops.
    const std::optional<db::Numeric> parsed = db::Numeric::fromString(trimmed.toString());
    if (!parsed)
        refuse(value, QStringLiteral("числом"));
    return QVariant::fromValue(*parsed);
}

QVariant diagnosisCode(const QVariant& value)
{
    const QVariant trimmed = text(value);
    if (!trimmed.isValid())
        return {};
    const QString code = trimmed.toString();
    // "E11.9 - text" gives "E11.9" after text() trims the part before the hyphen. A code that
    // starts with a hyphen leaves nothing before it, so the result is NULL.
    const qsizetype hyphen = code.indexOf(u'-');
    return text(hyphen < 0 ? code : code.left(hyphen));
}

QString flag(const QVariant& value, const QString& yes)
{
    // Only the value is trimmed, not `yes`, and case matters.
    return value.toString().trimmed() == yes ? QStringLiteral("+") : QStringLiteral("-");
}

}  // namespace beneficiaries::oldregister
