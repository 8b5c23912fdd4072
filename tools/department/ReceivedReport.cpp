/*
 * Builds the JSON and text reports of what the state file holds from institutions. received()
 * gathers requests and, unless only requests are asked for, uploads and SendWREG batches, all
 * narrowed by one optional filter. calls() dumps the call log and batchLines() gives one text line
 * per batch. Each request or upload row runs nested queries for its child rows. NULL columns
 * become JSON null and binary columns are Base64 encoded.
 */
#include "ReceivedReport.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Base64.h"
#include "SqliteDb.h"
#include "SqliteStatement.h"

namespace department {

namespace {

// The filter as "?" conditions; an absent filter value matches every row ("? IS NULL").
constexpr const char* kFilter =
    "(? IS NULL OR lpu=?) AND (? IS NULL OR ltype=CAST(? AS INTEGER)) AND (? IS NULL OR date_req=?) "
    "AND (? IS NULL OR date_ver=?)";

// Each kFilter condition uses its value twice, once in the IS NULL test and once in the
// comparison, so each field is bound twice in that order. An absent lpu makes "NULL IS NULL" true
// for every row.
void bindFilter(SqliteStatement& query, const ReceivedReport::Filter& f)
{
    query.bind(f.lpu, f.lpu, f.ltype, f.ltype, f.dateReq, f.dateReq, f.dateVer, f.dateVer);
}

QJsonValue text(const SqliteStatement& row, int column)
{
    // NULL stays a JSON null rather than becoming an empty string, so an unset field can be told
    // from an empty one.
    if (row.isNull(column))
        return QJsonValue::Null;
    return QString::fromStdString(row.text(column));
}

QJsonValue bytes(const SqliteStatement& row, int column)
{
    if (row.isNull(column))
        return QJsonValue::Null;
    return QString::fromStdString(base64::encode(row.text(column)));
}

// Rows of a query as objects with the given keys; `binary` keys are Base64-encoded.
QJsonArray objects(SqliteStatement& rows, std::initializer_list<const char*> keys,
                   std::initializer_list<const char*> binary = {})
{
    QJsonArray array;
    while (rows.next()) {
        QJsonObject object;
        int column = 0;
        // Keys map to columns by position: key i reads column i.
        for (const char* key : keys) {
            bool isBinary = false;
            // Each key is compared with every binary name. For upload files, "file_base64" and
            // "sign_base64" are encoded and "comment" is not.
            for (const char* b : binary)
                isBinary = isBinary || std::string(b) == key;
            object.insert(QLatin1String(key), isBinary ? bytes(rows, column) : text(rows, column));
            ++column;
        }
        array.append(object);
    }
    return array;
}

std::string print(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString();
}

} // namespace

ReceivedReport::ReceivedReport(SqliteDb& db) : db_(db) {}

QJsonArray ReceivedReport::requests(const Filter& filter)
{
    QJsonArray result;
    SqliteStatement rows = db_.prepare(std::string("SELECT id, lpu, ltype, date_req, date_ver, state, sent_at, "
                                                   "accept_date, reject_date, reject_text, dep_changed FROM requests WHERE ")
                                       + kFilter + " ORDER BY id");
    bindFilter(rows, filter);
    while (rows.next()) {
        QJsonObject request;
        const char* keys[] = {"lpu", "ltype", "date_req", "date_ver", "state", "sent_at",
                              "accept_date", "reject_date", "reject_text", "dep_changed"};
        // The count 10 must match both the keys array and the columns after id. The id itself is
        // used only for the child queries and is not output.
        for (int i = 0; i < 10; ++i)
            request.insert(QLatin1String(keys[i]), text(rows, i + 1));
        // A new statement is prepared for each request row.
        SqliteStatement visas = db_.prepare("SELECT ftype, text FROM visas WHERE request_id=? ORDER BY ftype");
        visas.bind(rows.integer(0));
        request.insert(QLatin1String("visas"), objects(visas, {"ftype", "text"}));
        // Ordering by rowid returns the lines in the order they were inserted.
        SqliteStatement lines = db_.prepare("SELECT reqid, ko, date_add FROM approved_lines WHERE request_id=? ORDER BY rowid");
        lines.bind(rows.integer(0));
        request.insert(QLatin1String("approved"), objects(lines, {"reqid", "ko", "date_add"}));
        result.append(request);
    }
    return result;
}

QJsonArray ReceivedReport::uploads(const Filter& filter)
{
    QJsonArray result;
    // The subquery exposes lpu_id again as lpu, so the shared filter's "lpu=?" also works on
    // uploads.
    SqliteStatement rows = db_.prepare(
        std::string("SELECT id, received_at, result, lpu_id, password, date_req, date_ver, ltype FROM "
                    "(SELECT *, lpu_id AS lpu FROM uploads) WHERE ")
        + kFilter + " ORDER BY id");
    bindFilter(rows, filter);
    while (rows.next()) {
        QJsonObject upload;
        const char* keys[] = {"received_at", "result", "lpu_id", "password", "date_req", "date_ver", "ltype"};
        for (int i = 0; i < 7; ++i)
            upload.insert(QLatin1String(keys[i]), text(rows, i + 1));
        // The id is output as an integer, apart from the seven text columns before it.
        upload.insert(QLatin1String("id"), rows.integer(0));
        SqliteStatement files = db_.prepare("SELECT file, comment, sign FROM upload_files WHERE upload_id=? ORDER BY rowid");
        files.bind(rows.integer(0));
        upload.insert(QLatin1String("files"), objects(files, {"file_base64", "comment", "sign_base64"},
                                                      {"file_base64", "sign_base64"}));
        SqliteStatement lines = db_.prepare(
            "SELECT reqid, ko, reason, date_add FROM upload_lines WHERE upload_id=? ORDER BY rowid");
        lines.bind(rows.integer(0));
        upload.insert(QLatin1String("lines"), objects(lines, {"reqid", "ko", "reason", "date_add"}));
        result.append(upload);
    }
    return result;
}

QJsonArray ReceivedReport::batches(const Filter& filter)
{
    QJsonArray result;
    SqliteStatement rows = db_.prepare("SELECT id, received_at, user, password, result, records, zip, xml "
                                       "FROM wreg_batches WHERE (? IS NULL OR user=?) ORDER BY id");
    // Only the lpu filter applies, matched against the batch's user; the other filter fields are
    // ignored.
    rows.bind(filter.lpu, filter.lpu);
    while (rows.next()) {
        QJsonObject batch;
        batch.insert(QLatin1String("id"), rows.integer(0));
        batch.insert(QLatin1String("received_at"), text(rows, 1));
        batch.insert(QLatin1String("user"), text(rows, 2));
        batch.insert(QLatin1String("password"), text(rows, 3));
        batch.insert(QLatin1String("result"), text(rows, 4));
        // The records column holds JSON text. If it does not parse to an object, an empty object
        // is inserted.
        batch.insert(QLatin1String("records"),
                     QJsonDocument::fromJson(QByteArray::fromStdString(rows.text(5))).object());
        batch.insert(QLatin1String("zip_base64"), bytes(rows, 6));
        batch.insert(QLatin1String("attach_xml_base64"), bytes(rows, 7));
        result.append(batch);
    }
    return result;
}

std::string ReceivedReport::batchLines(const std::optional<std::string>& lpu)
{
    SqliteStatement rows = db_.prepare("SELECT id, received_at, result, records FROM wreg_batches "
                                       "WHERE (? IS NULL OR user=?) ORDER BY id");
    rows.bind(lpu, lpu);
    std::string lines;
    while (rows.next()) {
        lines += std::to_string(rows.integer(0)) + '\t' + rows.text(1) + '\t' + rows.text(2);
        const QJsonObject records = QJsonDocument::fromJson(QByteArray::fromStdString(rows.text(3))).object();
        // Record counts follow the key order of QJsonObject, e.g.
        // "7<tab>received_at<tab>OK<tab>WREG_PEOPLE=500". A value that is not a number gives 0.
        for (auto it = records.begin(); it != records.end(); ++it)
            lines += '\t' + it.key().toStdString() + '=' + std::to_string(it.value().toInt());
        lines += '\n';
    }
    return lines;
}

std::string ReceivedReport::received(const Filter& filter, bool requestsOnly)
{
    QJsonObject root;
    root.insert(QLatin1String("requests"), requests(filter));
    // Requests only: the uploads and batches queries are never run.
    if (requestsOnly)
        return print(root);
    root.insert(QLatin1String("uploads"), uploads(filter));
    root.insert(QLatin1String("wreg_batches"), batches(filter));
    return print(root);
}

std::string ReceivedReport::calls(const std::optional<std::string>& method)
{
    SqliteStatement rows = db_.prepare("SELECT id, received_at, method, lpu, outcome, envelope FROM calls "
                                       "WHERE (? IS NULL OR method=?) ORDER BY id");
    rows.bind(method, method);
    QJsonObject root;
    // Every column, including id, comes out as text or null through objects().
    root.insert(QLatin1String("calls"), objects(rows, {"id", "received_at", "method", "lpu", "outcome", "envelope"}));
    return print(root);
}

} // namespace department
