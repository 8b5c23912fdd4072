/*
 * Judges whether a typed document part names anything, and brings a certificate series to its
 * stored form. Each *Given function hands its part's zero-filled and blank-mask texts to one
 * shared test; normalizedSeries filters the series' halves character by character and then checks
 * their lengths.
 */
#include "register/PersonRecord.h"

#include <algorithm>

#include <QStringList>

namespace beneficiaries {
namespace {

// An empty masked edit reads back as its separators alone ("-- " for the SNILS), or with the
// blank character where nothing was typed: neither names a document.
bool given(const QString& text, const QStringList& empty)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || empty.contains(trimmed))
        return false;
    // Whatever is left must hold at least one character other than a hyphen, space or mask blank,
    // so "-- " or "_ _" counts as not given.
    return std::any_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c != u'-' && c != u' ' && c != u'_'; });
}

bool isCyrillicCapital(QChar c)
{
    return (c >= QChar(0x0410) && c <= QChar(0x042F)) || c == QChar(0x0401);
}

}  // namespace

bool snilsGiven(const QString& snils)
{
    // The zero-filled forms must be listed because zeros pass the separator test.
    return given(snils, {QStringLiteral("00000000000"), QStringLiteral("000-000-000 00"), kBlankSnils});
}

bool policyGiven(const QString& policy)
{
    return given(policy, {QStringLiteral("0000000000000000"), kBlankPolicy});
}

bool certificateNumberGiven(const QString& number)
{
    return given(number, {QStringLiteral("000000"), kBlankNumber});
}

bool seriesRomanGiven(const QString& roman)
{
    return given(roman, {QStringLiteral("0000"), kBlankRoman});
}

bool seriesLettersGiven(const QString& letters)
{
    return given(letters, {QStringLiteral("00"), kBlankLetters});
}

QString normalizedSeries(const QString& series)
{
    static const QString roman = QStringLiteral("1CILVXЛСУХ");
    const QString upper = series.trimmed().toUpper();
    // Only the first hyphen splits. Characters outside each half's allowed set are dropped, not
    // refused, so " xii- ЖР" becomes "XII-ЖР", while "IX-AB" with Latin letters leaves an empty
    // tail and gives empty.
    const qsizetype hyphen = upper.indexOf(u'-');
    if (hyphen < 0)
        return {};
    QString head;
    for (const QChar c : upper.left(hyphen)) {
        if (roman.contains(c))
            head.append(c);
    }
    QString tail;
    for (const QChar c : upper.mid(hyphen + 1)) {
        if (isCyrillicCapital(c))
            tail.append(c);
    }
    if (head.isEmpty() || head.size() > 4 || tail.size() != 2)
        return {};
    return head + u'-' + tail;
}

}  // namespace beneficiaries
