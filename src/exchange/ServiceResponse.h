#pragma once

#include <QDate>
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <pugixml.hpp>

#include "exchange/ResultRecords.h"

namespace exchange {

// One response of the service, parsed. pugixml reads no document type definitions, so no
// entity from outside is ever expanded; the transport has capped the size.
class ServiceResponse {
public:
    // Throws core::AppError when the text is not XML.
    explicit ServiceResponse(const QString& text);
    // The answer as the transport gives it (UTF-8). The document is parsed in place in these
    // bytes, which the response keeps: a large answer is held once, not copied for the parser.
    explicit ServiceResponse(QByteArray utf8);
    // The same, for an answer whose method's result holds records read one by one with
    // records(): when the path Body > method + "Response" > method + "Result" is found by a scan
    // of the bytes, the document is parsed without the result's content, which records() then
    // parses a batch at a time. Otherwise (or when the scan cannot follow the text) the document
    // is parsed whole, and judged, as by the constructor above.
    ServiceResponse(QByteArray utf8, const QString& recordsOfMethod);
    ServiceResponse(const ServiceResponse&) = delete;
    ServiceResponse& operator=(const ServiceResponse&) = delete;

    const pugi::xml_document& document() const { return m_document; }

    // The Body of the envelope; a SOAP fault raises "Сервис вернул ошибку!" with its text.
    pugi::xml_node responseBody() const;

    // Body > method + "Response" > method + "Result", with the structure errors of a missing step.
    pugi::xml_node methodResult(const QString& method) const;

    // The records of the result element `result` (found through responseBody() and
    // findChildNode on this response). Read once.
    ResultRecords records(const pugi::xml_node& result);
    // Whether records() will read the result's content by batches (before it is called).
    bool readsRecordsInBatches() const { return m_recordsBegin != nullptr; }

private:
    void parse(char* begin, qsizetype size);
    bool parseWithoutResultContent(const QString& method);

    QByteArray m_text;  // the parsed document's names and values point into it
    QByteArray m_outline;  // the answer without the result's content, when that is read by batches
    char* m_recordsBegin = nullptr;
    char* m_recordsEnd = nullptr;
    pugi::xml_document m_document;
};

// The first direct child of `node` whose name matches `name` without regard to case (Russian
// letters included); when `name` has no prefix, the child's namespace prefix is ignored.
pugi::xml_node findChildNode(const pugi::xml_node& node, const QString& name);

// The element's text.
QString nodeText(const pugi::xml_node& node);
// Upper-case name of an element without its prefix, for record-name checks.
QString localName(const pugi::xml_node& node);
// Whether the element's name without its prefix is `name`, compared as localName does.
bool hasLocalName(const pugi::xml_node& element, const QString& name);

// "Неправильная структура ответа от сервиса\r\n(" + missing + ")!"
[[noreturn]] void raiseStructureError(const QString& missing);

// "YYYY-MM-DDThh:mm:ss" and "YYYY-MM-DD" as the service writes them; invalid values when the
// text cannot be read.
QDateTime parseServiceDateTime(const QString& text);
QDate parseServiceDate(const QString& text);

}  // namespace exchange
