/*
 * Drives uploads end to end against the fake Department service and then reads the Department's
 * decisions back. It covers a signed summary with lines, attachments and signature, an empty
 * summary sent unsigned, and an expired certificate. It also covers acceptance with visas and
 * approved quantities, and a rejection recorded in the history. DecidedUploadTest first uploads an
 * unsigned summary, then has the service decide with `decide(...)`, and `update()` pulls those
 * decisions into the database before the checks.
 */
#include "UploadFixture.h"
#include "support/Refusal.h"

#include "SignatureTestSupport.h"
#include "core/AppError.h"
#include "core/grid/CellStyle.h"
#include "db/Dataset.h"
#include "requests/RequestHistory.h"
#include "requests/RequestListColumns.h"
#include "requests/RequestRow.h"
#include "requests/VisaColumns.h"
#include "text/Codepage.h"

namespace {

class UploadTest : public UploadFixture {
protected:
    // Runs an upload that asks for a signature and returns the message the upload was refused
    // with, as collected by testsupport::refusalOf.
    QString refusalSigned(qint64 summary)
    {
        return testsupport::refusalOf([&] { upload(summary, true); });
    }
};

const QString kOwner = QStringLiteral("Иванов Иван Иванович");
const QString kSuccess = QStringLiteral("Выгрузка заявки в Департамент закончена успешно");

// An index past the end gives an empty object, so a missing line fails the field comparisons
// rather than crashing.
QJsonObject line(const QJsonArray& lines, int index)
{
    return lines.at(index).toObject();
}

// A missing field decodes to an empty array; the signature entry relies on this to show it carries
// no file.
QByteArray decoded(const QJsonObject& file, const QString& field)
{
    return QByteArray::fromBase64(file.value(field).toString().toLatin1());
}

class DecidedUploadTest : public UploadFixture {
protected:
    // The summary of the two requests, uploaded without a signature.
    qint64 uploadedSummary()
    {
        const qint64 summary = formSummary();
        m_prompts.answer(core::PromptButton::Ok);  // no certificate: send without one
        // Throwing fails the test at this step, so the decision tests never run against a summary
        // that never reached the service.
        if (!upload(summary, false))
            throw std::runtime_error("the summary was not uploaded");
        return summary;
    }

