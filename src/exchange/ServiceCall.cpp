#include "exchange/ServiceCall.h"

#include "exchange/HttpTransport.h"

namespace exchange {

namespace {

ServiceResponse answerOf(HttpTransport& transport, const QString& method, const SoapParameters& parameters,
                         ServiceCall::Reading reading)
{
    QByteArray answer = transport.postUtf8(soapAction(method), buildEnvelope(method, parameters));
    if (reading == ServiceCall::Reading::RecordsInBatches)
        return ServiceResponse(std::move(answer), method);
    return ServiceResponse(std::move(answer));
}

}  // namespace

ServiceCall::ServiceCall(HttpTransport& transport, const QString& method, const SoapParameters& parameters, Reading reading)
    : m_method(method),
      m_response(answerOf(transport, method, parameters, reading)),
      m_body(m_response.responseBody())
{
}

pugi::xml_node ServiceCall::result(const QString& missingResponse, const QString& missingResult) const
{
    const QString responseName = m_method + QStringLiteral("Response");
    const pugi::xml_node response = findChildNode(m_body, responseName);
    if (!response)
        raiseStructureError(missingResponse.isEmpty() ? QStringLiteral("Не найден элемент ") + responseName : missingResponse);
    const QString resultName = m_method + QStringLiteral("Result");
    const pugi::xml_node result = findChildNode(response, resultName);
    if (!result)
        raiseStructureError(missingResult.isEmpty() ? QStringLiteral("Не найден элемент ") + resultName : missingResult);
    return result;
}

ResultRecords ServiceCall::records(const QString& missingResponse, const QString& missingResult)
{
    return m_response.records(result(missingResponse, missingResult));
}

SoapParameters credentials(const QString& lpu, const QString& password)
{
    return {{QStringLiteral("LPU_ID"), lpu}, {QStringLiteral("Password"), password}};
}

QVector<pugi::xml_node> childElements(const pugi::xml_node& node)
{
    QVector<pugi::xml_node> children;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element)
            children.append(child);
    }
    return children;
}

void requireRecordName(const pugi::xml_node& record, const QString& name, const QString& missing)
{
    if (!hasLocalName(record, name))
        raiseStructureError(missing);
}

QString requiredText(const pugi::xml_node& record, const QString& field, const QString& missing)
{
    const pugi::xml_node node = findChildNode(record, field);
    if (!node)
        raiseStructureError(missing);
    return nodeText(node);
}

std::optional<QString> optionalText(const pugi::xml_node& record, const QString& field)
{
    const pugi::xml_node node = findChildNode(record, field);
    if (!node)
        return std::nullopt;
    return nodeText(node);
}

std::optional<QString> nonEmptyText(const pugi::xml_node& record, const QString& field)
{
    std::optional<QString> text = optionalText(record, field);
    if (text && text->isEmpty())
        return std::nullopt;
    return text;
}

}  // namespace exchange
