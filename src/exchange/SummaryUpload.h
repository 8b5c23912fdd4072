#pragma once

#include "exchange/RequestVersion.h"
#include "exchange/SendReqMessage.h"
#include "exchange/UploadLine.h"
#include "requests/ReferenceUpdate.h"
#include "requests/RequestContext.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>

namespace exchange {

class HttpTransport;

namespace signature {
class CertificateChoice;
class Certificates;
}  // namespace signature

// The questions of the upload, for the headless command that answers them by its flags.
inline const QString kUploadEmptySummaryQuestion = QStringLiteral(
    "Для этой заявки не введено ни одного лекарственного средства.\r\nОтправить в Департамент пустую заявку?");
inline const QString kUploadUnsentRegisterQuestion = QStringLiteral(
    "Есть неотправленные схемы лечения по этому источнику финансирования.\r\n"
    "Рекомендуется отправить предварительно данные по регистру льготников.\r\n"
    "Продолжить отправку заявки в Департамент?");
inline const QString kUploadNoCertificateQuestion = QStringLiteral(
    "Отстутсвует сертификат для подписи.\r\nОтправить заявку без электронно-цифровой подписи?");

// The workstation's default certificate and the store that holds its key. Both live for the
// whole run (the choice is remembered, the store keeps the passwords the user gave).
struct UploadSigning {
    signature::CertificateChoice& choice;
    signature::Certificates& certificates;
};

// "Выгрузить заявку в Департамент": checks the institution's summary request, sends it with its
// lines, attachments and the signature of its quantities through SendReq, and marks every
// request of its version sent. GUI thread only.
class SummaryUpload {
public:
    // `transport` is the one the reference update prepares. Without `signing` no certificate is
    // chosen: the user is asked whether to send unsigned. `showSummary` reopens the request list
    // on the summary after a successful upload, before the final message.
    SummaryUpload(requests::RequestContext context, HttpTransport& transport, requests::ReferenceUpdate referenceUpdate,
                  std::optional<UploadSigning> signing, std::function<void(qint64 requestId)> showSummary = {});

    // True when the summary was sent. A refusal is a core::AppError with the message to show
    // (a refused line a RefusedLineError naming the medicine); the user's "No" returns false
    // quietly. A failure while sending leaves nothing marked sent.
    bool upload(qint64 requestId);

private:
    struct Summary {
        qint64 id = 0;
        bool isSummary = false;
        bool approved = false;
        bool accepted = false;
        QDate dateReq;
        QDate dateVer;
        QString ltype;
        QString lpu;

        RequestVersion version() const { return {dateReq, dateVer, ltype, lpu}; }
    };
    struct Sent {
        bool isSigned = false;
        QString signedBy;  // the certificate's display name
    };

    Summary readSummary(qint64 requestId);
    static void refuseDecided(const Summary& summary);
    void checkPeriods(const Summary& summary) const;
    bool confirmUnsentRegister(const Summary& summary);
    std::optional<Sent> send(const Summary& summary);
    QVector<UploadLine> readLines(const Summary& summary);
    bool addLines(const Summary& summary, SendReqMessage& message, SignedQuantities& signedText);
    std::optional<SendReqLine> firstAllowedMedicine(const Summary& summary);
    bool sign(const QString& text, std::optional<QByteArray>& signature, Sent& sent);
    bool chooseCertificate();
    QVector<SendReqFile> attachments(const Summary& summary);
    void post(const SendReqMessage& message);
    void markSent(const Summary& summary, const Sent& sent);

    requests::RequestContext m_context;
    HttpTransport& m_transport;
    requests::ReferenceUpdate m_referenceUpdate;
    std::optional<UploadSigning> m_signing;
    std::function<void(qint64)> m_showSummary;
};

}  // namespace exchange
