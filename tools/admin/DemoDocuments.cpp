/*
 * Generates identity documents and an attachment archive for demo persons. makeSnils and
 * makePolicyNumber build numbers whose last digits are computed from the digits before them.
 * makeBirthCertificateSeries draws a series from fixed lists. All three draw from the caller's
 * generator, so the same seed and the same call order give the same documents. demoArchive writes
 * one text file into a temporary folder, zips it there and returns the archive's bytes.
 */
#include "DemoDocuments.h"

#include "files/zip/ZipWriter.h"

#include <QFile>
#include <QTemporaryDir>

#include <QStringList>

namespace admin {
namespace {

int digit(std::mt19937& random)
{
    return std::uniform_int_distribution<int>(0, 9)(random);
}

}  // namespace

// The weights run from 9 down to 1 over the nine digits. For 123456789 the sum is 165, and 165 %
// 101 = 64, which gives "123-456-789 64".
QString makeSnils(std::mt19937& random)
{
    int digits[9];
    int sum = 0;
    for (int i = 0; i < 9; ++i) {
        digits[i] = digit(random);
        sum += digits[i] * (9 - i);
    }
    int check = sum % 101;
    // A remainder of 100 does not fit in two digits, so it becomes 00.
    if (check == 100)
        check = 0;
    QString text;
    for (int i = 0; i < 9; ++i) {
        text += QChar(u'0' + digits[i]);
        if (i == 2 || i == 5)
            text += u'-';
    }
    return text + QStringLiteral(" %1").arg(check, 2, 10, QLatin1Char('0'));
}

QString makePolicyNumber(std::mt19937& random)
{
    QString number;
    // The first digit is drawn from 1..9, so the 16-digit number never starts with 0.
    number += QChar(u'1' + std::uniform_int_distribution<int>(0, 8)(random));
    for (int i = 1; i < 15; ++i)
        number += QChar(u'0' + digit(random));
    // Digits 15 down to 1: odd positions go to A, even ones to B; B gets A*2 appended.
    QString a, b;
    for (int position = 15; position >= 1; --position) {
        if (position % 2 == 1)
            a += number[position - 1];
        else
            b += number[position - 1];
    }
    // The doubled value is appended as decimal text, so each of its digits enters the digit sum
    // below.
    b += QString::number(a.toLongLong() * 2);
    int sum = 0;
    for (const QChar c : b)
        sum += c.digitValue();
    int control = sum % 10;
    // The control digit brings the digit sum up to a multiple of 10: a sum of 47 gives 3, and a
    // sum of 50 gives 0.
    if (control != 0)
        control = 10 - control;
    return number + QChar(u'0' + control);
}

QString makeBirthCertificateSeries(std::mt19937& random)
{
    static const QStringList roman = {QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III"),
                                      QStringLiteral("IV"), QStringLiteral("V"), QStringLiteral("VI")};
    static const QString letters = QStringLiteral("АБВГДЕЖЗИКЛМНОПРСТУФХЦЧШЭЮЯ");
    auto pick = [&](int size) { return std::uniform_int_distribution<int>(0, size - 1)(random); };
    // One of six numerals, a hyphen and two letters drawn independently, for example "IV-БК".
    return roman[pick(static_cast<int>(roman.size()))] + u'-' + letters[pick(static_cast<int>(letters.size()))] +
           letters[pick(static_cast<int>(letters.size()))];
}

QByteArray demoArchive()
{
    // The folder and its contents are removed when it goes out of scope, so the archive is read
    // back before the function returns.
    QTemporaryDir folder;
    const QString document = folder.filePath(QStringLiteral("Заключение ВК.txt"));
    QFile text(document);
    // If the text file cannot be created, the result is an empty array.
    if (!text.open(QIODevice::WriteOnly))
        return {};
    text.write(QStringLiteral("Заключение врачебной комиссии: назначение по жизненным показаниям.\n").toUtf8());
    text.close();
    const QString archive = folder.filePath(QStringLiteral("files.zip"));
    files::ZipWriter zip;
    zip.create(archive, folder.path());
    zip.addFile(document);
    zip.close();
    QFile packed(archive);
    // An archive that cannot be opened for reading also gives an empty array.
    return packed.open(QIODevice::ReadOnly) ? packed.readAll() : QByteArray();
}

}  // namespace admin
