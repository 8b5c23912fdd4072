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

// The select of the table's rows to send for one institution (bound as :LPU_ID), in key order.
// Persons, categories and presences are sent while their state is 0; schemes while their data
// or files (as sent) are not accepted.
QString unsentRowsSql(const RegisterUploadTable& table, bool data = true, bool files = false);

}  // namespace exchange
