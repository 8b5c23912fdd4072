/*
 * Small text helpers for file names, field display, month names and quoting; each is a pure
 * function of its arguments, built on fixed character and name tables.
 */
#include "core/TextServices.h"

#include <QStringList>

namespace core {

QString safeFileName(const QString& text)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString result;
    result.reserve(text.size());
    // Characters are dropped, not replaced: "a/b:c" becomes "abc", and a name made only of
    // forbidden characters comes back empty.
    for (const QChar c : text) {
        if (!forbidden.contains(c))
            result.append(c);
    }
    return result;
}

QString fieldText(const QVariant& value, bool display)
{
    const QString text = value.isValid() && !value.isNull() ? value.toString() : QString();
    if (!display)
        return text;
    // Truncation comes before the replacement, so the result never exceeds 100 characters; a CR LF
    // pair turns into two blanks.
    QString shown = text.left(100);
    shown.replace(QLatin1Char('\r'), QLatin1Char(' '));
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return shown;
}

QString monthName(int month, bool genitive, const QString& unchanged)
{
    static const QStringList nominative{
        QStringLiteral("январь"), QStringLiteral("февраль"), QStringLiteral("март"), QStringLiteral("апрель"),
        QStringLiteral("май"), QStringLiteral("июнь"), QStringLiteral("июль"), QStringLiteral("август"),
        QStringLiteral("сентябрь"), QStringLiteral("октябрь"), QStringLiteral("ноябрь"), QStringLiteral("декабрь")};
    static const QStringList genitiveNames{
        QStringLiteral("января"), QStringLiteral("февраля"), QStringLiteral("марта"), QStringLiteral("апреля"),
        QStringLiteral("мая"), QStringLiteral("июня"), QStringLiteral("июля"), QStringLiteral("августа"),
        QStringLiteral("сентября"), QStringLiteral("октября"), QStringLiteral("ноября"), QStringLiteral("декабря")};
    if (month < 1 || month > 12)
        return unchanged;
    // Month 3 picks index 2: "март", or "марта" when genitive.
    return (genitive ? genitiveNames : nominative).at(month - 1);
}

QString quoted(const QString& text)
{
    return u'"' + text + u'"';
}

}  // namespace core
