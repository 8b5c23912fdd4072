#pragma once

#include "ExchangeFixture.h"

#include <QJsonObject>
#include <QMap>
#include <QVariant>

#include <optional>

// A medicine line as the tests write it: quantity as text ("2.5", "-3"), reason or none.
struct TestLine {
    int reqId = 0;
    QString ko;
    std::optional<int> reason;
};

// The demo institution after a reference update, with its register already sent (so that the
// upload does not ask about it), the personal certificate store in a folder of its own, and
// the upload run as the window runs it.
class UploadFixture : public ExchangeFixture {
protected:
    UploadFixture();

    QString certificateFolder() const { return m_dir.filePath(QStringLiteral("certs/MY")); }

    // A request of the actual federal version by `user` with the lines (COMMON "-" or "+").
    qint64 insertRequest(const QString& user, const QString& common, const QVector<TestLine>& lines,
                         const QDate& version = actualVersion());
    // An approved copy of an earlier version of the actual period, as the state exchange stores it.
    void insertEarlierApproval(const QVector<TestLine>& lines);
    // The summary of the doctor's and the head's requests, formed by the summary command.
    qint64 formSummary();
    // Attaches the files (name, content) as one zip archive to the actual federal version;
    // `comment` is null for the request itself. Returns the archive's bytes.
    QByteArray attach(const QMap<QString, QByteArray>& files, const QVariant& comment);

    // Runs the upload of the request; `signing` gives the window's certificate choice.
    bool upload(qint64 requestId, bool signing);
    // The upload that must be refused: the message, and the medicine of a refused line (0 for
    // any other refusal).
    std::pair<QString, qint64> refusal(qint64 requestId);

    // The uploads the stand-in received, in order.
    QJsonArray uploads() const;
    // The requests of the actual federal version marked sent.
    int sentRequests();
    QString journalText(qint64 requestId);

    QVector<qint64> m_shown;  // the summaries the list was reopened on
};
