/*
 * Builds the SendReq envelope by hand as indented text and reads the service's answer. The
 * version's parameters come first, then the files block, then the lines block, all wrapped by
 * buildEnvelopeAround. The answer is parsed by ServiceResponse and reduced to nothing or a refusal
 * text.
 */
#include "exchange/SendReqMessage.h"

#include "exchange/RequestVersion.h"
#include "exchange/ServiceResponse.h"
#include "exchange/SoapEnvelope.h"

#include <utility>

namespace exchange {
namespace {

const QString kMethod = QStringLiteral("SendReq");

QString element(const QString& indent, const QString& name, const QString& value)
{
    // Only the value is escaped; the element name is written as given, with the m: prefix.
    return QStringLiteral("%1<m:%2>%3</m:%2>\r\n").arg(indent, name, xmlEscape(value));
}

QString isoDate(const QDate& date)
{
    return date.toString(Qt::ISODate);
}

QString filesXml(const QVector<SendReqFile>& files)
{
    const QString inner = QStringLiteral("\t\t\t\t\t");
    QString xml = QStringLiteral("\t\t\t<m:ReqFiles>\r\n");
    for (const SendReqFile& file : files) {
        xml += QStringLiteral("\t\t\t\t<m:ReqFile>\r\n");
        // Binary content is written as Base64, so an empty archive or signature becomes an empty
        // element rather than being left out.
        xml += element(inner, QStringLiteral("FileBase64"), QString::fromLatin1(file.file.toBase64()));
        xml += element(inner, QStringLiteral("Comment"), file.comment);
        xml += element(inner, QStringLiteral("Sign"), QString::fromLatin1(file.sign.toBase64()));
        xml += QStringLiteral("\t\t\t\t</m:ReqFile>\r\n");
    }
    return xml + QStringLiteral("\t\t\t</m:ReqFiles>\r\n");
}

QString linesXml(const QVector<SendReqLine>& lines, const QDate& dateAdd)
{
    const QString inner = QStringLiteral("\t\t\t\t\t");
    // Both the enclosing list and each line inside it are written as m:Req elements.
    QString xml = QStringLiteral("\t\t\t<m:Req>\r\n");
    for (const SendReqLine& line : lines) {
        xml += QStringLiteral("\t\t\t\t<m:Req>\r\n");
        xml += element(inner, QStringLiteral("ReqID"), QString::number(line.reqId));
        xml += element(inner, QStringLiteral("KO"), line.ko);
        if (line.reason)
            xml += element(inner, QStringLiteral("Reason"), QString::number(*line.reason));
        // Every line carries the same DATE_ADD, the date passed in, which buildSendReqEnvelope
        // sets to the version date.
        xml += element(inner, QStringLiteral("DATE_ADD"), isoDate(dateAdd));
        xml += QStringLiteral("\t\t\t\t</m:Req>\r\n");
    }
    return xml + QStringLiteral("\t\t\t</m:Req>\r\n");
}

}  // namespace

QString buildSendReqEnvelope(const SendReqMessage& message)
{
    const QString indent = QStringLiteral("\t\t\t");
    const RequestVersion version{message.dateReq, message.dateVer, message.ltype, message.lpu};
    QString body;
    for (const auto& [name, value] : version.parameters(message.password))
        body += element(indent, name, value);
    body += filesXml(message.files);
    body += linesXml(message.lines, message.dateVer);
    return buildEnvelopeAround(kMethod, body);
}

std::optional<QString> sendReqRefusal(const QString& response)
{
    // The text is converted to UTF-8 and handed to the byte overload.
    return sendReqRefusal(response.toUtf8());
}

std::optional<QString> sendReqRefusal(QByteArray utf8Response)
{
    const ServiceResponse parsed(std::move(utf8Response));
    const pugi::xml_node body = parsed.responseBody();
    const pugi::xml_node answer = findChildNode(body, QStringLiteral("SendReqResponse"));
    if (!answer)
        raiseStructureError(QStringLiteral("Не найден SendReqResponse"));
    const pugi::xml_node result = findChildNode(answer, QStringLiteral("SendReqResult"));
    if (!result)
        raiseStructureError(QStringLiteral("Не найден SendReqResult"));
    const QString text = nodeText(result);
    // Only the exact text OK counts as acceptance; any other text, an empty one included, is
    // returned as the refusal.
    if (text == QLatin1String("OK"))
        return std::nullopt;
    return text;
}

}  // namespace exchange
