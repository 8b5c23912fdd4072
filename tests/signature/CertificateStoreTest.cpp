/*
 * Tests Certificates against certificate files written into a temporary MY folder, together with
 * the helpers serialTextOfBytes, CertificateInfo and simpleName. Certificates are created with
 * makeCertificate or with the openssl command line. They are then listed with listCertificates,
 * looked up with findCertificateBySerial, or used with signDetached. Every message the class shows
 * goes through scripted prompts, so the tests check both the results and the exact prompts
 * recorded. Password answers are queued before the call that asks for them, and a second
 * Certificates object acts as a new run with nothing remembered.
 */
#include "SignatureTestSupport.h"

#include "core/AppError.h"
#include "support/ScriptedPrompts.h"
#include "exchange/signature/CertificateInfo.h"
#include "exchange/signature/Certificates.h"
#include "exchange/signature/OpenSslHandles.h"
#include "exchange/signature/SerialText.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace exchange::signature;
using namespace signaturetest;

namespace {

TEST(SerialText, GroupsOfTwoBytesFromTheLeastSignificantEnd)
{
    // Serial bytes are printed in uppercase hex, in groups of two bytes counted from the right.
    // Any odd leading byte stands alone, so 05 04 03 02 01 becomes "05 0403 0201" and ab cd ef
    // becomes "AB CDEF".
    const struct {
        const char* hex;
        const char* text;
    } cases[] = {
        {"0504030201", "05 0403 0201"}, {"04030201", "0403 0201"}, {"01", "01"},
        {"0a0b", "0A0B"},               {"abcdef", "AB CDEF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        // The hex text is turned into raw bytes first, so serialTextOfBytes sees bytes, not text.
        EXPECT_EQ(serialTextOfBytes(QByteArray::fromHex(c.hex)), QString::fromLatin1(c.text));
    }
}

class CertificateStoreTest : public ::testing::Test {
protected:
    QString folder() const { return m_dir.filePath(QStringLiteral("MY")); }

    // When serialHex is null, the order's serial is left at its default.
    CertificateOrder order(const QString& owner, const char* serialHex = nullptr)
    {
        CertificateOrder result;
        result.owner = owner;
        if (serialHex)
            result.serial = QByteArray::fromHex(serialHex);
        return result;
    }

    QTemporaryDir m_dir;
    testsupport::ScriptedPrompts m_prompts;
    // Declared after m_dir, so folder() is valid when the store object is built.
    Certificates m_certificates{m_prompts, folder()};
};

TEST_F(CertificateStoreTest, ListsOwnersAndSerialTextsInStoreOrder)
{
    makeCertificate(folder(), order(QStringLiteral("Иванов Иван Иванович"), "04030201"));
    makeCertificate(folder(), order(QStringLiteral("Петрова Анна Сергеевна"), "0504030201"));
    // The high bit of the first byte makes the encoded serial begin with a zero byte.
    makeCertificate(folder(), order(QStringLiteral("Регистратура"), "800001"));

    const CertificateList list = m_certificates.listCertificates(QStringLiteral("MY"));

    // The serial 800001 is stored with a leading zero byte, making four bytes 00 80 00 01 that
    // group as "0080 0001". The expected order differs from the order of creation; the test fixes
    // the order listCertificates returns.
    EXPECT_EQ(list.serials(), (QStringList{QStringLiteral("0080 0001"), QStringLiteral("0403 0201"),
                                           QStringLiteral("05 0403 0201")}));
    EXPECT_EQ(list.owners(), (QStringList{QStringLiteral("Регистратура"), QStringLiteral("Иванов Иван Иванович"),
                                          QStringLiteral("Петрова Анна Сергеевна")}));
    // Listing a readable store with valid files shows no prompts at all.
    EXPECT_TRUE(m_prompts.entries().isEmpty());
}

TEST_F(CertificateStoreTest, EmptyStoreSaysNoCertificateFound)
{
    const CertificateList list = m_certificates.listCertificates(QStringLiteral("MY"));

    // Nothing was written, so the MY folder may not exist. The test expects an empty list and one
    // error prompt, not an exception.
    EXPECT_TRUE(list.entries.isEmpty());
    ASSERT_EQ(m_prompts.entries().size(), 1);
    EXPECT_EQ(m_prompts.last().title, QStringLiteral("Ошибка"));
    EXPECT_EQ(m_prompts.last().text, QStringLiteral("Сертификат \"\" не найден"));
    EXPECT_EQ(m_prompts.last().icon, core::PromptIcon::Error);
}

TEST_F(CertificateStoreTest, StoreThatCannotBeOpenedIsAnError)
{
    // A plain file put at the store's path makes the store impossible to open as a folder.
    QFile blocker(folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    try {
        // The name is given in lower case here; the expected message still speaks of the personal
        // store.
        m_certificates.listCertificates(QStringLiteral("my"));
        FAIL() << "a file in place of the store folder was accepted";
    } catch (const core::AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Ошибка при открытии личного хранилища ключей \"my\"!"));
    }
    // The same blocking is done for ROOT inside the temporary folder. For this store name the
    // expected message lacks the word "личного".
    QFile(m_dir.filePath(QStringLiteral("ROOT"))).open(QIODevice::WriteOnly);
    try {
        m_certificates.listCertificates(QStringLiteral("ROOT"));
        FAIL() << "a file in place of the store folder was accepted";
    } catch (const core::AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Ошибка при открытии хранилища ключей \"ROOT\"!"));
    }
}

