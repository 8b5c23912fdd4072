/*
 * Tests CertificateChoice, which asks the user to pick a default signing certificate from a
 * temporary personal store and records that pick. Each test gets a fresh temporary folder, test
 * database, scripted prompts, run state and settings, and Certificates and CertificateChoice are
 * wired to them. Answers are queued in advance with answerLine or cancelNext, and the recorded
 * prompts are read back afterwards to check what was asked. storedSerial reads the ServiceSertID
 * row straight from SPARAMS, so a value written to the database can be told apart from one held
 * only in memory.
 */
#include "SignatureTestSupport.h"

#include "core/RunState.h"
#include "support/ScriptedPrompts.h"
#include "core/SettingsList.h"
#include "db/Statement.h"
#include "exchange/signature/CertificateChoice.h"
#include "exchange/signature/Certificates.h"
#include "support/TestDatabase.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace exchange::signature;
using namespace signaturetest;

namespace {

class CertificateChoiceTest : public ::testing::Test {
protected:
    QString folder() const { return m_dir.filePath(QStringLiteral("MY")); }

    // The stored value of ServiceSertID; nothing when there is no row.
    std::optional<QString> storedSerial()
    {
        // Reads the database directly instead of through CertificateChoice, so the check does not
        // depend on the code under test.
        db::Statement select(m_base.database(), QStringLiteral("select FVALUE from SPARAMS where FIDENT=:FIDENT"));
        select.setText(QStringLiteral("FIDENT"), QStringLiteral("ServiceSertID"));
        const QVariant value = select.scalar();
        // An invalid QVariant means no row was found, which is different from a row holding an
        // empty string.
        if (!value.isValid())
            return std::nullopt;
        return value.toString();
    }

    QTemporaryDir m_dir;
    testsupport::TestDatabase m_base;
    testsupport::ScriptedPrompts m_prompts;
    core::RunState m_state;
    core::SettingsList m_settings;
    // m_dir is declared first, so folder() already has a valid path when m_certificates and
    // m_choice are built.
    Certificates m_certificates{m_prompts, folder()};
    CertificateChoice m_choice{m_certificates, m_prompts, m_state, m_base.database(), m_settings};
};

TEST_F(CertificateChoiceTest, ChosenCertificateBecomesTheStoredDefault)
{
    makeCertificate(folder(), QStringLiteral("Иванов Иван Иванович"));
    const MadeCertificate second = makeCertificate(folder(), QStringLiteral("Петрова Анна Сергеевна"));
    const QStringList owners = m_certificates.listCertificates(QStringLiteral("MY")).owners();
    const int line = static_cast<int>(owners.indexOf(QStringLiteral("Петрова Анна Сергеевна"))) + 1;
    m_prompts.answerLine(line);

    EXPECT_TRUE(m_choice.chooseCertificate(false));

    const testsupport::ScriptedPrompts::Entry& asked = m_prompts.last();
    EXPECT_EQ(asked.kind, testsupport::ScriptedPrompts::Kind::ChooseLine);
    EXPECT_EQ(asked.title, QStringLiteral("Сертификаты"));
    EXPECT_EQ(asked.text, QStringLiteral("Выберите сертификат по умолчанию"));
    // The offered lines are the no-certificate entry followed by the owners in the order
    // listCertificates returns them.
    EXPECT_EQ(asked.lines, QStringList{QStringLiteral("<без сертификата>")} + owners);
    EXPECT_EQ(m_state.certificateSerial, second.serial);
    EXPECT_EQ(m_choice.certificateData(), second.der);
    EXPECT_EQ(m_choice.ownerName(), QStringLiteral("Петрова Анна Сергеевна"));
    // With false, the choice is written to the database and to the settings list at once, not only
    // to the run state.
    EXPECT_EQ(storedSerial(), second.serial);
    EXPECT_EQ(m_settings.value(QStringLiteral("ServiceSertID")), second.serial);

    // A default already set is used without asking.
    const int asks = static_cast<int>(m_prompts.entries().size());
    EXPECT_TRUE(m_choice.chooseCertificate(false));
    EXPECT_EQ(m_prompts.entries().size(), asks);
}

TEST_F(CertificateChoiceTest, NoCertificateChoiceClearsTheDefault)
{
    const MadeCertificate made = makeCertificate(folder(), QStringLiteral("Иванов Иван Иванович"));
    m_state.certificateSerial = made.serial;
    EXPECT_EQ(m_choice.currentOwner(), QStringLiteral("Иванов Иван Иванович"));

    // From the settings dialog: cleared in memory, stored by the dialog itself.
    m_prompts.answerLine(0);
    EXPECT_FALSE(m_choice.chooseCertificate(true));
    EXPECT_TRUE(m_state.certificateSerial.isEmpty());
    EXPECT_TRUE(m_choice.certificateData().isEmpty());
    EXPECT_TRUE(m_choice.currentOwner().isEmpty());
    EXPECT_EQ(storedSerial(), std::nullopt);

    // Before an upload: stored at once, as an empty value.
    m_prompts.answerLine(0);
    EXPECT_FALSE(m_choice.chooseCertificate(false));
    // This time a row exists and holds an empty string, which is why the expectation is QString()
    // and not nullopt.
    EXPECT_EQ(storedSerial(), QString());
}

TEST_F(CertificateChoiceTest, CancelledChoiceChangesNothing)
{
    const MadeCertificate made = makeCertificate(folder(), QStringLiteral("Иванов Иван Иванович"));
    m_state.certificateSerial = made.serial;
    m_prompts.cancelNext();

    // A cancelled prompt returns false and keeps the serial that was already in the run state.
    EXPECT_FALSE(m_choice.chooseCertificate(true));
    EXPECT_EQ(m_state.certificateSerial, made.serial);
}

TEST_F(CertificateChoiceTest, EmptyStoreLeavesNoDefault)
{
    // This serial has no certificate behind it, because nothing is written into the store in this
    // test.
    m_state.certificateSerial = QStringLiteral("01 0203");

    EXPECT_FALSE(m_choice.chooseCertificate(true));

    EXPECT_TRUE(m_state.certificateSerial.isEmpty());
    // Two prompts are expected in this order: the not-found error from listing an empty store,
    // then the message that the personal store has no certificates.
    EXPECT_EQ(m_prompts.texts(), (QStringList{QStringLiteral("Сертификат \"\" не найден"),
                                              QStringLiteral("Нет доступных сертификатов в личном хранилище")}));
}

}  // namespace