    requests::RequestRow row(qint64 id)
    {
        // Rereads the request from the database and builds the row from row 0 of the result.
        return requests::RequestRow::from(rows(QStringLiteral("select * from REQUEST where ID=:ID"), {{QStringLiteral("ID"), id}}), 0);
    }
};

TEST_F(UploadTest, TheSignedSummaryReachesTheDepartmentWithLinesAttachmentsAndSignature)
{
    // The store then holds exactly one certificate, which `answerLine(1)` picks from the list
    // prompt.
    signaturetest::makeCertificate(certificateFolder(), kOwner, signaturetest::KeyAlgorithm::Gost2012_256);
    const qint64 summary = formSummary();
    // Null binds the attachment to the whole summary; ";4;" binds it to medicine 4 and is sent
    // back as that file's comment.
    const QByteArray own = attach({{QStringLiteral("письмо.txt"), "letter"}, {QStringLiteral("расчёт.txt"), "calc"}}, QVariant());
    const QByteArray medicine = attach({{QStringLiteral("справка.txt"), "note on 4"}}, QStringLiteral(";4;"));
    // A REQFILES row with DEL set to '+'; the upload must leave it out, since `files` may hold
    // only the two attachments and the signature.
    exec(QStringLiteral("insert into REQFILES (ID, DATE_REQ, DATE_VER, LTYPE, LPU_ID, FTYPE, REJECT, DEL, TEXT) "
                        "values (100, :DR, :DV, 1, :LPU, 0, '-', '+', :TEXT)"),
         {{QStringLiteral("DR"), actualPeriod()}, {QStringLiteral("DV"), actualVersion()},
          {QStringLiteral("LPU"), QString::fromLatin1(kLpu)}, {QStringLiteral("TEXT"), QByteArray("emptied")}});
    m_prompts.answerLine(1);  // the only certificate of the store

    ASSERT_TRUE(upload(summary, true));

    const QJsonArray received = uploads();
    ASSERT_EQ(received.size(), 1);
    const QJsonObject sent = received.at(0).toObject();
    EXPECT_EQ(sent.value(QStringLiteral("result")).toString(), QStringLiteral("OK"));
    EXPECT_EQ(sent.value(QStringLiteral("lpu_id")).toString(), QString::fromLatin1(kLpu));
    EXPECT_EQ(sent.value(QStringLiteral("password")).toString(), QStringLiteral("demo-pass"));
    const QJsonArray lines = sent.value(QStringLiteral("lines")).toArray();
    // Quantities 15, 2.5 and 3 are sent as text, with the decimal point kept only where it is
    // needed.
    ASSERT_EQ(lines.size(), 3);
    const struct {
        const char* reqid;
        const char* ko;
        const char* reason;
    } expected[] = {{"1", "15", "1"}, {"4", "2.5", "2"}, {"6", "3", "4"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(line(lines, i).value(QStringLiteral("reqid")).toString(), QLatin1String(expected[i].reqid));
        EXPECT_EQ(line(lines, i).value(QStringLiteral("ko")).toString(), QLatin1String(expected[i].ko));
        EXPECT_EQ(line(lines, i).value(QStringLiteral("reason")).toString(), QLatin1String(expected[i].reason));
        EXPECT_EQ(line(lines, i).value(QStringLiteral("date_add")).toString(), QStringLiteral("2026-12-01"));
    }

    const QJsonArray files = sent.value(QStringLiteral("files")).toArray();
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(decoded(files.at(0).toObject(), QStringLiteral("file_base64")), own);
    EXPECT_EQ(files.at(0).toObject().value(QStringLiteral("comment")).toString(), QString());
    EXPECT_EQ(decoded(files.at(1).toObject(), QStringLiteral("file_base64")), medicine);
    EXPECT_EQ(files.at(1).toObject().value(QStringLiteral("comment")).toString(), QStringLiteral(";4;"));
    const QJsonObject signature = files.at(2).toObject();
    EXPECT_TRUE(decoded(signature, QStringLiteral("file_base64")).isEmpty());
    const signaturetest::OpenSslVerdict verdict =
        signaturetest::verifyWithOpenSsl(decoded(signature, QStringLiteral("sign_base64")), "1=15#13#104=2.5#13#106=3", true);
    EXPECT_EQ(verdict.exitCode, 0) << verdict.output.toStdString();

    EXPECT_EQ(sentRequests(), 3);  // the summary and both department requests
    EXPECT_EQ(journalText(summary), QStringLiteral("Итоговая заявка выгружена в Департамент с ЭП ") + kOwner);
    EXPECT_EQ(m_prompts.last().text, kSuccess + QStringLiteral("\r\n(подписано ЭП ") + kOwner + QStringLiteral(")."));
    // After the upload, the summary is the one request passed to be shown.
    EXPECT_EQ(m_shown, QVector<qint64>{summary});
}

TEST_F(UploadTest, AnEmptySummarySentWithoutCertificateIsOneZeroLineWithoutSignature)
{
    const qint64 summary = insertRequest(QStringLiteral("admin"), QStringLiteral("+"), {});
    // Answers queue in order: Yes to sending an empty summary, then Ok to going on without a
    // signature.
    m_prompts.answer(core::PromptButton::Yes);  // send it empty
    m_prompts.answer(core::PromptButton::Ok);   // without a signature

    // A signature is asked for, but the empty store only produces the no-certificates message, and
    // the upload goes on unsigned.
    ASSERT_TRUE(upload(summary, true));  // the store is empty: nothing to choose

    const QStringList texts = m_prompts.texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Нет доступных сертификатов в личном хранилище")));
    const QJsonObject sent = uploads().at(0).toObject();
    const QJsonArray lines = sent.value(QStringLiteral("lines")).toArray();
    ASSERT_EQ(lines.size(), 1);
    // An empty summary still sends one line: medicine 1 with quantity 0 and a null reason.
    EXPECT_EQ(line(lines, 0).value(QStringLiteral("reqid")).toString(), QStringLiteral("1"));
    EXPECT_EQ(line(lines, 0).value(QStringLiteral("ko")).toString(), QStringLiteral("0"));
    EXPECT_TRUE(line(lines, 0).value(QStringLiteral("reason")).isNull());
    // Unsigned means no signature entry at all, not an entry with an empty signature.
    EXPECT_TRUE(sent.value(QStringLiteral("files")).toArray().isEmpty());
    EXPECT_EQ(journalText(summary), QStringLiteral("Итоговая заявка выгружена в Департамент"));
    // Without a signer, the success text ends with a plain full stop instead of the signer clause.
    EXPECT_EQ(m_prompts.last().text, kSuccess + u'.');
}

TEST_F(UploadTest, ACertificateThatCannotSignStopsTheUploadAndIsForgotten)
{
    // Valid from ten days ago until yesterday, so the certificate has already expired when the
    // upload tries to sign.
    signaturetest::makeCertificate(certificateFolder(), kOwner, signaturetest::KeyAlgorithm::Rsa,
                                   QDate::currentDate().addDays(-10), QDate::currentDate().addDays(-1));
    const qint64 summary = insertRequest(QStringLiteral("admin"), QStringLiteral("+"), {{1, QStringLiteral("5"), 1}});
    m_prompts.answerLine(1);

    const QString message = refusalSigned(summary);
    EXPECT_TRUE(message.endsWith(QStringLiteral(") уже истек!"))) << message.toStdString();
    EXPECT_TRUE(uploads().isEmpty());
    EXPECT_EQ(sentRequests(), 0);
    // The stored serial is cleared so that the next upload does not pick the unusable certificate
    // again.
    EXPECT_TRUE(module().state().certificateSerial.isEmpty());
}

TEST_F(DecidedUploadTest, AnApprovedSummaryShowsGreenWithVisasAndTheApprovedQuantities)
{
    const qint64 summary = uploadedSummary();
    decide(QStringLiteral("accept"), {});
    decide(QStringLiteral("visa"), {QStringLiteral("--kind"), QStringLiteral("2"), QStringLiteral("--text"), QStringLiteral("согласована")});
    decide(QStringLiteral("visa"), {QStringLiteral("--kind"), QStringLiteral("3"), QStringLiteral("--text"), QStringLiteral("рассматривается")});
    decide(QStringLiteral("approve"), {QStringLiteral("--ko"), QStringLiteral("1=12")});
    ASSERT_TRUE(update());

    EXPECT_EQ(requests::requestRowStyle(row(summary)).foreground, core::grid::colors::green);
    const requests::VisaIndex visas(module().visaTexts());
    EXPECT_EQ(visas.text(actualPeriod(), actualVersion(), QStringLiteral("1"), QString::fromLatin1(kLpu), 2), QStringLiteral("согласована"));
    EXPECT_EQ(visas.text(actualPeriod(), actualVersion(), QStringLiteral("1"), QString::fromLatin1(kLpu), 3), QStringLiteral("рассматривается"));
    // Approval leaves one copy of the request that holds the approved quantities.
    const QVector<qint64> copies = approvedCopies();
    ASSERT_EQ(copies.size(), 1);
    const db::Dataset approved = rows(QStringLiteral("select REQID, KO from REQUEST_LS where REQUESTID=:ID order by REQID"),
                                      {{QStringLiteral("ID"), copies[0]}});
    QStringList quantities;
    for (int r = 0; r < approved.rowCount(); ++r)
        quantities << approved.value(r, 0).toString() + u'=' + approved.value(r, 1).toString();
    // The copy holds 12 for medicine 1 and the sent 2.5 and 3 for the others, read back with two
    // decimals.
    EXPECT_EQ(quantities, QStringList({QStringLiteral("1=12.00"), QStringLiteral("4=2.50"), QStringLiteral("6=3.00")}));

    // Accepted and approved: the summary cannot be sent again.
    EXPECT_EQ(refusal(summary).first, QStringLiteral("Эту заявку отправить нельзя, так как она уже была утверждена Департаментом!"));
}

TEST_F(DecidedUploadTest, ARejectedSummaryShowsRedWithTheReasonInItsHistory)
{
    const qint64 summary = uploadedSummary();
    // The Department's times have whole seconds: its decision comes a minute after the sending.
    const QString later = QDateTime::currentDateTime().addSecs(60).toString(QStringLiteral("yyyy-MM-ddThh:mm:ss"));
    decide(QStringLiteral("reject"), {QStringLiteral("--text"), QStringLiteral("Нет обоснования по строке 6"), QStringLiteral("--at"), later});
    ASSERT_TRUE(update());

    EXPECT_EQ(requests::requestRowStyle(row(summary)).foreground, core::grid::colors::red);
    // Only history rows with a TEXT value carry a decision text; the stored bytes go through
    // text::decode.
    const db::Dataset history = requests::RequestHistory(database(), summary).open();
    QStringList reasons;
    for (int r = 0; r < history.rowCount(); ++r) {
        const QVariant text = history.value(r, QStringLiteral("TEXT"));
        if (text.isValid())
            reasons << text::decode(text.toByteArray());
    }
    EXPECT_EQ(reasons, QStringList{QStringLiteral("Нет обоснования по строке 6")});
}

}  // namespace
