// Feeds arbitrary bytes to the reading of the Department's answers as the transport hands them
// over: the repertoire filter, the parse, the Body and every method's result, the records of
// every reference and the fields the other exchanges read, with the dates and numbers in them.
// A refusal (core::AppError) is the expected answer to a bad answer; anything else escaping,
// or a memory fault, is a finding.

#include "core/AppError.h"
#include "exchange/ReferenceTables.h"
#include "exchange/ResponseRepertoire.h"
#include "exchange/ServiceCall.h"
#include "exchange/ServiceResponse.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace {

const QStringList kMethods = {
    QStringLiteral("GetLastChangeDate"), QStringLiteral("GetSP_ReqReason"), QStringLiteral("GetSP_ReqFiles"),
    QStringLiteral("GetSP_MNN"),         QStringLiteral("GetSP_ReqGroup"),  QStringLiteral("GetSP_Req"),
    QStringLiteral("GetActualReqDates"), QStringLiteral("GetReqList"),      QStringLiteral("GetReqState"),
    QStringLiteral("GetAcceptedReq"),    QStringLiteral("GetReq"),          QStringLiteral("GetReqReq"),
    QStringLiteral("GetReqFiles"),       QStringLiteral("SendReq"),
};

// Fields the exchanges other than the references read from their records.
const QStringList kOtherFields = {
    QStringLiteral("AcceptDate"), QStringLiteral("CENA"),     QStringLiteral("CHANGEDATE"), QStringLiteral("DATE_ADD"),
    QStringLiteral("DATE_REQ"),   QStringLiteral("DATE_VER"), QStringLiteral("DepChanged"), QStringLiteral("FTYPE"),
    QStringLiteral("KO"),         QStringLiteral("REQID"),    QStringLiteral("RejectDate"), QStringLiteral("RejectText"),
    QStringLiteral("ReqID"),      QStringLiteral("TEXT"),     QStringLiteral("ID"),         QStringLiteral("NAME"),
};

void readField(const pugi::xml_node& record, const QString& field)
{
    try {
        const QString text = exchange::requiredText(record, field, field);
        exchange::parseServiceDateTime(text);
        exchange::parseServiceDate(text);
        text.toLongLong();
        text.toDouble();
    } catch (const core::AppError&) {
    }
    exchange::optionalText(record, field);
    exchange::nonEmptyText(record, field);
}

void readRecords(const pugi::xml_node& result)
{
    const exchange::ReferenceTable* tables[] = {
        &exchange::reasonsReference(), &exchange::fileKindsReference(), &exchange::internationalNamesReference(),
        &exchange::groupsReference(),  &exchange::medicinesReference(),
    };
    int records = 0;
    for (const pugi::xml_node& record : exchange::childElements(result)) {
        if (++records > 64)
            break;
        exchange::localName(record);
        exchange::nodeText(record);
        for (const exchange::ReferenceTable* table : tables) {
            try {
                exchange::requireRecordName(record, table->record, table->missingRecord);
            } catch (const core::AppError&) {
            }
            for (const exchange::ReferenceField& field : table->fields)
                readField(record, field.element);
        }
        for (const QString& field : kOtherFields)
            readField(record, field);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray answer(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    exchange::keepWin1251Repertoire(answer);
    try {
        const exchange::ServiceResponse response(answer);
        try {
            exchange::nodeText(exchange::findChildNode(response.responseBody(), QStringLiteral("Fault")));
        } catch (const core::AppError&) {
        }
        for (const QString& method : kMethods) {
            try {
                readRecords(response.methodResult(method));
            } catch (const core::AppError&) {
            }
        }
    } catch (const core::AppError&) {
    }
    return 0;
}
