/*
 * Implements the make-test-certificate command. It walks the argument list once, filling a
 * CertificateOrder and a target folder, and checks dates and the serial through local parsers that
 * raise core::AppError with a Russian message. It then hands the order to
 * makeSelfSignedCertificate and prints where the file went. Options may come in any order, and a
 * repeated option overwrites the earlier value.
 */
#include "TestCertificate.h"

#include "core/AppError.h"
#include "exchange/signature/CertificateMaker.h"
#include "exchange/signature/PersonalStoreFolder.h"

#include <QDate>

#include <cstdio>

namespace admin {

const char* const kTestCertificateUsage =
    "  parvenox-admin make-test-certificate --owner \"Фамилия Имя Отчество\" [--store FOLDER]\n"
    "        [--rsa|--gost|--gost512] [--valid-from YYYY-MM-DD] [--valid-to YYYY-MM-DD]\n"
    "        [--password P] [--serial HEX] [--no-key]\n"
    "      writes a self-signed certificate with its private key as a PKCS#12 file into the\n"
    "      store folder (default: the personal store, $XDG_DATA_HOME/parvenox/certs/MY);\n"
    "      RSA 2048 by default, --gost GOST R 34.10-2012 256 bit, --gost512 512 bit;\n"
    "      valid from today for a year unless dates are given; --password protects the file;\n"
    "      --serial sets the serial number (hexadecimal); --no-key leaves the key out\n";

namespace {

// Accepts only the exact yyyy-MM-dd shape; any other shape, or an impossible day such as a 30th of
// February, gives an invalid QDate and becomes an error naming the option.
QDate parseDate(const QString& option, const QString& text)
{
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        throw core::AppError(QStringLiteral("Неверная дата в параметре %1: %2").arg(option, text));
    return date;
}

// Spaces are removed first, so "0A 1B" is accepted as two bytes.
QByteArray parseSerial(const QString& text)
{
    QString digits = text;
    digits.remove(QLatin1Char(' '));
    const QByteArray bytes = QByteArray::fromHex(digits.toLatin1());
    // fromHex drops characters it cannot read, so the bytes are turned back into hex and compared
    // with the input, ignoring case: "0a1b" round-trips and passes, while "0a1g" or an odd count
    // of digits yields a different hex text and is refused.
    if (bytes.isEmpty() || bytes.toHex().compare(digits.toLatin1(), Qt::CaseInsensitive) != 0)
        throw core::AppError(QStringLiteral("Неверный серийный номер: %1").arg(text));
    return bytes;
}

}  // namespace

int makeTestCertificate(const QStringList& args)
{
    exchange::signature::CertificateOrder order;
    QString folder = exchange::signature::defaultPersonalStoreFolder();
    // The start defaults to today; `to` stays a null date so that its absence can be detected
    // after the loop.
    QDate from = QDate::currentDate();
    QDate to;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& option = args[i];
        // Consumes the following word by advancing the loop index, so the loop continues after the
        // value; an option given as the last word raises an error instead of reading past the
        // list.
        const auto valueOf = [&]() -> QString {
            if (i + 1 >= args.size())
                throw core::AppError(QStringLiteral("Не указано значение параметра %1").arg(option));
            return args[++i];
        };
        if (option == QLatin1String("--store"))
            folder = valueOf();
        else if (option == QLatin1String("--owner"))
            order.owner = valueOf();
        else if (option == QLatin1String("--rsa"))
            order.algorithm = exchange::signature::KeyAlgorithm::Rsa;
        else if (option == QLatin1String("--gost"))
            order.algorithm = exchange::signature::KeyAlgorithm::Gost2012_256;
        else if (option == QLatin1String("--gost512"))
            order.algorithm = exchange::signature::KeyAlgorithm::Gost2012_512;
        else if (option == QLatin1String("--valid-from"))
            from = parseDate(option, valueOf());
        else if (option == QLatin1String("--valid-to"))
            to = parseDate(option, valueOf());
        else if (option == QLatin1String("--password"))
            order.password = valueOf();
        else if (option == QLatin1String("--serial"))
            order.serial = parseSerial(valueOf());
        else if (option == QLatin1String("--no-key"))
            order.withKey = false;
        else
            throw core::AppError(QStringLiteral("Неизвестный параметр %1").arg(option));
    }
    // Without --valid-to the certificate runs one year from the start date, whether that start is
    // today or --valid-from.
    if (!to.isValid())
        to = from.addYears(1);
    // Widening to the start of the first day and the end of the last day puts both named days
    // wholly inside the validity window.
    order.validFrom = from.startOfDay();
    order.validTo = to.endOfDay();
    const exchange::signature::MadeCertificate made = exchange::signature::makeSelfSignedCertificate(order, folder);
    // The owner is printed with its whitespace collapsed by simplified().
    std::printf("certificate written to %s\nserial: %s\nowner: %s\n", qPrintable(made.path), qPrintable(made.serial),
                qPrintable(order.owner.simplified()));
    return 0;
}

}  // namespace admin
