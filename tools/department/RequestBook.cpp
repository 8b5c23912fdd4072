/*
 * Records the Department's decisions on received request versions. Each operation first finds the
 * request by institution, source, period and version, and throws when none was received. It then
 * updates the request and its visas or approved lines. reject and approve run in a transaction.
 * approve starts from the lines of the latest successful upload unless the request is approved
 * already, then applies the operator's changes.
 */
#include "RequestBook.h"

#include "DepartmentError.h"
#include "SqliteDb.h"
#include "SqliteStatement.h"
#include "SqliteTransaction.h"

namespace department {

namespace {

std::string describe(const RequestKey& key)
{
    return "institution " + key.lpu + ", source " + std::to_string(key.ltype) + ", period " + key.dateReq
           + ", version " + key.dateVer;
}

} // namespace

RequestBook::RequestBook(SqliteDb& db) : db_(db) {}

RequestBook::Found RequestBook::find(const RequestKey& key)
{
    SqliteStatement query = db_.prepare("SELECT id, state FROM requests WHERE lpu=? AND ltype=? AND date_req=? AND date_ver=?");
    query.bind(key.lpu, key.ltype, key.dateReq, key.dateVer);
    // A key with no matching request throws a message built by describe().
    if (!query.next())
        throw DepartmentError("no request received for " + describe(key));
    return {query.integer(0), query.text(1)};
}

void RequestBook::accept(const RequestKey& key, const std::string& at)
{
    const Found request = find(key);
    // A request that is accepted or approved cannot be accepted again; one in any other state can,
    // and its reject and dep_changed fields are cleared.
    if (request.state == "accepted" || request.state == "approved")
        throw DepartmentError("the request is " + request.state + " already: " + describe(key));
    db_.prepare("UPDATE requests SET state='accepted', accept_date=?, reject_date=NULL, reject_text=NULL, "
                "dep_changed=NULL WHERE id=?")
        .bind(at, request.id)
        .run();
}

void RequestBook::reject(const RequestKey& key, const std::string& at, const std::string& text)
{
    const Found request = find(key);
    // The transaction is opened after find(), so an unknown key throws before it begins. Rejecting
    // is allowed from any state.
    SqliteTransaction transaction(db_);
    db_.prepare("UPDATE requests SET state='rejected', reject_date=?, reject_text=?, accept_date=NULL, "
                "dep_changed=NULL WHERE id=?")
        .bind(at, text, request.id)
        .run();
    // Any approved lines are dropped together with the state change.
    db_.prepare("DELETE FROM approved_lines WHERE request_id=?").bind(request.id).run();
    transaction.commit();
}

void RequestBook::visa(const RequestKey& key, long long kind, const std::string& text)
{
    const Found request = find(key);
    // The kind must be a published file kind with an id above 1; otherwise no visa is written.
    SqliteStatement known = db_.prepare("SELECT 1 FROM file_kinds WHERE id=? AND id>1");
    known.bind(kind);
    if (!known.next())
        throw DepartmentError("visa kind " + std::to_string(kind) + " is not a published file kind above 1");
    db_.prepare("INSERT OR REPLACE INTO visas(request_id, ftype, text) VALUES(?, ?, ?)")
        .bind(request.id, kind, text)
        .run();
}

void RequestBook::removeVisa(const RequestKey& key, long long kind)
{
    const Found request = find(key);
    db_.prepare("DELETE FROM visas WHERE request_id=? AND ftype=?").bind(request.id, kind).run();
    // changes() reports the rows the DELETE removed; zero means the request had no visa of that
    // kind.
    if (db_.changes() == 0)
        throw DepartmentError("the request has no visa of kind " + std::to_string(kind));
}

void RequestBook::baseLines(const Found& request, const RequestKey& key)
{
    // An approved request keeps its lines, so a second approve edits them instead of starting
    // again from the upload.
    if (request.state == "approved")
        return;
    db_.prepare("DELETE FROM approved_lines WHERE request_id=?").bind(request.id).run();
    // Lines are copied from the newest upload with result OK for this key. ltype is bound as text
    // for the upload match. With no such upload, max(id) is NULL and no line is copied.
    db_.prepare("INSERT INTO approved_lines(request_id, reqid, ko, date_add) "
                "SELECT ?, CAST(l.reqid AS INTEGER), l.ko, l.date_add FROM upload_lines l WHERE l.upload_id="
                "(SELECT max(id) FROM uploads WHERE result='OK' AND lpu_id=? AND ltype=? AND date_req=? AND date_ver=?) "
                "ORDER BY l.rowid")
        .bind(request.id, key.lpu, std::to_string(key.ltype), key.dateReq, key.dateVer)
        .run();
}

void RequestBook::changeLine(long long requestId, const RequestKey& key, long long reqid, const std::string& ko)
{
    // An existing line only gets its ko changed; changes() above 0 means one was found.
    db_.prepare("UPDATE approved_lines SET ko=? WHERE request_id=? AND reqid=?").bind(ko, requestId, reqid).run();
    if (db_.changes() > 0)
        return;
    // The Department may add a medicine the institution did not ask for, from the allowed list.
    SqliteStatement allowed = db_.prepare("SELECT 1 FROM list_items WHERE ltype=? AND date_req=? AND date_ver=? AND reqid=?");
    allowed.bind(key.ltype, key.dateReq, key.dateVer, reqid);
    if (!allowed.next())
        throw DepartmentError("medicine " + std::to_string(reqid) + " is not in the allowed list of " + describe(key));
    // An added line is dated with the request's version date, as lines from an approved publish
    // are.
    db_.prepare("INSERT INTO approved_lines(request_id, reqid, ko, date_add) VALUES(?, ?, ?, ?)")
        .bind(requestId, reqid, ko, key.dateVer)
        .run();
}

void RequestBook::approve(const RequestKey& key, const std::string& at, const std::map<long long, std::string>& changed)
{
    const Found request = find(key);
    SqliteTransaction transaction(db_);
    baseLines(request, key);
    // std::map applies the changes in ascending reqid order. A reqid not in the allowed list
    // throws before the commit.
    for (const auto& [reqid, ko] : changed)
        changeLine(request.id, key, reqid, ko);
    // dep_changed records the approval time. accept_date is left as it was.
    db_.prepare("UPDATE requests SET state='approved', dep_changed=?, reject_date=NULL, reject_text=NULL WHERE id=?")
        .bind(at, request.id)
        .run();
    transaction.commit();
}

} // namespace department
