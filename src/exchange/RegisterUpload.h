#pragma once

#include "exchange/RegisterPayload.h"
#include "exchange/RegisterUploadChoice.h"
#include "requests/RequestContext.h"

#include <QString>
#include <QVariant>
#include <QVector>

namespace db {
class Statement;
}

namespace exchange {

class HttpTransport;
struct RegisterUploadTable;

// What a register upload tells the window that runs it.
class RegisterUploadProgress {
public:
    virtual ~RegisterUploadProgress() = default;
    // The run's current step: "Обработка записи N, Часть P" while a batch is written,
    // "Отправка данных, Часть P" while it is sent.
    virtual void status(const QString& text) = 0;
    // Asked after every answered batch: true ends the run before the next one. The rows of the
    // batches already answered keep their marks.
    virtual bool cancelRequested() { return false; }
};

// One batch of a run and what the Department answered.
struct RegisterUploadPart {
    int number = 0;
    QString table;
    int records = 0;
    bool accepted = false;
    QString outcome;  // "Записи выгружены в Департамент" or the reason the part failed
};

struct RegisterUploadReport {
    QVector<RegisterUploadPart> parts;
    bool cancelled = false;

    // Every part with its outcome, one to a line, as the final box shows it.
    QString text() const;
};

// "Выгрузить регистр в Департамент": the institution's new and changed register rows (persons,
// then categories, presences and schemes with their attached files) are sent in batches, one
// SendWREG call per batch, and each sent row is marked 2 (accepted) or 1 (refused) by the
// answer. A batch's document and archive live in a private temporary folder only for its call.
// A refused batch or a malformed answer does not stop the run; a transport failure or a SOAP
// fault does, leaving the batches already answered marked. GUI thread only.
class RegisterUpload {
public:
    RegisterUpload(requests::RequestContext context, HttpTransport& transport);

    // Refuses a run without the service password; then counts what is waiting.
    RegisterUploadCounts prepare();

    RegisterUploadReport run(const RegisterUploadOptions& options, RegisterUploadProgress* progress = nullptr);

private:
    // How the rows of the table being sent are marked.
    struct Marking {
        bool data = true;
        bool files = false;
    };

    void sendTable(const RegisterUploadTable& table, const Marking& marking);
    void appendRecord(const RegisterUploadTable& table, const QVector<QVariant>& row);
    void sendBatch(const RegisterUploadTable& table, db::Statement& mark);
    QByteArray zipped(const QByteArray& document);
    void markRows(db::Statement& mark, int state);
    void showStatus(const QString& text);

    requests::RequestContext m_context;
    HttpTransport& m_transport;
    QString m_institution;
    QString m_password;
    QString m_folder;
    int m_batchSize = RegisterUploadOptions::kDefaultBatch;
    RegisterUploadProgress* m_progress = nullptr;
    RegisterPayload m_payload;
    QVector<QVariant> m_keys;
    RegisterUploadReport m_report;
};

}  // namespace exchange
