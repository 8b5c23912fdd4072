#include "exchange/SoapEnvelope.h"

namespace exchange {

QString xmlEscape(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            result += QStringLiteral("&amp;");
            break;
        case u'<':
            result += QStringLiteral("&lt;");
            break;
        case u'>':
            result += QStringLiteral("&gt;");
            break;
        case u'"':
            result += QStringLiteral("&quot;");
            break;
        default:
            result += c;
        }
    }
    return result;
}

QString soapAction(const QString& method, const QString& serviceNamespace)
{
    return serviceNamespace + u'/' + method;
}

QString buildEnvelope(const QString& method, const SoapParameters& parameters, const QString& serviceNamespace)
{
    QString lines;
    for (const auto& [name, value] : parameters)
        lines += QStringLiteral("\t\t\t<m:%1>%2</m:%1>\r\n").arg(name, xmlEscape(value));
    return buildEnvelopeAround(method, lines, serviceNamespace);
}

QString buildEnvelopeAround(const QString& method, const QString& bodyLines, const QString& serviceNamespace)
{
    static const QString crlf = QStringLiteral("\r\n");
    QString envelope = QStringLiteral(
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">") + crlf;
    envelope += QStringLiteral("\t<SOAP-ENV:Body>") + crlf;
    const QString opening = QStringLiteral("\t\t<m:%1 xmlns:m=\"%2\"").arg(method, serviceNamespace);
    if (bodyLines.isEmpty()) {
        envelope += opening + QStringLiteral("/>") + crlf;
    } else {
        envelope += opening + u'>' + crlf;
        envelope += bodyLines;
        envelope += QStringLiteral("\t\t</m:%1>").arg(method) + crlf;
    }
    envelope += QStringLiteral("\t</SOAP-ENV:Body>") + crlf;
    envelope += QStringLiteral("</SOAP-ENV:Envelope>");
    return envelope;
}

}  // namespace exchange