TEST_F(CertificateStoreTest, FindsCertificateBySerialText)
{
    const MadeCertificate made = makeCertificate(folder(), order(QStringLiteral("Иванов Иван Иванович"), "0504030201"));

    // Lookup uses the grouped serial text that listCertificates shows.
    const FoundCertificate found = m_certificates.findCertificateBySerial(QStringLiteral("05 0403 0201"));
    EXPECT_EQ(found.data, made.der);
    EXPECT_EQ(found.owner, QStringLiteral("Иванов Иван Иванович"));
    // An owner passed in stays as it is.
    EXPECT_EQ(m_certificates.findCertificateBySerial(made.serial, QStringLiteral("выбрано")).owner,
              QStringLiteral("выбрано"));
    EXPECT_TRUE(m_prompts.entries().isEmpty());

    // The serial text must match exactly, blanks included.
    const FoundCertificate missing = m_certificates.findCertificateBySerial(QStringLiteral("0504030201"));
    EXPECT_TRUE(missing.data.isEmpty());
    EXPECT_EQ(m_prompts.texts(), QStringList{QStringLiteral("Сертификат \"0504030201\" не найден")});
}

TEST_F(CertificateStoreTest, ProtectedFileAsksItsPasswordOncePerRun)
{
    CertificateOrder protectedOrder = order(QStringLiteral("Сидоров Олег Павлович"), "0102030405");
    protectedOrder.password = QStringLiteral("пароль-1");
    const MadeCertificate made = makeCertificate(folder(), protectedOrder);
    m_prompts.answerText(QStringLiteral("неверный"));
    // Answers are used in order: the wrong password first, then the right one.
    m_prompts.answerText(QStringLiteral("пароль-1"));

    EXPECT_EQ(m_certificates.listCertificates(QStringLiteral("MY")).serials(), QStringList{made.serial});
    // Three entries are expected: the masked password request, the wrong-password message, and the
    // second request. The message names the file, here called after the serial's hex with a .p12
    // extension.
    ASSERT_EQ(m_prompts.entries().size(), 3);
    EXPECT_EQ(m_prompts.entries()[0].kind, testsupport::ScriptedPrompts::Kind::EnterText);
    EXPECT_TRUE(m_prompts.entries()[0].masked);
    EXPECT_EQ(m_prompts.entries()[1].text, QStringLiteral("Неверный пароль файла сертификата \"0102030405.p12\"."));
    EXPECT_EQ(m_prompts.entries()[2].kind, testsupport::ScriptedPrompts::Kind::EnterText);

    // The password given stays known for the run: nothing is asked again.
    EXPECT_EQ(m_certificates.findCertificateBySerial(made.serial).data, made.der);
    EXPECT_EQ(m_prompts.entries().size(), 3);

    // Another run: the user declines, and the file is left out.
    Certificates another(m_prompts, folder());
    m_prompts.cancelNext();
    EXPECT_TRUE(another.listCertificates(QStringLiteral("MY")).entries.isEmpty());
}

TEST_F(CertificateStoreTest, FileExportedWithAnEmptyPasswordOpensWithoutAsking)
{
    // Written by the openssl command line, as an administrator would export a certificate.
    ASSERT_TRUE(QDir().mkpath(folder()));
    // Output is merged so that readAll in the assertion message shows everything openssl printed
    // when a step fails.
    QProcess openssl;
    openssl.setWorkingDirectory(m_dir.path());
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    // A step counts as successful only if openssl finishes within 60 seconds, exits normally and
    // returns 0.
    const auto run = [&](const QStringList& arguments) {
        openssl.start(QStringLiteral("openssl"), arguments);
        return openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit && openssl.exitCode() == 0;
    };
    // -nodes writes an unencrypted key. A two-day validity covers the current moment.
    ASSERT_TRUE(run({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                     QStringLiteral("-nodes"), QStringLiteral("-keyout"), QStringLiteral("key.pem"), QStringLiteral("-out"),
                     QStringLiteral("cert.pem"), QStringLiteral("-subj"), QStringLiteral("/CN=Exported"),
                     QStringLiteral("-days"), QStringLiteral("2")}))
        << openssl.readAll().toStdString();
    // "pass:" exports with an empty password. The output path is relative to the working
    // directory, which is why MY was created first.
    ASSERT_TRUE(run({QStringLiteral("pkcs12"), QStringLiteral("-export"), QStringLiteral("-in"), QStringLiteral("cert.pem"),
                     QStringLiteral("-inkey"), QStringLiteral("key.pem"), QStringLiteral("-passout"), QStringLiteral("pass:"),
                     QStringLiteral("-out"), QStringLiteral("MY/exported.pfx")}))
        << openssl.readAll().toStdString();

    const CertificateList list = m_certificates.listCertificates(QStringLiteral("MY"));
    EXPECT_EQ(list.owners(), QStringList{QStringLiteral("Exported")});
    // value(0) yields an empty string if the list is empty, so a failure shows up in the checks
    // instead of as a crash.
    const FoundCertificate found = m_certificates.findCertificateBySerial(list.serials().value(0));
    EXPECT_FALSE(m_certificates.signDetached("data", found.data).signature.isEmpty());
    // No prompts means the empty password was accepted without asking the user.
    EXPECT_TRUE(m_prompts.entries().isEmpty());
}

