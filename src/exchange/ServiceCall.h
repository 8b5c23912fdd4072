#pragma once

#include "exchange/ServiceResponse.h"
#include "exchange/SoapEnvelope.h"

#include <QString>
#include <QVector>

#include <optional>

#include <pugixml.hpp>

namespace exchange {

class HttpTransport;

// One call of a method of the Department's service: the envelope is posted through the
// transport and the answer parsed; a SOAP fault in it is raised at once.
class ServiceCall {
public:
    // How the answer's result is read: parsed with the whole document, or, for the long lists of
    // records, a batch of records at a time through records().
    enum class Reading { Whole, RecordsInBatches };

    ServiceCall(HttpTransport& transport, const QString& method, const SoapParameters& parameters,
                Reading reading = Reading::Whole);
    ServiceCall(const ServiceCall&) = delete;
    ServiceCall& operator=(const ServiceCall&) = delete;

    const QString& method() const { return m_method; }

    // Body > method + "Response" > method + "Result". A missing step raises the structure error
    // with the given text; without texts, "Не найден элемент " and the element's name.
    pugi::xml_node result(const QString& missingResponse = {}, const QString& missingResult = {}) const;

    // The records of the result (found as result() finds it, with its errors), one by one. With
    // Reading::RecordsInBatches the result's children are not in the document that result()
    // gives; they come only from here. Read once.
    ResultRecords records(const QString& missingResponse = {}, const QString& missingResult = {});

private:
    QString m_method;
    ServiceResponse m_response;
    pugi::xml_node m_body;
};

// The parameters that open almost every call: the institution and the service password.
SoapParameters credentials(const QString& lpu, const QString& password);

// The element children of a node in document order.
QVector<pugi::xml_node> childElements(const pugi::xml_node& node);

// A record of a list must carry the record name (compared in upper case, prefix ignored);
// otherwise the structure error with `missing` is raised.
void requireRecordName(const pugi::xml_node& record, const QString& name, const QString& missing);

// The text of a field of a record; a missing field raises the structure error with `missing`.
QString requiredText(const pugi::xml_node& record, const QString& field, const QString& missing);

// The text of a field, or nothing when the record has no such element.
std::optional<QString> optionalText(const pugi::xml_node& record, const QString& field);

// The text of a field when it is present and not empty.
std::optional<QString> nonEmptyText(const pugi::xml_node& record, const QString& field);

}  // namespace exchange
