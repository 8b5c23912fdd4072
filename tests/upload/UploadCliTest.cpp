#include "core/IniFile.h"
#include "db/Statement.h"
#include "support/CliRun.h"
#include "support/DepartmentService.h"
#include "support/TestDatabase.h"
#include "SignatureTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// parvenox-cli upload-summary as a scheduler runs it: the administrator's password in the
// environment, the summary of the demo's actual federal version already formed, the personal
// store in a folder of the run and no default certificate in the settings.
class UploadCliTest : public ::testing::Test {
protected:
    UploadCliTest()
    {
        core::writeIniValue(settingsFile(), QStringLiteral("DataBasePath"), m_db.path());
        core::writeIniValue(settingsFile(), QStringLiteral("MY"), certificateFolder(), QStringLiteral("Certificates"));
        exec(QStringLiteral("update SPARAMS set FVALUE=:URL where FIDENT='Stavrel-ServiceAdress'"),
             {{QStringLiteral("URL"), m_service.url()}});
        exec(QStringLiteral("insert into REQUEST (ID, NAME, DATE_REQ, DATE_VER, LTYPE, USERID, COMMON, LPU) "
                            "values (7, 'Итоговая', '2027-01-01', '2026-12-01', 1, 'admin', '+', '0101001')"), {});
        exec(QStringLiteral("insert into REQUEST_LS (REQUESTID, REQID, KO, REASON) values (7, 4, 2.5, 1)"), {});
        m_db.database().transaction().commit();
        m_db.database().disconnect();  // the embedded engine lets one process at a time use the file
    }

    QString settingsFile() const { return m_dir.filePath(QStringLiteral("Parvenox.ini")); }
    QString certificateFolder() const { return m_dir.filePath(QStringLiteral("certs")); }

    void exec(const QString& sql, db::Statement::Bindings bindings)
    {
        db::Statement statement(m_db.database(), sql);
        statement.bind(bindings);
        statement.execute();
    }

    // Runs the upload of summary 7 with the extra arguments; its standard error.
    QString runUpload(const QStringList& extra)
    {
        const testsupport::CliRun run = testsupport::runCli(
            settingsFile(), QStringLiteral("admin"), QStringLiteral("admin"),
            QStringList{QStringLiteral("upload-summary"), QStringLiteral("--request"), QStringLiteral("7"),
                        QStringLiteral("--yes-unsent-register")} + extra);
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        return run.errors;
    }

    // The one upload the stand-in received.
    QJsonObject received()
    {
        const QJsonArray uploads = QJsonDocument::fromJson(m_service.operate({QStringLiteral("received")}).toUtf8())
                                       .object()
                                       .value(QStringLiteral("uploads"))
                                       .toArray();
        EXPECT_EQ(uploads.size(), 1);
        return uploads.at(0).toObject();
    }

    bool summarySent()
    {
        db::Database check;
        check.connect(m_db.database().params());
        db::Statement sentAt(check, QStringLiteral("select TS_SEND from REQUEST where ID=7"));
        return sentAt.scalar().isValid();
    }

    testsupport::DepartmentService m_service;
    testsupport::TestDatabase m_db{testsupport::TestDatabase::Kind::Demo};
    QTemporaryDir m_dir;
};

TEST_F(UploadCliTest, UploadSummaryWithoutSignatureMarksTheVersionSent)
{
    const QString errors = runUpload({QStringLiteral("--no-sign")});
    EXPECT_TRUE(errors.contains(QStringLiteral("Выгрузка заявки в Департамент закончена успешно."))) << errors.toStdString();

    const QJsonObject sent = received();
    EXPECT_TRUE(sent.value(QStringLiteral("files")).toArray().isEmpty());
    EXPECT_EQ(sent.value(QStringLiteral("lines")).toArray().at(0).toObject().value(QStringLiteral("ko")).toString(), QStringLiteral("2.5"));
    EXPECT_TRUE(summarySent());
}

// Without a default certificate in the settings the store's only certificate signs, although the
// reference update that comes first reads the settings again.
TEST_F(UploadCliTest, TheStoresOnlyCertificateSignsTheSummary)
{
    const QString owner = QStringLiteral("Главный врач Тестовый");
    signaturetest::makeCertificate(certificateFolder(), owner);

    const QString errors = runUpload({});
    EXPECT_TRUE(errors.contains(QStringLiteral("Выгрузка заявки в Департамент закончена успешно\n(подписано ЭП ") + owner
                                + QStringLiteral(")."))) << errors.toStdString();

    const QJsonArray files = received().value(QStringLiteral("files")).toArray();
    ASSERT_EQ(files.size(), 1);
    const QByteArray signature =
        QByteArray::fromBase64(files.at(0).toObject().value(QStringLiteral("sign_base64")).toString().toLatin1());
    const signaturetest::OpenSslVerdict verdict = signaturetest::verifyWithOpenSsl(signature, "4=2.5", false);
    EXPECT_EQ(verdict.exitCode, 0) << verdict.output.toStdString();
    EXPECT_TRUE(summarySent());
}

}  // namespace
