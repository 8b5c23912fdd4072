#pragma once

#include "exchange/RegisterPayload.h"

#include <QString>
#include <QVector>

namespace exchange {

struct PayloadField {
    QString name;
    PayloadFormat format;
};

// What the Department receives of one register table: the record element (the table's name),
// the key by which sent rows are marked, and the fields in the order the Department reads them.
struct RegisterUploadTable {
    QString name;
    QString key;
    QVector<PayloadField> fields;
};

const RegisterUploadTable& peopleUploadTable();
const RegisterUploadTable& categoriesUploadTable();
const RegisterUploadTable& presencesUploadTable();
// Schemes: the key and the institution always; the data fields and the attached files (TEXT)
// as the two flags of the run say.
RegisterUploadTable schemesUploadTable(bool data, bool files);

// The select of the table's rows to send for one institution (bound as :LPU_ID), in key order:
// the table's fields, then the row's record version (ROW_VERSION). A row is sent while its state
// is 0 (new or changed): one the Department refused (1) waits until it is changed, in every
// table alike; a scheme's data and its attached files each by their own state.
QString unsentRowsSql(const RegisterUploadTable& table, bool data = true, bool files = false);

// The mark of one sent row (:KEY) with the Department's answer (:STATE). It holds only while the
// row is the version that was sent (:ROW_VERSION, the server's record version, which every
// committed change of the row renews): a row another workstation changed meanwhile is left
// waiting, and goes with its change in the next run. The server's version and not TS, which
// two changes within one millisecond share and which a load may write as it pleases.
QString markSentRowSql(const RegisterUploadTable& table, bool data, bool files);

}  // namespace exchange
