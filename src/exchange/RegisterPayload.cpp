/*
 * Builds the SOAP upload document of one register batch in a UTF-8 byte buffer and turns column
 * values into document text. The constructor and take() both call start(), so the payload always
 * holds an open envelope. Records are written by beginRecord, then addField for each field, then
 * endRecord; take() closes the envelope and hands the bytes over.
 */
#include "exchange/RegisterPayload.h"

#include "db/Numeric.h"
#include "exchange/SoapEnvelope.h"
#include "exchange/XmlCharacters.h"

#include <QDate>
#include <QDateTime>

namespace exchange {
namespace {

// The marker written for NULL by the formats that must tell NULL apart from an empty text.
const QString kNull = QStringLiteral("=null=");

// "12.50" -> "12.5", "3.00" -> "3": the shortest form of the number, as the Department reads it.
QString decimalText(const QVariant& value)
{
    QString text = value.userType() == qMetaTypeId<db::Numeric>() ? value.value<db::Numeric>().toString()
                                                                  : value.toString();
    // The comma is turned into a dot before trimming, so "12,50" also gives "12.5".
    text.replace(u',', u'.');
    // Zeros are trimmed only when there is a dot, so "100" stays "100".
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    return text;
}

QString plainText(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    default:
        // Numerics go through decimalText even in the text formats.
        if (value.userType() == qMetaTypeId<db::Numeric>())
            return decimalText(value);
        return value.toString();
    }
}

}  // namespace

QString payloadText(const QVariant& value, PayloadFormat format, const QString& institution)
{
    // Institution is checked before the null test, so the value is never looked at.
    if (format == PayloadFormat::Institution)
        return xmlEscape(institution);
    // An invalid QVariant counts as NULL as well as a null one.
    const bool isNull = !value.isValid() || value.isNull();
    switch (format) {
    case PayloadFormat::Text:
        return isNull ? QString() : xmlEscape(plainText(value));
    case PayloadFormat::NullableText:
        return isNull ? kNull : xmlEscape(plainText(value));
    case PayloadFormat::Decimal:
        return isNull ? kNull : decimalText(value);
    case PayloadFormat::AsIs:
        return isNull ? QString() : plainText(value);
    case PayloadFormat::Base64:
        return isNull ? kNull : QString::fromLatin1(value.toByteArray().toBase64());
    case PayloadFormat::Institution:
        break;
    }
    return {};
}

RegisterPayload::RegisterPayload()
{
    start();
}

void RegisterPayload::start()
{
    m_text.clear();
    m_records = 0;
    m_text += "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    m_text += "\r\n<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">";
    m_text += "\r\n\t<soap:Body>";
}

void RegisterPayload::beginRecord(const QString& table)
{
    m_table = table;
    // The table name is kept so endRecord closes the same element; records must not nest, because
    // a second beginRecord replaces the name.
    m_text += "\r\n\t\t<" + table.toUtf8() + '>';
}

void RegisterPayload::addField(const QString& name, const QString& text)
{
    const QByteArray tag = name.toUtf8();
    m_text += "\r\n\t\t\t<" + tag + '>';
    // Whatever the register holds, the document stays one that every XML reader takes.
    m_text += xmlAllowedText(text).toUtf8();
    m_text += "</" + tag + '>';
}

void RegisterPayload::endRecord()
{
    m_text += "\r\n\t\t</" + m_table.toUtf8() + '>';
    // Only endRecord counts a record, so isEmpty() stays true until the first record is closed.
    ++m_records;
}

QByteArray RegisterPayload::take()
{
    m_text += "\r\n\t</soap:Body>";
    m_text += "\r\n</soap:Envelope>";
    // Moving the buffer out leaves m_text for start() to rebuild, and start() also resets the
    // record count.
    QByteArray document = std::move(m_text);
    start();
    return document;
}

}  // namespace exchange
