#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace exchange {

// How one field of a register record is written into the upload document.
enum class PayloadFormat {
    Text,         // escaped; an empty element when the column is NULL
    NullableText, // escaped; "=null=" when the column is NULL
    Decimal,      // a number with "." before its decimals; "=null=" when NULL
    AsIs,         // the value as it is, not escaped; empty when NULL
    Base64,       // binary content in Base64; "=null=" when NULL
    Institution,  // always the uploading institution, whatever the row holds
};

// The text of a value as the document carries it: dates in the one fixed form dd.MM.yyyy,
// whatever the workstation's locale, so the Department reads every batch the same way.
QString payloadText(const QVariant& value, PayloadFormat format, const QString& institution);

// The document of one batch ("attach.xml"): an XML declaration saying UTF-8 and a SOAP 1.1
// envelope whose body holds one element per record, named after its table, with one child per
// field. Lines end with CR LF and are indented with tabs, as the Department expects. A character
// XML 1.0 forbids never reaches the document (see xmlAllowedText).
class RegisterPayload {
public:
    RegisterPayload();

    void beginRecord(const QString& table);
    void addField(const QString& name, const QString& text);
    void endRecord();

    int recordCount() const { return m_records; }
    bool isEmpty() const { return m_records == 0; }

    // The closed document in UTF-8; the payload starts afresh for the next batch.
    QByteArray take();

private:
    void start();

    QByteArray m_text;
    QString m_table;
    int m_records = 0;
};

}  // namespace exchange
