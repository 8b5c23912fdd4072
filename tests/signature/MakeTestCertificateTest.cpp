/*
 * Runs the admin tool's make-test-certificate command as a child process and checks the
 * certificate it writes by reading the store with Certificates. runAdmin starts the binary whose
 * path the build defines and waits up to two minutes. It returns the exit code, or -1 when the
 * tool times out or does not exit normally. The merged output is captured for the assertion
 * messages.
 */
#include "support/ScriptedPrompts.h"
#include "exchange/signature/Certificates.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace exchange::signature;

namespace {

int runAdmin(const QStringList& arguments, QString* output = nullptr)
{
    QProcess admin;
    admin.setProcessChannelMode(QProcess::MergedChannels);
    admin.start(QStringLiteral(PARVENOX_ADMIN_BIN), arguments);
    // On a timeout, -1 is returned before any output is read, so the caller's output string is
    // left as it was.
    if (!admin.waitForFinished(120000))
        return -1;
    if (output)
        *output = QString::fromUtf8(admin.readAll());
    return admin.exitStatus() == QProcess::NormalExit ? admin.exitCode() : -1;
}

TEST(MakeTestCertificate, WritesAGostCertificateIntoTheStore)
{
    QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("MY"));
    QString output;
    // The hex serial 0504030201 should be listed as "05 0403 0201", the same grouping
    // serialTextOfBytes uses. The far-off end date keeps the certificate valid.
    ASSERT_EQ(runAdmin({QStringLiteral("make-test-certificate"), QStringLiteral("--store"), store, QStringLiteral("--owner"),
                        QStringLiteral("Смирнов Алексей Викторович"), QStringLiteral("--gost"), QStringLiteral("--serial"),
                        QStringLiteral("0504030201"), QStringLiteral("--valid-to"), QStringLiteral("2099-12-31")},
                       &output),
              0)
        << output.toStdString();

    testsupport::ScriptedPrompts prompts;
    Certificates certificates(prompts, store);
    const CertificateList list = certificates.listCertificates(QStringLiteral("MY"));
    EXPECT_EQ(list.serials(), QStringList{QStringLiteral("05 0403 0201")});
    EXPECT_EQ(list.owners(), QStringList{QStringLiteral("Смирнов Алексей Викторович")});
    const FoundCertificate found = certificates.findCertificateBySerial(QStringLiteral("05 0403 0201"));
    // A signature can only be made if the tool stored the private key together with the
    // certificate.
    EXPECT_FALSE(certificates.signDetached("data", found.data).signature.isEmpty());
}

TEST(MakeTestCertificate, RefusesBadArguments)
{
    QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("MY"));
    QString output;
    // Leaving out --owner must fail, with a message saying the owner is missing.
    EXPECT_NE(runAdmin({QStringLiteral("make-test-certificate"), QStringLiteral("--store"), store}, &output), 0);
    EXPECT_TRUE(output.contains(QStringLiteral("Не указан владелец сертификата"))) << output.toStdString();
    // The date is given as dd.MM.yyyy, a format the tool refuses. The message quotes both the
    // parameter name and the value given.
    EXPECT_NE(runAdmin({QStringLiteral("make-test-certificate"), QStringLiteral("--store"), store, QStringLiteral("--owner"),
                        QStringLiteral("Иванов"), QStringLiteral("--valid-from"), QStringLiteral("31.12.2024")},
                       &output),
              0);
    EXPECT_TRUE(output.contains(QStringLiteral("Неверная дата в параметре --valid-from: 31.12.2024")));
}

}  // namespace
