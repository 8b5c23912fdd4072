/*
 * Handles the SendReq upload. read parses and checks the envelope into an Upload, refusal decides
 * against the state file whether the Department takes it, store writes the upload whatever the
 * result, and markSent resets the version to "sent" only on "OK". Structural problems throw a
 * Client fault before anything is stored, while business refusals are stored and returned as the
 * result text. The decision, the store and the state change run in one transaction and are
 * committed together.
 */
#include "SendReqMethod.h"

#include <set>

#include "Base64.h"
#include "DateText.h"
#include "Decimal.h"
#include "RequestKeyReader.h"
#include "ServiceCall.h"
#include "SoapAnswer.h"
#include "SoapEnvelope.h"
#include "SoapFault.h"
#include "SqliteDb.h"
#include "SqliteStatement.h"
#include "SqliteTransaction.h"
#include "SwitchBoard.h"
#include "XmlNames.h"

namespace department {

namespace {

// [[noreturn]] lets callers such as requiredChild go on to return the node after the check without
// a dummy value.
[[noreturn]] void malformed(const std::string& text)
{
    throw SoapFault(SoapFault::Code::Client, "Неправильная структура запроса SendReq: " + text);
}

pugi::xml_node requiredChild(const pugi::xml_node& parent, const std::string& name, const std::string& where)
{
    // where only prefixes the fault text, so "ReqFile\\" with "Comment" reports the element as
    // ReqFile\Comment.
    pugi::xml_node node = xmlnames::child(parent, name);
    if (!node)
        malformed("нет элемента " + where + name);
    return node;
}

// The children of a container, each of which must carry the record name.
std::vector<pugi::xml_node> records(const pugi::xml_node& container, const std::string& record)
{
    std::vector<pugi::xml_node> nodes;
    // Text and comment nodes are skipped, and any element with another name makes the whole call
    // malformed. An empty container yields an empty vector, not a fault.
    for (pugi::xml_node n : container.children()) {
        if (n.type() != pugi::node_element)
            continue;
        if (xmlnames::localName(n) != record)
            malformed("в элементе " + xmlnames::localName(container) + " неожиданный элемент " + xmlnames::localName(n));
        nodes.push_back(n);
    }
    return nodes;
}

std::string decoded(const pugi::xml_node& node, const std::string& what)
{
    // A failed decode gives an empty optional, which becomes a fault naming the file number and
    // the element.
    auto bytes = base64::decode(node.text().get());
    if (!bytes)
        malformed(what + " не в кодировке Base64");
    return *bytes;
}

bool isWholeNumber(const std::string& text)
{
    // One to nine digits only, so the value stays within int range and std::stoll in lineRefusal
    // cannot throw. For example, "123" passes, while "", "-1" and "1e3" fail.
    if (text.empty() || text.size() > 9)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

SendReqMethod::File readFile(const pugi::xml_node& node, size_t number)
{
    // Files are numbered from 1 in the order received, only so the sender can tell which one is
    // faulty.
    const std::string where = "ReqFile " + std::to_string(number) + ": ";
    SendReqMethod::File file;
    file.bytes = decoded(requiredChild(node, "FileBase64", "ReqFile\\"), where + "FileBase64");
    file.comment = requiredChild(node, "Comment", "ReqFile\\").text().get();
    file.sign = decoded(requiredChild(node, "Sign", "ReqFile\\"), where + "Sign");
    return file;
}

SendReqMethod::Line readLine(const pugi::xml_node& node)
{
    SendReqMethod::Line line;
    line.reqid = requiredChild(node, "ReqID", "Req\\").text().get();
    line.ko = requiredChild(node, "KO", "Req\\").text().get();
    line.dateAdd = requiredChild(node, "DATE_ADD", "Req\\").text().get();
    // An absent Reason stays nullopt. A present but empty one is kept as an empty string, and both
    // the check below and lineRefusal treat it like an absent one.
    if (pugi::xml_node reason = xmlnames::child(node, "Reason"))
        line.reason = reason.text().get();
    if (!isWholeNumber(line.reqid))
        malformed("неправильный код лекарственного средства ReqID \"" + line.reqid + "\"");
    // The comma test runs after normalize, so a ko that is stored never contains a comma.
    if (!decimal::normalize(line.ko) || line.ko.find(',') != std::string::npos)
        malformed("неправильное количество KO \"" + line.ko + "\" у лекарственного средства " + line.reqid);
    if (line.reason && !line.reason->empty() && !isWholeNumber(*line.reason))
        malformed("неправильное обоснование Reason \"" + *line.reason + "\" у лекарственного средства " + line.reqid);
    if (!datetext::isDate(line.dateAdd))
        malformed("неправильная дата DATE_ADD \"" + line.dateAdd + "\" у лекарственного средства " + line.reqid);
    return line;
}

} // namespace

// ReqFiles and Req must both be present, but either may be empty here. An empty Req is refused
// later by refusal rather than faulted.
SendReqMethod::Upload SendReqMethod::read(ServiceCall& call)
{
    Upload upload;
    upload.key = RequestKeyReader::read(call.request);
    upload.password = call.request.required("Password");
    const pugi::xml_node files = requiredChild(call.request.call(), "ReqFiles", "");
    for (const pugi::xml_node& node : records(files, "ReqFile"))
        upload.files.push_back(readFile(node, upload.files.size() + 1));
    const pugi::xml_node lines = requiredChild(call.request.call(), "Req", "");
    for (const pugi::xml_node& node : records(lines, "Req"))
        upload.lines.push_back(readLine(node));
    return upload;
}

std::optional<std::string> SendReqMethod::lineRefusal(SqliteDb& db, const Upload& upload)
{
    // The first failing line ends the check and later lines are not looked at. The duplicate test
    // comes first, so a repeated code is reported as repeated even if it is also missing from the
    // list.
    std::set<std::string> seen;
    for (const Line& line : upload.lines) {
        if (!seen.insert(line.reqid).second)
            return "Лекарственное средство с кодом " + line.reqid + " указано в заявке дважды";
        SqliteStatement allowed = db.prepare(
            "SELECT 1 FROM list_items WHERE ltype=? AND date_req=? AND date_ver=? AND reqid=?");
        // stoll cannot throw here because readLine accepted only one to nine digits.
        allowed.bind(upload.key.ltype, upload.key.dateReq, upload.key.dateVer, std::stoll(line.reqid));
        if (!allowed.next())
            return "Лекарственное средство с кодом " + line.reqid + " отсутствует в перечне, допустимом на этот период";
        if (!line.reason || line.reason->empty())
            continue;
        SqliteStatement reason = db.prepare("SELECT 1 FROM reasons WHERE id=?");
        reason.bind(std::stoll(*line.reason));
        if (!reason.next())
            return "Неизвестное обоснование " + *line.reason + " у лекарственного средства с кодом " + line.reqid;
    }
    return std::nullopt;
}

std::optional<std::string> SendReqMethod::refusal(ServiceCall& call, const Upload& upload)
{
    const RequestKey& key = upload.key;
    // The checks run in a fixed order: closed period, then a version already accepted or approved,
    // then no lines, then the per-line checks. The first one that applies is the answer.
    SqliteStatement actual = call.db.prepare(
        "SELECT 1 FROM periods WHERE ltype=? AND date_req=? AND date_ver=? AND actual=1");
    actual.bind(key.ltype, key.dateReq, key.dateVer);
    if (!actual.next())
        return "Приём заявок за период " + key.dateReq + " с датой актуальности " + key.dateVer
               + " по источнику финансирования " + std::to_string(key.ltype) + " закрыт";
    SqliteStatement state = call.db.prepare(
        "SELECT state FROM requests WHERE lpu=? AND ltype=? AND date_req=? AND date_ver=?");
    state.bind(key.lpu, key.ltype, key.dateReq, key.dateVer);
    // A version never received reads as an empty state and, like "sent" or "rejected", may be
    // uploaded.
    const std::string current = state.next() ? state.text(0) : std::string();
    if (current == "accepted")
        return std::string("Заявка уже принята к рассмотрению Департаментом");
    if (current == "approved")
        return std::string("Заявка уже утверждена Департаментом");
    if (upload.lines.empty())
        return std::string("Заявка не содержит ни одной строки");
    return lineRefusal(call.db, upload);
}

void SendReqMethod::store(ServiceCall& call, const Upload& upload, const std::string& result)
{
    // Every upload is written, refused ones included, together with the result text it was
    // answered with.
    call.db.prepare("INSERT INTO uploads(received_at, lpu_id, password, date_req, date_ver, ltype, result) "
                    "VALUES(?, ?, ?, ?, ?, ?, ?)")
        .bind(call.now, upload.key.lpu, upload.password, upload.key.dateReq, upload.key.dateVer,
              std::to_string(upload.key.ltype), result)
        .run();
    // lastInsertId must be read right after the uploads insert, before the file and line inserts
    // run.
    const long long id = call.db.lastInsertId();
    for (const File& file : upload.files)
        call.db.prepare("INSERT INTO upload_files(upload_id, file, comment, sign) VALUES(?, ?, ?, ?)")
            .bind(id, Blob{file.bytes}, file.comment, Blob{file.sign})
            .run();
    for (const Line& line : upload.lines)
        call.db.prepare("INSERT INTO upload_lines(upload_id, reqid, ko, reason, date_add) VALUES(?, ?, ?, ?, ?)")
            .bind(id, line.reqid, line.ko, line.reason, line.dateAdd)
            .run();
}

void SendReqMethod::markSent(ServiceCall& call, const RequestKey& key)
{
    // A new upload starts a new review: earlier acceptance, rejection and visas no longer apply.
    call.db.prepare("INSERT INTO requests(lpu, ltype, date_req, date_ver, state, sent_at) VALUES(?, ?, ?, ?, 'sent', ?) "
                    "ON CONFLICT(lpu, ltype, date_req, date_ver) DO UPDATE SET state='sent', sent_at=excluded.sent_at, "
                    "accept_date=NULL, reject_date=NULL, reject_text=NULL, dep_changed=NULL")
        .bind(key.lpu, key.ltype, key.dateReq, key.dateVer, call.now)
        .run();
    // This runs after the upsert, so the subquery always finds the row's id, even on a first
    // upload, where no visas exist yet.
    call.db.prepare("DELETE FROM visas WHERE request_id=(SELECT id FROM requests WHERE lpu=? AND ltype=? "
                    "AND date_req=? AND date_ver=?)")
        .bind(key.lpu, key.ltype, key.dateReq, key.dateVer)
        .run();
}

void SendReqMethod::handle(ServiceCall& call)
{
    // read throws before the transaction opens, so a malformed envelope leaves nothing stored.
    const Upload upload = read(call);
    // The operator's forced refusal is taken first: it counts its own uses in a transaction.
    const auto forced = call.switches.take("SendReq", "refuse");
    SqliteTransaction transaction(call.db);
    // A forced text replaces the real check completely, so refusal is not evaluated at all. The
    // forced text is what gets stored and answered.
    const std::string result = forced ? *forced : refusal(call, upload).value_or("OK");
    store(call, upload, result);
    // Only "OK" changes the version state, so a forced text of "OK" also marks the version sent.
    if (result == "OK")
        markSent(call, upload.key);
    transaction.commit();
    // The answer is filled only after the commit, so an exception in store or markSent produces a
    // fault instead of a result.
    call.answer.setResultText(result);
    call.outcome = result;
}

} // namespace department
