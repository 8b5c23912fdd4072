/*
 * Answers the reference methods of the service from the state file. Most methods query call.db and
 * write the rows as records of call.answer through RecordWriter. getLastChangeDate instead sets
 * the result text, and getActualReqDates builds a single record from three per-source lists. Every
 * query is ordered, so the same state gives the same answer.
 */
#include "ReferenceMethods.h"

#include "RecordWriter.h"
#include "RequestKeyReader.h"
#include "ServiceCall.h"
#include "SoapAnswer.h"
#include "SqliteDb.h"
#include "SqliteStatement.h"

namespace department {

namespace {

// The periods the Department accepts requests for, as the ";"-separated parallel lists of
// period starts and version dates, oldest first so the last entry is the current one.
std::pair<std::string, std::string> actualLists(SqliteDb& db, int ltype)
{
    // Only periods marked actual=1 are listed.
    SqliteStatement rows = db.prepare(
        "SELECT date_req, date_ver FROM periods WHERE ltype=? AND actual=1 ORDER BY date_req, date_ver");
    rows.bind(ltype);
    std::string starts;
    std::string versions;
    while (rows.next()) {
        // The separator goes before every entry but the first, so two periods give "a;b". With no
        // actual period, both strings are empty.
        if (!starts.empty()) {
            starts += ';';
            versions += ';';
        }
        starts += rows.text(0);
        versions += rows.text(1);
    }
    return {starts, versions};
}

} // namespace

void ReferenceMethods::getLastChangeDate(ServiceCall& call)
{
    SqliteStatement row = call.db.prepare("SELECT value FROM meta WHERE key='last_change'");
    // When meta has no last_change, the result text is empty.
    call.answer.setResultText(row.next() ? row.text(0) : std::string());
}

void ReferenceMethods::getReasons(ServiceCall& call)
{
    SqliteStatement rows = call.db.prepare("SELECT id, name FROM reasons ORDER BY id");
    RecordWriter::write(rows, call.answer, "SP_ReqReason", {"ID", "NAME"});
}

void ReferenceMethods::getFileKinds(ServiceCall& call)
{
    SqliteStatement rows = call.db.prepare("SELECT id, name FROM file_kinds ORDER BY id");
    RecordWriter::write(rows, call.answer, "SP_ReqFiles", {"ID", "NAME"});
}

void ReferenceMethods::getActualReqDates(ServiceCall& call)
{
    struct Source {
        int ltype;
        const char* startField;
        const char* versionField;
    };
    // Each source's ltype selects its pair of field names in the answer.
    static const Source kSources[] = {
        {1, "Date_Req_Fed", "Date_Ver_Fed"},
        {2, "Date_Req_Reg", "Date_Ver_Reg"},
        {7, "Date_Req_BSK", "Date_Ver_BSK"},
    };
    pugi::xml_node dates = call.answer.addRecord("ActualReqDates");
    // All three lists are gathered first, because the fields are written grouped by kind, not by
    // source.
    std::pair<std::string, std::string> lists[3];
    for (int i = 0; i < 3; ++i)
        lists[i] = actualLists(call.db, kSources[i].ltype);
    // All starts first, then all version dates: the order in which institutions read them.
    for (int i = 0; i < 3; ++i)
        SoapAnswer::addField(dates, kSources[i].startField, lists[i].first);
    for (int i = 0; i < 3; ++i)
        SoapAnswer::addField(dates, kSources[i].versionField, lists[i].second);
}

void ReferenceMethods::getMnn(ServiceCall& call)
{
    // Ordering by rowid returns the international names in the order they were published.
    SqliteStatement rows = call.db.prepare("SELECT c_mnn, name_mnn, name_mnn_l FROM mnn ORDER BY rowid");
    RecordWriter::write(rows, call.answer, "SP_MNN", {"C_MNN", "NAME_MNN", "NAME_MNN_L"});
}

void ReferenceMethods::getGroups(ServiceCall& call)
{
    SqliteStatement rows = call.db.prepare("SELECT id, name FROM med_groups ORDER BY id");
    RecordWriter::write(rows, call.answer, "SP_ReqGroup", {"ID", "NAME"});
}

void ReferenceMethods::getMedicines(ServiceCall& call)
{
    SqliteStatement rows = call.db.prepare(
        "SELECT id, name, c_mnn, groupid, use_fact, tov, expensive, c_lf, doz_ls, name_l FROM medicines ORDER BY id");
    RecordWriter::write(rows, call.answer, "SP_Req",
                        {"ID", "NAME", "C_MNN", "GROUPID", "USE_FACT", "TOV", "EXPENSIVE", "C_LF", "DOZ_LS", "NAME_L"});
}

void ReferenceMethods::getReqList(ServiceCall& call)
{
    SqliteStatement rows = call.db.prepare(
        "SELECT date_req, reqid, date_ver, cena FROM list_items WHERE ltype=? ORDER BY date_req, date_ver, rowid");
    // Only the items of the source read from the request are returned, across all of its periods
    // and versions.
    rows.bind(RequestKeyReader::source(call.request));
    // A NULL price leaves out the CENA field of that item.
    RecordWriter::write(rows, call.answer, "ReqList", {"DATE_REQ", "REQID", "DATE_VER", "CENA"});
}

} // namespace department
