#pragma once

#include "ExchangeFixture.h"

#include "exchange/RegisterUpload.h"

#include <QByteArray>
#include <QJsonArray>
#include <QStringList>

// The demo institution with its demo register already accepted by the Department, so that a
// test's own rows are all the upload sends; the upload run as the window runs it, against the
// stand-in on loopback.
class RegisterUploadFixture : public ExchangeFixture {
protected:
    RegisterUploadFixture();

    // Persons of the demo institution with keys from `firstIdp` on, plain ones but for the first,
    // whose surname holds "&", "<" and Cyrillic and whose insurance number and birth date are NULL.
    void addPersons(int count, int firstIdp = 900001);
    void addCategory(int idpc, int idp);
    // A scheme of the person whose attached files are `files` (null when empty).
    void addScheme(int idl, int idp, const QByteArray& files);

    exchange::RegisterUploadReport upload(const exchange::RegisterUploadOptions& options,
                                          exchange::RegisterUploadProgress* progress = nullptr);

    // The batches the stand-in received, in order (see its README's `received`).
    QJsonArray batches() const;
    // The entry names of a received batch's archive, and its attach.xml.
    static QStringList archiveEntries(const QJsonObject& batch);
    static QByteArray attachXml(const QJsonObject& batch);

    // How many rows of the table among the test's keys have the state.
    int rowsWithState(const QString& table, const QString& column, int state);
    int uploadJournalLines();

    static constexpr int kFirstIdp = 900001;
};
