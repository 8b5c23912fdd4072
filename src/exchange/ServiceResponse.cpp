#include "exchange/ServiceResponse.h"

#include "core/AppError.h"
#include "exchange/MarkupScanner.h"

#include <QTime>

#include <cstring>
#include <optional>
#include <utility>

namespace exchange {
namespace {

QString withoutPrefix(const QString& name)
{
    const qsizetype colon = name.indexOf(u':');
    return colon < 0 ? name : name.mid(colon + 1);
}

bool isAscii(QStringView text)
{
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x80)
            return false;
    }
    return true;
}

char asciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Element names are ASCII in practice: such a name is compared byte by byte with an upper-case
// ASCII `wanted`, without building strings for the thousands of fields of an answer. Nothing
// when the element's name has other characters: only Unicode upper-casing can judge it.
std::optional<bool> sameAsciiName(const char* elementName, QStringView wanted, bool ignorePrefix)
{
    const char* local = elementName;
    if (ignorePrefix) {
        if (const char* colon = std::strchr(elementName, ':'))
            local = colon + 1;
    }
    qsizetype i = 0;
    bool same = true;
    for (; local[i] != 0; ++i) {
        if (static_cast<unsigned char>(local[i]) >= 0x80)
            return std::nullopt;
        same = same && i < wanted.size() && asciiUpper(local[i]) == wanted[i].toLatin1();
    }
    return same && i == wanted.size();
}

// Whether the element is named `wanted` (upper case), its prefix left out when `ignorePrefix`.
bool hasName(const pugi::xml_node& element, const QString& wanted, bool wantedAscii, bool ignorePrefix)
{
    if (wantedAscii) {
        if (const std::optional<bool> same = sameAsciiName(element.name(), wanted, ignorePrefix))
            return *same;
    }
    QString name = QString::fromUtf8(element.name());
    if (ignorePrefix)
        name = withoutPrefix(name);
    return name.toUpper() == wanted;
}

}  // namespace

ServiceResponse::ServiceResponse(const QString& text) : ServiceResponse(text.toUtf8())
{
}

ServiceResponse::ServiceResponse(QByteArray utf8) : m_text(std::move(utf8))
{
    parse(m_text.data(), m_text.size());
}

ServiceResponse::ServiceResponse(QByteArray utf8, const QString& recordsOfMethod) : m_text(std::move(utf8))
{
    if (!parseWithoutResultContent(recordsOfMethod))
        parse(m_text.data(), m_text.size());
}

void ServiceResponse::parse(char* begin, qsizetype size)
{
    const pugi::xml_parse_result result =
        m_document.load_buffer_inplace(begin, static_cast<size_t>(size), pugi::parse_default, pugi::encoding_utf8);
    if (!result)
        throw core::AppError(QStringLiteral("Неправильная структура ответа от сервиса!\r\n%1").arg(QString::fromUtf8(result.description())));
}

// The outline (everything but the result's content) is a copy of a few hundred bytes; the
// content stays where it is, to be parsed in place by the records. An answer whose result is
// the smaller part (whatever else it carries) is cheaper parsed whole, without the copy.
bool ServiceResponse::parseWithoutResultContent(const QString& method)
{
    const char* const begin = m_text.constData();
    const MarkupScanner::Step root = MarkupScanner::documentElement(begin, begin + m_text.size());
    if (!root.element)
        return false;
    MarkupScanner::Step step = MarkupScanner::child(*root.element, u"BODY");
    for (const QString& name : {method + QStringLiteral("Response"), method + QStringLiteral("Result")}) {
        if (!step.element)
            return false;
        step = MarkupScanner::child(*step.element, name.toUpper());
    }
    if (!step.element)
        return false;
    const qsizetype contentBegin = step.element->contentBegin - begin;
    const qsizetype contentEnd = step.element->contentEnd - begin;
    const qsizetype outlineSize = contentBegin + (m_text.size() - contentEnd);
    if (contentEnd - contentBegin <= outlineSize)
        return false;
    m_outline.reserve(outlineSize);
    m_outline.append(begin, contentBegin).append(begin + contentEnd, m_text.size() - contentEnd);
    parse(m_outline.data(), m_outline.size());
    m_recordsBegin = m_text.data() + contentBegin;
    m_recordsEnd = m_text.data() + contentEnd;
    return true;
}

ResultRecords ServiceResponse::records(const pugi::xml_node& result)
{
    if (!m_recordsBegin)
        return ResultRecords(result);
    char* const begin = std::exchange(m_recordsBegin, nullptr);
    return ResultRecords(begin, m_recordsEnd);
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
    const bool wantedAscii = isAscii(wanted);
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element && hasName(child, wanted, wantedAscii, ignorePrefix))
            return child;
    }
    return {};
}

bool hasLocalName(const pugi::xml_node& element, const QString& name)
{
    const QString wanted = name.toUpper();
    return hasName(element, wanted, isAscii(wanted), true);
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
