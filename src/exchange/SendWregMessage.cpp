/*
 * Builds the SendWREG envelope around a zipped batch and classifies the answer. Unlike SendReq, a
 * missing response or result element is returned as Unreadable with a structure message instead of
 * being raised, and the caller decides what follows.
 */
#include "exchange/SendWregMessage.h"

#include "exchange/ServiceResponse.h"
#include "exchange/SoapEnvelope.h"

#include <utility>

namespace exchange {
namespace {

QString structureText(const QString& missing)
{
    // The message names the missing element inside the fixed structure-error text.
    return QStringLiteral("Неправильная структура ответа от сервиса\r\n(Не найден ") + missing + QStringLiteral(")!");
}

}  // namespace

QString buildSendWregEnvelope(const QString& institution, const QString& password, const QByteArray& zippedBatch)
{
    return buildEnvelope(QStringLiteral("SendWREG"), {{QStringLiteral("User"), institution},
                                                      {QStringLiteral("Password"), password},
                                                      {QStringLiteral("Base64"), QString::fromLatin1(zippedBatch.toBase64())}});
}

SendWregAnswer readSendWregAnswer(const QString& response)
{
    return readSendWregAnswer(response.toUtf8());
}

SendWregAnswer readSendWregAnswer(QByteArray utf8Response)
{
    using Kind = SendWregAnswer::Kind;
    const ServiceResponse parsed(std::move(utf8Response));
    const pugi::xml_node body = parsed.responseBody();
    const pugi::xml_node answer = findChildNode(body, QStringLiteral("SendWREGResponse"));
    if (!answer)
        return {Kind::Unreadable, structureText(QStringLiteral("SendWREGResponse"))};
    const pugi::xml_node result = findChildNode(answer, QStringLiteral("SendWREGResult"));
    if (!result)
        return {Kind::Unreadable, structureText(QStringLiteral("SendWREGResult"))};
    const QString text = nodeText(result);
    // An exact OK means accepted with no text; anything else becomes Refused, with the result text
    // after a fixed cancellation message.
    if (text == QLatin1String("OK"))
        return {Kind::Accepted, {}};
    return {Kind::Refused, QStringLiteral("Выгрузка Регистра в Департамент отменена из-за ошибки:\r\n") + text};
}

}  // namespace exchange
