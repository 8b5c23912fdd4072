#include "exchange/ServiceResponse.h"

#include "core/AppError.h"

#include <QTime>

namespace exchange {
namespace {

QString withoutPrefix(const QString& name)
{
    const qsizetype colon = name.indexOf(u':');
    return colon < 0 ? name : name.mid(colon + 1);
}

}  // namespace

ServiceResponse::ServiceResponse(const QString& text) : ServiceResponse(text.toUtf8())
{
}

ServiceResponse::ServiceResponse(QByteArray utf8) : m_text(std::move(utf8))
{
    const pugi::xml_parse_result result = m_document.load_buffer_inplace(
        m_text.data(), static_cast<size_t>(m_text.size()), pugi::parse_default, pugi::encoding_utf8);
    if (!result)
        throw core::AppError(QStringLiteral("Неправильная структура ответа от сервиса!\r\n%1").arg(QString::fromUtf8(result.description())));
}

pugi::xml_node ServiceResponse::responseBody() const
{
    const pugi::xml_node body = findChildNode(m_document.document_element(), QStringLiteral("Body"));
    if (!body)
        throw core::AppError(QStringLiteral("Неправильная структура ответа от сервиса!\rНе найдена секция \"Body\""));
    const pugi::xml_node fault = findChildNode(body, QStringLiteral("Fault"));
    if (fault) {
        const pugi::xml_node faultString = findChildNode(fault, QStringLiteral("faultstring"));
        if (!faultString)
            throw core::AppError(QStringLiteral("Сервис вернул ошибку!"));
        throw core::AppError(QStringLiteral("Сервис вернул ошибку!\r\n") + nodeText(faultString));
    }
    return body;
}

pugi::xml_node ServiceResponse::methodResult(const QString& method) const
{
    const pugi::xml_node body = responseBody();
    const QString responseName = method + QStringLiteral("Response");
    const pugi::xml_node response = findChildNode(body, responseName);
    if (!response)
        raiseStructureError(QStringLiteral("Не найден элемент ") + responseName);
    const QString resultName = method + QStringLiteral("Result");
    const pugi::xml_node result = findChildNode(response, resultName);
    if (!result)
        raiseStructureError(QStringLiteral("Не найден элемент ") + resultName);
    return result;
}

pugi::xml_node findChildNode(const pugi::xml_node& node, const QString& name)
{
    const bool ignorePrefix = !name.contains(u':');
    const QString wanted = name.toUpper();
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element)
            continue;
        QString childName = QString::fromUtf8(child.name());
        if (ignorePrefix)
            childName = withoutPrefix(childName);
        if (childName.toUpper() == wanted)
            return child;
    }
    return {};
}

QString nodeText(const pugi::xml_node& node)
{
    return QString::fromUtf8(node.text().get());
}

QString localName(const pugi::xml_node& node)
{
    return withoutPrefix(QString::fromUtf8(node.name())).toUpper();
}

void raiseStructureError(const QString& missing)
{
    throw core::AppError(QStringLiteral("Неправильная структура ответа от сервиса\r\n(") + missing + QStringLiteral(")!"));
}

QDateTime parseServiceDateTime(const QString& text)
{
    const QDate date = parseServiceDate(text);
    const QString clock = text.mid(11).trimmed();
    QTime time = QTime::fromString(clock, QStringLiteral("H:mm:ss"));
    if (!time.isValid())
        time = QTime::fromString(clock.left(8), QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

QDate parseServiceDate(const QString& text)
{
    bool okYear = false, okMonth = false, okDay = false;
    const int year = text.mid(0, 4).toInt(&okYear);
    const int month = text.mid(5, 2).toInt(&okMonth);
    const int day = text.mid(8, 2).toInt(&okDay);
    if (!okYear || !okMonth || !okDay)
        return {};
    return QDate(year, month, day);
}

}  // namespace exchange
