/*
 * Implements the upload fixture. The constructor points the settings at a folder for the personal
 * certificate store, runs a reference update against the test Department service and marks every
 * WREG_LS row as STATUS 2. The helpers write requests, lines and attachments straight into the
 * tables, form a summary through `SummaryRequest` with scripted dialogs, and run `SummaryUpload`
 * much as the window does, with or without signing. Tests then read the results back from the
 * service's "received" report, from REQUEST send stamps and from the JOURNAL.
 */
#include "UploadFixture.h"

#include "core/AppError.h"
#include "core/IniFile.h"
#include "exchange/RefusedLineError.h"
#include "exchange/SummaryUpload.h"
#include "exchange/signature/CertificateChoice.h"
#include "exchange/signature/Certificates.h"
#include "files/zip/ZipWriter.h"
#include "requests/RequestRow.h"
#include "requests/SummaryRequest.h"
#include "support/ScriptedRequestDialogs.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

// An exception here fails every test of the fixture before it starts, which is what happens when
// the reference update fails.
UploadFixture::UploadFixture()
{
    core::writeIniValue(m_paths.settingsFile, QStringLiteral("MY"), certificateFolder(), QStringLiteral("Certificates"));
    // The store folder is created up front, so it exists even in tests that make no certificate.
    QDir().mkpath(certificateFolder());
    if (!update())
        throw std::runtime_error("the reference update did not reach the stand-in");
    // With every WREG_LS row at STATUS 2 there is nothing left in the register to send, so the
    // upload does not ask about it.
    exec(QStringLiteral("update WREG_LS set STATUS=2"));
}

qint64 UploadFixture::insertRequest(const QString& user, const QString& common, const QVector<TestLine>& lines,
                                    const QDate& version)
{
    // The next ID is the largest ID plus 1, or 1 when REQUEST is empty.
    const qint64 id = scalar(QStringLiteral("select coalesce(max(ID), 0) + 1 from REQUEST")).toLongLong();
    exec(QStringLiteral("insert into REQUEST (ID, NAME, DATE_REQ, DATE_VER, LTYPE, USERID, COMMON, LPU) "
                        "values (:ID, :NAME, :DR, :DV, 1, :USERID, :COMMON, :LPU)"),
         {{QStringLiteral("ID"), id}, {QStringLiteral("NAME"), QStringLiteral("Заявка %1").arg(id)},
          {QStringLiteral("DR"), actualPeriod()}, {QStringLiteral("DV"), version}, {QStringLiteral("USERID"), user},
          {QStringLiteral("COMMON"), common}, {QStringLiteral("LPU"), QString::fromLatin1(kLpu)}});
    for (const TestLine& line : lines)
        exec(QStringLiteral("insert into REQUEST_LS (REQUESTID, REQID, KO, REASON) values (:ID, :REQID, :KO, :REASON)"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("REQID"), line.reqId}, {QStringLiteral("KO"), line.ko},
              {QStringLiteral("REASON"), line.reason ? QVariant(*line.reason) : QVariant()}});
    return id;
}

void UploadFixture::insertEarlierApproval(const QVector<TestLine>& lines)
{
    // The approval uses the version one month before the actual one, and DEPCHANGED is stamped
    // right after the insert.
    const qint64 id = insertRequest(QStringLiteral("admin"), QStringLiteral("+"), lines, actualVersion().addMonths(-1));
    exec(QStringLiteral("update REQUEST set DEPCHANGED=current_timestamp where ID=:ID"), {{QStringLiteral("ID"), id}});
}

qint64 UploadFixture::formSummary()
{
    // Both requests have a line for medicine 1, with quantities 10 and 5, so the summary has to
    // combine them.
    insertRequest(QStringLiteral("vrach"), QStringLiteral("-"), {{1, QStringLiteral("10"), 1}, {4, QStringLiteral("2.5"), 2}});
    insertRequest(QStringLiteral("zavotd"), QStringLiteral("-"), {{1, QStringLiteral("5"), 1}, {6, QStringLiteral("3"), 4}});
    ScriptedRequestDialogs dialogs;
    dialogs.answerSource(1);
    // The dates the new summary is confirmed with are the actual period and version.
    dialogs.confirmRequest([](requests::NewRequestValues& values) {
        values.dateReq = actualPeriod().toString(Qt::ISODate);
        values.dateVer = actualVersion().toString(Qt::ISODate);
    });
    requests::SummaryRequest summary({database(), module().state(), module().settings(), m_prompts}, dialogs,
                                     [](bool) { return true; });
    requests::RequestRow selected;
    selected.dateReq = actualPeriod();
    selected.dateVer = actualVersion();
    const std::optional<qint64> id = summary.formSummary(selected);
    if (!id)
        throw std::runtime_error("the summary was not formed");
    // Prompts from forming the summary are cleared, so tests see only the upload's prompts.
    m_prompts.clear();
    return *id;
}

