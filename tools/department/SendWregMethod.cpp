/*
 * Handles the SendWREG batch. The Base64 parameter is decoded into a zip, unpack extracts
 * attach.xml, countRecords checks each record and tallies them by table, and handle stores the
 * batch with that tally and the final result. Problems while unpacking or with the records become
 * a refusal text rather than a fault; only undecodable Base64 faults the call. Every batch that
 * decodes is stored, whether refused or not.
 */
#include "SendWregMethod.h"

#include <map>

#include <QJsonDocument>
#include <QJsonObject>

#include <pugixml.hpp>

#include "Base64.h"
#include "DepartmentError.h"
#include "ServiceCall.h"
#include "SoapAnswer.h"
#include "SoapEnvelope.h"
#include "SoapFault.h"
#include "SqliteDb.h"
#include "SqliteStatement.h"
#include "SwitchBoard.h"
#include "XmlNames.h"
#include "ZipReader.h"

namespace department {

namespace {

// Each record names its row by the key of its table.
const std::map<std::string, std::string> kTables = {
    {"WREG_PEOPLE", "IDP"}, {"WREG_PEOPLECATL", "IDPC"}, {"WREG_PEOPLEREG", "IDPREG"}, {"WREG_LS", "IDL"}};

// Writes a compact JSON object of table name to count, with keys in sorted order. For example, two
// WREG_PEOPLE records and one WREG_LS record give {"WREG_LS":1,"WREG_PEOPLE":2}.
std::string recordsJson(const std::map<std::string, int>& records)
{
    QJsonObject object;
    for (const auto& [table, count] : records)
        object.insert(QString::fromStdString(table), count);
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

} // namespace

std::optional<std::string> SendWregMethod::unpack(Batch& batch, const std::string& user)
{
    // A DepartmentError from the archive becomes a refusal text. A read that yields no value is
    // reported below as a missing attach.xml.
    try {
        ZipReader archive(batch.zip);
        batch.xml = archive.read("attach.xml");
    } catch (const DepartmentError& e) {
        return "Не удалось распаковать архив: " + std::string(e.what());
    }
    if (!batch.xml)
        return std::string("В архиве нет файла attach.xml");
    return countRecords(batch, user);
}

std::optional<std::string> SendWregMethod::countRecords(Batch& batch, const std::string& user)
{
    pugi::xml_document document;
    if (!document.load_buffer(batch.xml->data(), batch.xml->size(), pugi::parse_default, pugi::encoding_utf8))
        return std::string("Файл attach.xml не является документом XML");
    // Body is looked up before the root name is checked, and a missing Body or a wrong root gives
    // the same refusal.
    const pugi::xml_node body = xmlnames::child(document.document_element(), "Body");
    if (xmlnames::localName(document.document_element()) != "Envelope" || !body)
        return std::string("В файле attach.xml не найден элемент Envelope\\Body");
    // The first bad record ends the scan, so batch.records may hold a partial count, which handle
    // still stores.
    for (pugi::xml_node record : body.children()) {
        if (record.type() != pugi::node_element)
            continue;
        const std::string table = xmlnames::localName(record);
        const auto known = kTables.find(table);
        if (known == kTables.end())
            return "Неизвестный вид записи " + table + " в файле attach.xml";
        // An absent key element also reads as empty text, so it gets the same refusal as an empty
        // one.
        if (std::string(xmlnames::child(record, known->second).text().get()).empty())
            return "Запись " + table + " без ключа " + known->second;
        const std::string lpu = xmlnames::child(record, "LPU_ID").text().get();
        // Every record must carry the same LPU_ID as the User parameter that the dispatcher
        // authenticated.
        if (lpu != user)
            return "Запись " + table + " относится к другому ЛПУ (\"" + lpu + "\")";
        ++batch.records[table];
    }
    if (batch.records.empty())
        return std::string("Файл attach.xml не содержит ни одной записи");
    return std::nullopt;
}

void SendWregMethod::handle(ServiceCall& call)
{
    const std::string user = call.request.required("User");
    auto zip = base64::decode(call.request.required("Base64"));
    if (!zip)
        throw SoapFault(SoapFault::Code::Client, "Неправильная структура запроса SendWREG: Base64 не в кодировке Base64");
    Batch batch;
    batch.zip = *zip;
    auto forced = call.switches.take("SendWREG", "refuse");
    // Counted on every batch, so the part the operator named is refused whatever else applies.
    if (auto part = call.switches.countDown("SendWREG", "refuse-part"))
        forced = part;
    // unpack runs even when a refusal is forced, so the stored xml and record counts are the real
    // ones.
    const auto refused = unpack(batch, user);
    const std::string result = forced ? *forced : refused.value_or("OK");

    // xml stays unset when unpacking failed, so the stored column holds no attach.xml rather than
    // an empty one.
    std::optional<Blob> xml;
    if (batch.xml)
        xml = Blob{*batch.xml};
    // Password is read from the request again; the dispatcher has already checked it together with
    // User.
    call.db.prepare("INSERT INTO wreg_batches(received_at, user, password, zip, xml, records, result) "
                    "VALUES(?, ?, ?, ?, ?, ?, ?)")
        .bind(call.now, user, call.request.required("Password"), Blob{batch.zip}, xml, recordsJson(batch.records),
              result)
        .run();
    call.answer.setResultText(result);
    call.outcome = result;
}

} // namespace department
