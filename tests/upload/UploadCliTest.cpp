#include "core/IniFile.h"
#include "db/Statement.h"
#include "support/DepartmentService.h"
#include "support/TestDatabase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// parvenox-cli upload-summary as a scheduler runs it: the administrator's password in the
// environment, the summary of the demo's actual federal version already formed.
TEST(UploadCliTest, UploadSummaryWithoutSignatureMarksTheVersionSent)
{
    testsupport::DepartmentService service;
    testsupport::TestDatabase db(testsupport::TestDatabase::Kind::Demo);
    QTemporaryDir dir;
    const QString settingsFile = dir.filePath(QStringLiteral("Parvenox.ini"));
    core::writeIniValue(settingsFile, QStringLiteral("DataBasePath"), db.path());
    core::writeIniValue(settingsFile, QStringLiteral("MY"), dir.filePath(QStringLiteral("certs")), QStringLiteral("Certificates"));
    const auto exec = [&db](const QString& sql, db::Statement::Bindings bindings) {
        db::Statement statement(db.database(), sql);
        statement.bind(bindings);
        statement.execute();
    };
    exec(QStringLiteral("update SPARAMS set FVALUE=:URL where FIDENT='Stavrel-ServiceAdress'"), {{QStringLiteral("URL"), service.url()}});
    exec(QStringLiteral("insert into REQUEST (ID, NAME, DATE_REQ, DATE_VER, LTYPE, USERID, COMMON, LPU) "
                        "values (7, 'Итоговая', '2027-01-01', '2026-12-01', 1, 'admin', '+', '0101001')"), {});
    exec(QStringLiteral("insert into REQUEST_LS (REQUESTID, REQID, KO, REASON) values (7, 4, 2.5, 1)"), {});
    db.database().transaction().commit();
    db.database().disconnect();  // the embedded engine lets one process at a time use the file

    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PARVENOX_PASSWORD"), QStringLiteral("admin"));
    cli.setProcessEnvironment(environment);
    cli.start(QStringLiteral(PARVENOX_CLI_EXE),
              {QStringLiteral("--ini"), settingsFile, QStringLiteral("--user"), QStringLiteral("admin"),
               QStringLiteral("upload-summary"), QStringLiteral("--request"), QStringLiteral("7"), QStringLiteral("--no-sign"),
               QStringLiteral("--yes-unsent-register")});
    ASSERT_TRUE(cli.waitForFinished(120000));
    const QString errors = QString::fromUtf8(cli.readAllStandardError());
    EXPECT_EQ(cli.exitCode(), 0) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral("Выгрузка заявки в Департамент закончена успешно."))) << errors.toStdString();

    const QJsonArray uploads =
        QJsonDocument::fromJson(service.operate({QStringLiteral("received")}).toUtf8()).object().value(QStringLiteral("uploads")).toArray();
    ASSERT_EQ(uploads.size(), 1);
    const QJsonObject sent = uploads.at(0).toObject();
    EXPECT_TRUE(sent.value(QStringLiteral("files")).toArray().isEmpty());
    EXPECT_EQ(sent.value(QStringLiteral("lines")).toArray().at(0).toObject().value(QStringLiteral("ko")).toString(), QStringLiteral("2.5"));

    db::Database check;
    check.connect(db.database().params());
    db::Statement sentAt(check, QStringLiteral("select TS_SEND from REQUEST where ID=7"));
    EXPECT_TRUE(sentAt.scalar().isValid());
}

}  // namespace
