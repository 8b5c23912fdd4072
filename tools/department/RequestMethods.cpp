/*
 * Answers the read-only request calls from the requests, approved_lines and visas tables. Each
 * handler reads the version key from the call, binds its four parts to a prepared query and writes
 * the rows into the answer. The first three handlers match one exact version through the shared
 * kVersion condition, while getReq matches every version from a given date on.
 */
#include "RequestMethods.h"

#include "RecordWriter.h"
#include "RequestKeyReader.h"
#include "ServiceCall.h"
#include "SoapAnswer.h"
#include "SqliteDb.h"
#include "SqliteStatement.h"

namespace department {

namespace {

// The placeholder order here must match the bind order in forVersion: lpu, ltype, date_req,
// date_ver.
constexpr const char* kVersion = "r.lpu=? AND r.ltype=? AND r.date_req=? AND r.date_ver=?";

SqliteStatement forVersion(ServiceCall& call, const std::string& sql)
{
    // The key is read before the query is prepared, so a missing or malformed key parameter faults
    // before any SQL runs.
    const RequestKey key = RequestKeyReader::read(call.request);
    SqliteStatement rows = call.db.prepare(sql);
    rows.bind(key.lpu, key.ltype, key.dateReq, key.dateVer);
    return rows;
}

} // namespace

void RequestMethods::getReqState(ServiceCall& call)
{
    // A version the Department never received answers with an empty state.
    SqliteStatement rows = forVersion(call, std::string("SELECT r.accept_date, r.reject_date, r.dep_changed, "
                                                        "r.reject_text FROM requests r WHERE ")
                                                + kVersion);
    // The ReqState record is added before the lookup, so an unknown version still gets an empty
    // record rather than no record.
    pugi::xml_node state = call.answer.addRecord("ReqState");
    if (!rows.next())
        return;
    const char* fields[] = {"AcceptDate", "RejectDate", "DepChanged", "RejectText"};
    // Null columns are left out, so a freshly sent version, where markSent cleared all four,
    // answers with an empty ReqState.
    for (int column = 0; column < 4; ++column)
        if (!rows.isNull(column))
            SoapAnswer::addField(state, fields[column], rows.text(column));
}

void RequestMethods::getAcceptedReq(ServiceCall& call)
{
    // Only the approved state yields lines, so a version that is sent, accepted or rejected
    // answers with no AcceptedReq records.
    SqliteStatement rows = forVersion(call, std::string("SELECT a.reqid, a.ko, r.dep_changed FROM approved_lines a "
                                                        "JOIN requests r ON r.id=a.request_id "
                                                        "WHERE r.state='approved' AND ")
                                                + kVersion + " ORDER BY a.rowid");
    RecordWriter::write(rows, call.answer, "AcceptedReq", {"ReqID", "KO", "DepChanged"});
}

void RequestMethods::getReqFiles(ServiceCall& call)
{
    SqliteStatement rows = forVersion(call, std::string("SELECT v.ftype, v.text FROM visas v "
                                                        "JOIN requests r ON r.id=v.request_id WHERE ")
                                                + kVersion + " ORDER BY v.ftype");
    RecordWriter::write(rows, call.answer, "GetReqFiles", {"FTYPE", "TEXT"});
}

void RequestMethods::getReq(ServiceCall& call)
{
    // Date_Ver is the earliest version wanted: every approved version from it on is sent.
    const RequestKey key = RequestKeyReader::read(call.request);
    // date_ver>=? compares 'YYYY-MM-DD' text, which sorts the same way as the dates do. Appending
    // 'T00:00:00' turns the stored date into a date-time for DATE_VER.
    SqliteStatement rows = call.db.prepare(
        "SELECT r.date_ver || 'T00:00:00', a.date_add, a.reqid, a.ko, r.dep_changed FROM approved_lines a "
        "JOIN requests r ON r.id=a.request_id WHERE r.state='approved' AND r.lpu=? AND r.ltype=? "
        "AND r.date_req=? AND r.date_ver>=? ORDER BY r.date_ver, a.rowid");
    rows.bind(key.lpu, key.ltype, key.dateReq, key.dateVer);
    RecordWriter::write(rows, call.answer, "GetReqReq", {"DATE_VER", "DATE_ADD", "ReqID", "KO", "CHANGEDATE"});
}

} // namespace department
