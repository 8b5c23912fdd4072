/*
 * Tests Certificates::signDetached. Parameterized cases sign sample data with an RSA, GOST
 * 2012-256 or GOST 2012-512 certificate. They check the CMS result both with the openssl command
 * line and by parsing it directly. Plain tests check each refusal message. The fixture's refusal
 * helper turns the AppError from signDetached into its message. It returns "<signed>" when nothing
 * is thrown, so a missing refusal shows up as a mismatch.
 */
#include "SignatureTestSupport.h"

#include "core/AppError.h"
#include "support/ScriptedPrompts.h"
#include "exchange/signature/Certificates.h"
#include "exchange/signature/OpenSslHandles.h"
#include "support/CaseName.h"

#include <QTemporaryDir>

#include <openssl/objects.h>

#include <ostream>

#include <gtest/gtest.h>

using namespace exchange::signature;
using namespace signaturetest;

namespace {

class SignDetachedTest : public ::testing::Test {
protected:
    QString folder() const { return m_dir.filePath(QStringLiteral("MY")); }

    // The message signDetached raises for the certificate.
    QString refusal(const QByteArray& certificate)
    {
        try {
            m_certificates.signDetached(m_data, certificate);
        } catch (const core::AppError& error) {
            return error.message();
        }
        return QStringLiteral("<signed>");
    }

