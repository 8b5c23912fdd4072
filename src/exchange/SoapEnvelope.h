#pragma once

#include <QString>
#include <QVector>

#include <utility>

namespace exchange {

// The namespace of the Department's service; the SOAP action of method M is kServiceNamespace + "/" + M.
inline const QString kServiceNamespace = QStringLiteral("http://department.parvenox.local/webservices");

using SoapParameters = QVector<std::pair<QString, QString>>;

// The request envelope of one call: SOAP 1.1 frame, the method element in the service's
// namespace and one element per parameter in the given order. Values are escaped for XML
// (the Department's own texts may hold "&" or "<"); lines end with CR LF.
QString buildEnvelope(const QString& method, const SoapParameters& parameters,
                      const QString& serviceNamespace = kServiceNamespace);

// The same frame around lines of XML already written (each ending in CR LF), for a method whose
// parameters nest elements; empty lines give the empty method element.
QString buildEnvelopeAround(const QString& method, const QString& bodyLines,
                            const QString& serviceNamespace = kServiceNamespace);

QString soapAction(const QString& method, const QString& serviceNamespace = kServiceNamespace);

// Escapes "&", "<", ">" and the double quote for XML text.
QString xmlEscape(const QString& text);

}  // namespace exchange