TEST_F(CertificateStoreTest, UnreadableFileIsReportedAndLeftOut)
{
    makeCertificate(folder(), order(QStringLiteral("Иванов Иван Иванович"), "0A"));
    QFile broken(QDir(folder()).filePath(QStringLiteral("broken.p12")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a PKCS#12 file");
    broken.close();

    // The unreadable file is skipped, and the valid certificate with serial 0A is still listed.
    EXPECT_EQ(m_certificates.listCertificates(QStringLiteral("MY")).serials(), QStringList{QStringLiteral("0A")});
    ASSERT_EQ(m_prompts.entries().size(), 1);
    // The report names the file and ends with a hex error code, so only its fixed beginning is
    // compared.
    EXPECT_TRUE(m_prompts.last().text.startsWith(QStringLiteral("Не удалось прочитать файл сертификата \"broken.p12\"! (0x")));
}

// A certificate with the given subject attributes; enough for reading names.
X509Ptr certificateWithSubject(std::initializer_list<std::pair<const char*, QString>> attributes)
{
    // Only the subject is set; the certificate is neither signed nor given a key, which is enough
    // for name reading.
    X509Ptr certificate(X509_new());
    X509NamePtr name(X509_NAME_new());
    for (const auto& [field, value] : attributes) {
        const QByteArray utf8 = value.toUtf8();
        // A length of -1 means the UTF-8 bytes are null-terminated. A location of -1 with set 0
        // appends each attribute as a new entry, in the order given.
        X509_NAME_add_entry_by_txt(name.get(), field, MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(utf8.constData()), -1, -1, 0);
    }
    X509_set_subject_name(certificate.get(), name.get());
    return certificate;
}

TEST(CertificateInfoTest, OwnerIsSurnameAndGivenNamesElseCommonName)
{
    const X509Ptr person = certificateWithSubject({{"CN", QStringLiteral("ГБУЗ Больница №1")},
                                                   {"SN", QStringLiteral("Кузнецова")},
                                                   {"GN", QStringLiteral("Мария Петровна")}});
    const CertificateDetails details = CertificateInfo(person.get());
    // When SN and GN are both present, the owner is the surname followed by the given names, and
    // CN is ignored.
    EXPECT_EQ(details.owner, QStringLiteral("Кузнецова Мария Петровна"));
    // The subject lines come out in the reverse order of addition, and GN is printed as "G=".
    EXPECT_EQ(details.subjectLines, (QStringList{QStringLiteral("G=Мария Петровна"), QStringLiteral("SN=Кузнецова"),
                                                  QStringLiteral("CN=ГБУЗ Больница №1")}));
    // simpleName prefers CN even when SN and GN are present.
    EXPECT_EQ(simpleName(person.get()), QStringLiteral("ГБУЗ Больница №1"));

    const X509Ptr office = certificateWithSubject({{"O", QStringLiteral("Минздрав")}, {"CN", QStringLiteral("Регистратура")}});
    // Without SN and GN, the owner falls back to CN.
    EXPECT_EQ(CertificateInfo(office.get()).owner, QStringLiteral("Регистратура"));

    const X509Ptr unnamed = certificateWithSubject({{"O", QStringLiteral("Минздрав")}});
    // Without CN, simpleName falls back to O.
    EXPECT_EQ(simpleName(unnamed.get()), QStringLiteral("Минздрав"));
}

TEST(CertificateInfoTest, BytesThatAreNotACertificateAreRefused)
{
    try {
        // Bytes that do not parse as a certificate raise an AppError instead of giving an empty
        // result.
        CertificateInfo(QByteArray("garbage"));
        FAIL() << "garbage read as a certificate";
    } catch (const core::AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Не удалось загрузить сертификат!"));
    }
}

}  // namespace