    // The sample data contains CRLF line ends and UTF-8 Cyrillic, so verification only passes if
    // the signed bytes match exactly.
    const QByteArray m_data = QStringLiteral("1;Парацетамол;120\r\n2;Инсулин;30\r\n").toUtf8();
    QTemporaryDir m_dir;
    testsupport::ScriptedPrompts m_prompts;
    Certificates m_certificates{m_prompts, folder()};
};

// name is used for printing and test names, digestNid is the expected digest algorithm, and gost
// decides whether openssl is given the gost engine configuration.
struct AlgorithmCase {
    const char* name;
    KeyAlgorithm algorithm;
    int digestNid;
    bool gost;
};

// gtest calls this hook to print a parameter, so failures show the case name instead of raw bytes.
void PrintTo(const AlgorithmCase& algorithm, std::ostream* out)
{
    *out << algorithm.name;
}

class SignDetachedAlgorithmTest : public SignDetachedTest, public ::testing::WithParamInterface<AlgorithmCase> {};

TEST_P(SignDetachedAlgorithmTest, SignatureVerifiesWithOpenSsl)
{
    const MadeCertificate made = makeCertificate(folder(), QStringLiteral("Иванов Иван Иванович"), GetParam().algorithm);

    // The owner is expected to be read from the certificate given.
    const DetachedSignature signed_ = m_certificates.signDetached(m_data, made.der);
    EXPECT_EQ(signed_.owner, QStringLiteral("Иванов Иван Иванович"));

    const OpenSslVerdict verdict = verifyWithOpenSsl(signed_.signature, m_data, GetParam().gost);
    EXPECT_EQ(verdict.exitCode, 0) << verdict.output.toStdString();
    EXPECT_TRUE(verdict.output.contains(QStringLiteral("Verification successful"))) << verdict.output.toStdString();
    QByteArray changed = m_data;
    changed[0] = '2';
    // Changing the first byte of the content must make openssl reject the signature.
    EXPECT_NE(verifyWithOpenSsl(signed_.signature, changed, GetParam().gost).exitCode, 0);

    // Detached, one signer with the certificate's hash, no signed attributes, the signer's
    // certificate alone.
    const auto* der = reinterpret_cast<const unsigned char*>(signed_.signature.constData());
    // d2i_CMS_ContentInfo parses the DER bytes and moves der past the bytes it reads; a null
    // result fails the test.
    const CmsPtr message(d2i_CMS_ContentInfo(nullptr, &der, signed_.signature.size()));
    ASSERT_TRUE(message);
    EXPECT_EQ(OBJ_obj2nid(CMS_get0_type(message.get())), NID_pkcs7_signed);
    EXPECT_EQ(CMS_is_detached(message.get()), 1);
    STACK_OF(CMS_SignerInfo)* signers = CMS_get0_SignerInfos(message.get());
    ASSERT_EQ(sk_CMS_SignerInfo_num(signers), 1);
    CMS_SignerInfo* signer = sk_CMS_SignerInfo_value(signers, 0);
    X509_ALGOR* digest = nullptr;
    CMS_SignerInfo_get0_algs(signer, nullptr, nullptr, &digest, nullptr);
    const ASN1_OBJECT* digestObject = nullptr;
    X509_ALGOR_get0(&digestObject, nullptr, nullptr, digest);
    EXPECT_EQ(OBJ_obj2nid(digestObject), GetParam().digestNid);
    // Accepting any count up to 0 covers both an empty and an absent signed-attribute set.
    EXPECT_LE(CMS_signed_get_attr_count(signer), 0);
    // CMS_get1_certs returns a new stack, which X509StackPtr takes over and frees.
    const X509StackPtr certificates(CMS_get1_certs(message.get()));
    ASSERT_EQ(sk_X509_num(certificates.get()), 1);
    EXPECT_EQ(derOf(sk_X509_value(certificates.get(), 0)), made.der);
    EXPECT_TRUE(m_prompts.entries().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Algorithms, SignDetachedAlgorithmTest,
    ::testing::Values(AlgorithmCase{"Rsa", KeyAlgorithm::Rsa, NID_sha256, false},
                      AlgorithmCase{"Gost256", KeyAlgorithm::Gost2012_256, NID_id_GostR3411_2012_256, true},
                      AlgorithmCase{"Gost512", KeyAlgorithm::Gost2012_512, NID_id_GostR3411_2012_512, true}),
    testsupport::CaseName());

TEST_F(SignDetachedTest, CertificateNotYetValidIsRefused)
{
    const QDate from = QDate::currentDate().addDays(1);
    const QDate to = from.addYears(1);
    // The certificate becomes valid tomorrow at the start of the day. The refusal message shows
    // the end date with 23:59:59 because makeCertificate uses the end of that day.
    const MadeCertificate made = makeCertificate(folder(), QStringLiteral("Иванов Иван Иванович"), KeyAlgorithm::Rsa, from, to);

    EXPECT_EQ(refusal(made.der), QStringLiteral("Срок действия сертификата ЭП (с %1 по %2 23:59:59) еще не наступил!")
                                     .arg(from.toString(QStringLiteral("dd.MM.yyyy")), to.toString(QStringLiteral("dd.MM.yyyy"))));
}

TEST_F(SignDetachedTest, ExpiredCertificateIsRefused)
{
    // The certificate ended yesterday at 23:59:59, so it has already expired.
    const QDate to = QDate::currentDate().addDays(-1);
    const QDate from = to.addYears(-1);
    const MadeCertificate made = makeCertificate(folder(), QStringLiteral("Иванов Иван Иванович"), KeyAlgorithm::Gost2012_256, from, to);

    EXPECT_EQ(refusal(made.der), QStringLiteral("Срок действия сертификата ЭП (с %1 по %2 23:59:59) уже истек!")
                                     .arg(from.toString(QStringLiteral("dd.MM.yyyy")), to.toString(QStringLiteral("dd.MM.yyyy"))));
}

TEST_F(SignDetachedTest, CertificateWithoutPrivateKeyIsRefused)
{
    CertificateOrder order;
    order.owner = QStringLiteral("Иванов Иван Иванович");
    // The certificate is written without its key. It is still listed, as the next assertion shows,
    // but signing with it is refused.
    order.withKey = false;
    const MadeCertificate made = makeCertificate(folder(), order);
    ASSERT_EQ(m_certificates.listCertificates(QStringLiteral("MY")).serials(), QStringList{made.serial});

    EXPECT_EQ(refusal(made.der), QStringLiteral("Ошибка первого вызова CertGetCertificateContextProperty:\r\n"
                                                "Не найден закрытый ключ для сертификата!"));
}

TEST_F(SignDetachedTest, CertificateBytesThatDoNotLeadToTheStoreAreRefused)
{
    makeCertificate(folder(), QStringLiteral("Иванов Иван Иванович"));
    // This certificate lives in a different folder, so its bytes match nothing in the store under
    // test.
    const MadeCertificate elsewhere = makeCertificate(m_dir.filePath(QStringLiteral("other")), QStringLiteral("Чужой"));

    // Three refusals in turn: no bytes at all, bytes that are not a certificate, and a valid
    // certificate missing from the personal store.
    EXPECT_EQ(refusal(QByteArray()), QStringLiteral("В функцию не передан файл сертификата!"));
    EXPECT_EQ(refusal(QByteArray("not a certificate")), QStringLiteral("Не удалось загрузить сертификат!"));
    EXPECT_EQ(refusal(elsewhere.der), QStringLiteral("Сертификат не найден в личном хранилище ключей!"));
}

}  // namespace
