/*
 * Validates identity documents: SNILS by a weighted checksum, the 16-digit policy number by a
 * checksum that doubles alternate digits, and the birth certificate by the form of its series, a
 * six-digit number and its issue date. checkPersonDocuments treats placeholder-filled fields as
 * empty. It reports the first invalid document in the order SNILS, policy, certificate. It passes
 * only when at least one document is filled in and valid.
 */
#include "core/PersonDocuments.h"

#include <QStringList>

namespace core {
namespace {

// Every non-digit, such as the dashes and space of a masked value, is dropped.
QString digitsOf(const QString& text)
{
    QString digits;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    return digits;
}

// Callers check the length first; position must lie between 1 and the number of digits.
int digitAt(const QString& digits, int position)  // position from 1
{
    return digits.at(position - 1).unicode() - '0';
}

// A placeholder typed into an empty masked field counts as nothing entered.
bool isFilled(const QString& text, const QStringList& placeholders)
{
    const QString trimmed = text.trimmed();
    return !trimmed.isEmpty() && !placeholders.contains(trimmed);
}

const QString kTail = QStringLiteral(
    ". Укажите верный номер СНИЛС, номер постоянного полиса или свидетельства о рождении.");

}  // namespace

bool isValidSnils(const QString& text)
{
    const QString digits = digitsOf(text);
    if (digits.size() != 11)
        return false;
    // Example: "112-233-445 95" gives 1·9+1·8+2·7+2·6+3·5+3·4+4·3+4·2+5·1 = 95, and 95 mod 101 is
    // 95, matching the last two digits "95".
    int sum = 0;
    for (int i = 1; i <= 9; ++i)
        sum += digitAt(digits, i) * (10 - i);
    int check = sum % 101;
    // A remainder of 100 is expected as check digits "00".
    if (check == 100)
        check = 0;
    return check == digitAt(digits, 10) * 10 + digitAt(digits, 11);
}

bool isValidPolicyNumber(const QString& text)
{
    const QString digits = digitsOf(text);
    if (digits.size() != 16)
        return false;
    QString odd;
    QString even;
    // Walking from digit 15 down to 1, odd positions go to one string and even positions to the
    // other, each in reverse order.
    for (int i = 15; i >= 1; --i)
        (i % 2 ? odd : even).append(digits.at(i - 1));
    bool converted = false;
    // The odd string has eight digits, so it fits in qint64 and doubling cannot overflow.
    const qint64 doubled = odd.toLongLong(&converted) * 2;
    if (!converted)
        return false;
    // The even digits and the digits of the doubled number are summed one by one.
    const QString all = even + QString::number(doubled);
    int sum = 0;
    for (const QChar c : all)
        sum += c.unicode() - '0';
    // control is what lifts the sum to the next multiple of ten: a sum of 47 gives 3, and a sum of
    // 50 gives 0.
    int control = sum % 10;
    if (control != 0)
        control = 10 - control;
    return control == digitAt(digits, 16);
}

bool isValidBirthCertificateSeries(const QString& series)
{
    static const QString romanPart = QStringLiteral("1CILVXЛСУХ");
    const QString upper = series.trimmed().toUpper();
    const int hyphen = upper.indexOf(QLatin1Char('-'));
    // Example: "IV-АБ" passes, with two counted characters before the hyphen and two Cyrillic
    // capitals after it; "IV-A" fails because the Latin A is not counted.
    if (hyphen < 0)
        return false;
    int romanCount = 0;
    for (const QChar c : upper.left(hyphen)) {
        // Characters outside the set before the hyphen are ignored rather than rejected; only the
        // count of matching ones, 1 to 4, matters.
        if (romanPart.contains(c))
            ++romanCount;
    }
    int letterCount = 0;
    for (const QChar c : upper.mid(hyphen + 1)) {
        // Only Cyrillic capitals А to Я and Ё count after the hyphen; upper-casing first lets
        // lower-case letters count too.
        if ((c >= QChar(0x0410) && c <= QChar(0x042F)) || c == QChar(0x0401))
            ++letterCount;
    }
    return romanCount >= 1 && romanCount <= 4 && letterCount == 2;
}

bool isValidBirthCertificate(const QString& series, const QString& number, const QDate& birthDate,
                             const QDate& documentDate)
{
    const QString trimmedNumber = number.trimmed();
    if (!isValidBirthCertificateSeries(series) || trimmedNumber.size() != 6 || digitsOf(trimmedNumber) != trimmedNumber)
        return false;
    if (!birthDate.isValid() || !documentDate.isValid())
        return false;
    // The certificate must be issued on or after the birth date and no later than 150 years after
    // it.
    return documentDate >= birthDate && documentDate <= birthDate.addYears(150);
}

CheckResult checkPersonDocuments(const QString& snils, const QString& policy, const QString& series,
                                 const QString& number, const QDate& birthDate, const QDate& documentDate)
{
    const bool snilsFilled = isFilled(snils, {QStringLiteral("00000000000"), QStringLiteral("000-000-000 00"),
                                              QStringLiteral("___-___-___ __")});
    const bool policyFilled = isFilled(policy, {QStringLiteral("0000000000000000"), QStringLiteral("________________")});
    const bool numberFilled = isFilled(number, {QStringLiteral("000000"), QStringLiteral("______")});
    const bool seriesFilled = isFilled(series, {QStringLiteral("0000"), QStringLiteral("____")});
    const bool certificateValid = isValidBirthCertificate(series, number, birthDate, documentDate);

    if (snilsFilled && !isValidSnils(snils))
        return {false, QStringLiteral("Неверный СНИЛС '") + snils + QLatin1Char('\'') + kTail};
    if (policyFilled && !isValidPolicyNumber(policy))
        return {false, QStringLiteral("Неверный Полис '") + policy + QLatin1Char('\'') + kTail};
    if ((numberFilled || seriesFilled) && !certificateValid)
        return {false, QStringLiteral("Неверное свидетельство о рождении '") + series + QLatin1Char(' ') + number
                           + QLatin1Char('\'') + kTail};
    // A certificate counts only when both of its fields are filled: "IV-АБ 000000" validates, but
    // its number is a placeholder, so it alone does not pass.
    if (snilsFilled || policyFilled || (certificateValid && numberFilled && seriesFilled))
        return {};
    return {false, QStringLiteral("Отсутвует документ") + kTail};
}

}  // namespace core
