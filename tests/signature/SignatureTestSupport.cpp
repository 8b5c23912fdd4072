/*
 * Helpers shared by the signature tests. One builds certificates through makeSelfSignedCertificate
 * with a validity that covers today by default. The other checks a detached signature with the
 * openssl command line. verifyWithOpenSsl writes the data and signature into a fresh temporary
 * folder and, for GOST, points OPENSSL_CONF at a configuration that loads the gost engine. It then
 * runs openssl cms -verify and reports the exit code and merged output.
 */
#include "SignatureTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <stdexcept>


namespace signaturetest {
namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failed open or a short write throws, so openssl never runs against a partly written file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// openssl_conf names the root section, which loads the gost engine with default_algorithms ALL so
// GOST algorithms are available to the command.
const QByteArray kGostConfig =
    "openssl_conf = openssl_def\n"
    "[openssl_def]\n"
    "engines = engine_section\n"
    "[engine_section]\n"
    "gost = gost_section\n"
    "[gost_section]\n"
    "engine_id = gost\n"
    "default_algorithms = ALL\n";

}  // namespace

exchange::signature::MadeCertificate makeCertificate(const QString& folder, const QString& owner,
                                                     KeyAlgorithm algorithm, QDate from, QDate to)
{
    exchange::signature::CertificateOrder order;
    order.owner = owner;
    order.algorithm = algorithm;
    // The start and end of day make the end date inclusive up to 23:59:59.
    order.validFrom = from.startOfDay();
    order.validTo = to.endOfDay();
    return makeCertificate(folder, order);
}

// The order is taken by value, so filling in defaults does not change the caller's copy.
exchange::signature::MadeCertificate makeCertificate(const QString& folder, exchange::signature::CertificateOrder order)
{
    // Validity left unset becomes yesterday's start to tomorrow's end, which always covers the
    // current moment.
    if (!order.validFrom.isValid())
        order.validFrom = QDate::currentDate().addDays(-1).startOfDay();
    if (!order.validTo.isValid())
        order.validTo = QDate::currentDate().addDays(1).endOfDay();
    return exchange::signature::makeSelfSignedCertificate(order, folder);
}

OpenSslVerdict verifyWithOpenSsl(const QByteArray& signature, const QByteArray& data, bool gost)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("data.bin")), data);
    writeFile(dir.filePath(QStringLiteral("signature.p7s")), signature);
    QProcess openssl;
    // The child starts from the system environment, so variables such as PATH are kept and only
    // OPENSSL_CONF is added.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (gost) {
        writeFile(dir.filePath(QStringLiteral("gost.cnf")), kGostConfig);
        environment.insert(QStringLiteral("OPENSSL_CONF"), dir.filePath(QStringLiteral("gost.cnf")));
    }
    openssl.setProcessEnvironment(environment);
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    // -binary stops line ends in the data from being translated. -noverify skips certificate chain
    // checks for the self-signed signer. The content output is thrown away.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("cms"), QStringLiteral("-verify"), QStringLiteral("-binary"), QStringLiteral("-inform"),
                   QStringLiteral("DER"), QStringLiteral("-in"), dir.filePath(QStringLiteral("signature.p7s")),
                   QStringLiteral("-content"), dir.filePath(QStringLiteral("data.bin")), QStringLiteral("-noverify"),
                   QStringLiteral("-out"), QStringLiteral("/dev/null")});
    OpenSslVerdict verdict;
    // On a timeout, the verdict keeps exitCode -1 and empty output.
    if (!openssl.waitForFinished(60000))
        return verdict;
    // A crash also reports -1, so only a normal exit with code 0 counts as a success.
    verdict.exitCode = openssl.exitStatus() == QProcess::NormalExit ? openssl.exitCode() : -1;
    verdict.output = QString::fromLocal8Bit(openssl.readAll());
    return verdict;
}

}  // namespace signaturetest