QByteArray UploadFixture::attach(const QMap<QString, QByteArray>& files, const QVariant& comment)
{
    // Each comment gets its own folder, with semicolons removed: ";4;" gives "attach4", and a null
    // comment gives "attach".
    const QString folder = m_dir.filePath(QStringLiteral("attach%1").arg(comment.toString().remove(u';')));
    QDir().mkpath(folder);
    const QString archive = folder + QStringLiteral("/attach.zip");
    files::ZipWriter zip;
    zip.setCompression(0, 9);
    zip.create(archive, folder);
    // Each file is written into the folder next to the archive and then added to the zip by its
    // full path.
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QFile file(folder + u'/' + it.key());
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write an attached file");
        file.write(it.value());
        file.close();
        zip.addFile(file.fileName());
    }
    zip.close();
    QFile written(archive);
    written.open(QIODevice::ReadOnly);
    const QByteArray bytes = written.readAll();
    // The ID is computed inside the insert as the largest REQFILES ID plus 1.
    exec(QStringLiteral("insert into REQFILES (ID, DATE_REQ, DATE_VER, LTYPE, LPU_ID, FTYPE, REJECT, TEXT, COMMENT) "
                        "values ((select coalesce(max(ID), 0) + 1 from REQFILES), :DR, :DV, 1, :LPU, 0, '-', :TEXT, :COMMENT)"),
         {{QStringLiteral("DR"), actualPeriod()}, {QStringLiteral("DV"), actualVersion()},
          {QStringLiteral("LPU"), QString::fromLatin1(kLpu)}, {QStringLiteral("TEXT"), bytes},
          {QStringLiteral("COMMENT"), comment}});
    return bytes;
}

bool UploadFixture::upload(qint64 requestId, bool signing)
{
    exchange::signature::Certificates certificates(m_prompts, certificateFolder());
    exchange::signature::CertificateChoice choice(certificates, m_prompts, module().state(), database(),
                                                  module().settings());
    // When `signing` is false, `withSigning` stays empty and the upload goes out unsigned.
    std::optional<exchange::UploadSigning> withSigning;
    if (signing)
        withSigning.emplace(exchange::UploadSigning{choice, certificates});
    exchange::SummaryUpload upload({database(), module().state(), module().settings(), m_prompts},
                                   exchange().transport(), [this](bool atStartup) { return update(atStartup); },
                                   withSigning, [this](qint64 id) { m_shown << id; });
    return upload.upload(requestId);
}

std::pair<QString, qint64> UploadFixture::refusal(qint64 requestId)
{
    try {
        upload(requestId, false);
    } catch (const exchange::RefusedLineError& error) {
        return {error.message(), error.reqId()};
    } catch (const core::AppError& error) {
        return {error.message(), 0};
    }
    return {QStringLiteral("(no refusal)"), 0};
}

QJsonArray UploadFixture::uploads() const
{
    // The service answers the "received" operation with JSON, and its "uploads" array lists each
    // upload it got, in order.
    const QString output = m_service.operate({QStringLiteral("received")});
    return QJsonDocument::fromJson(output.toUtf8()).object().value(QStringLiteral("uploads")).toArray();
}

int UploadFixture::sentRequests()
{
    // Only requests of the actual period and version that have a TS_SEND stamp are counted.
    return scalar(QStringLiteral("select count(*) from REQUEST where TS_SEND is not null and DATE_REQ=:DR and DATE_VER=:DV"),
                  {{QStringLiteral("DR"), actualPeriod()}, {QStringLiteral("DV"), actualVersion()}})
        .toInt();
}

QString UploadFixture::journalText(qint64 requestId)
{
    // JOURNAL stores the object ID as text, so the request ID is bound as a string.
    return scalar(QStringLiteral("select DESCR from JOURNAL where OPER='U' and OBJ='REQUEST' and OBJID=:ID"),
                  {{QStringLiteral("ID"), QString::number(requestId)}})
        .toString();
}
