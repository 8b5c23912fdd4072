/*
 * Loads a JSON publish file into the state file. publishFile reads and parses the file and hands
 * the root object to publish. publish runs each section loader in one transaction, checks
 * references between tables, stores meta.last_change and only then commits, so any throw stops it
 * before the commit. Most loaders act only when their section key is present; they then delete the
 * whole table and insert every object. approved instead upserts request by request. References are
 * checked after all loaders have run, so a file may publish medicines together with the lists that
 * name them.
 */
#include "Publisher.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "DateText.h"
#include "DepartmentError.h"
#include "JsonFields.h"
#include "SqliteDb.h"
#include "SqliteStatement.h"
#include "SqliteTransaction.h"

namespace department {

namespace {

// Calls `each` with the fields of every object of a section; nothing when the section is absent.
template <typename Each>
bool forEachObject(const QJsonObject& root, const char* section, Each each)
{
    // A missing key is undefined and is skipped. An explicit null is neither undefined nor an
    // array, so it throws.
    const QJsonValue value = root.value(QLatin1String(section));
    if (value.isUndefined())
        return false;
    if (!value.isArray())
        throw DepartmentError(std::string("section \"") + section + "\" must be an array");
    const QJsonArray items = value.toArray();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!items[i].isObject())
            throw DepartmentError(std::string(section) + "[" + std::to_string(i) + "] must be an object");
        const QJsonObject object = items[i].toObject();
        // The label passed to JsonFields is the section and index, e.g. "lists[2]", and nested
        // calls build their own labels the same way.
        each(JsonFields(object, std::string(section) + "[" + std::to_string(i) + "]"), object);
    }
    // The return value is true when the section was present; the callers here ignore it.
    return true;
}

// The first value a check query finds, or nothing when the references hold.
std::optional<std::string> firstDangling(SqliteDb& db, const char* sql)
{
    // Each check query selects the offending values. Only the first row is reported, as text in
    // column 0.
    SqliteStatement query = db.prepare(sql);
    if (!query.next())
        return std::nullopt;
    return query.text(0);
}

} // namespace

Publisher::Publisher(SqliteDb& db) : db_(db) {}

void Publisher::publishFile(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        throw DepartmentError("cannot read " + path + ": " + file.errorString().toStdString());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (document.isNull())
        throw DepartmentError(path + ": " + error.errorString().toStdString() + " at offset "
                              + std::to_string(error.offset));
    if (!document.isObject())
        throw DepartmentError(path + ": the top level must be an object");
    publish(document.object());
}

void Publisher::publish(const QJsonObject& root)
{
    // Every loader, the reference checks and the last_change row share this one transaction.
    SqliteTransaction transaction(db_);
    institutions(root);
    groups(root);
    mnn(root);
    medicines(root);
    namedIds(root, "reasons", "reasons");
    namedIds(root, "file_kinds", "file_kinds");
    periods(root);
    lists(root);
    approved(root);
    // This runs after all sections are loaded, so a reference can be satisfied by a section of the
    // same file.
    checkReferences();

    JsonFields top(root, "publish file");
    // When the file has no last_change, the current time is used, so every publish stamps meta.
    std::string lastChange = top.optionalText("last_change").value_or(datetext::now());
    // A given value is checked as well; a malformed one throws before commit is reached.
    if (!datetext::isDateTime(lastChange))
        throw DepartmentError("last_change must be YYYY-MM-DDTHH:MM:SS");
    db_.prepare("INSERT OR REPLACE INTO meta(key, value) VALUES('last_change', ?)").bind(lastChange).run();
    transaction.commit();
}

void Publisher::institutions(const QJsonObject& root)
{
    if (!root.contains(QLatin1String("institutions")))
        return;
    // The section replaces the table completely: an empty array leaves no institutions at all.
    db_.exec("DELETE FROM institutions");
    forEachObject(root, "institutions", [&](const JsonFields& f, const QJsonObject&) {
        db_.prepare("INSERT INTO institutions(id, name, c_ogrn, password) VALUES(?, ?, ?, ?)")
            .bind(f.text("id"), f.optionalText("name"), f.optionalText("c_ogrn"), f.text("password"))
            .run();
    });
}

void Publisher::groups(const QJsonObject& root)
{
    namedIds(root, "groups", "med_groups");
}

// Shared by the groups (stored in med_groups), reasons and file_kinds sections. The table name is
// joined into the SQL and is only ever passed as a literal here.
void Publisher::namedIds(const QJsonObject& root, const char* section, const char* table)
{
    if (!root.contains(QLatin1String(section)))
        return;
    db_.exec(std::string("DELETE FROM ") + table);
    forEachObject(root, section, [&](const JsonFields& f, const QJsonObject&) {
        db_.prepare(std::string("INSERT INTO ") + table + "(id, name) VALUES(?, ?)")
            .bind(f.integer("id"), f.text("name"))
            .run();
    });
}

void Publisher::mnn(const QJsonObject& root)
{
    if (!root.contains(QLatin1String("mnn")))
        return;
    db_.exec("DELETE FROM mnn");
    forEachObject(root, "mnn", [&](const JsonFields& f, const QJsonObject&) {
        db_.prepare("INSERT INTO mnn(c_mnn, name_mnn, name_mnn_l) VALUES(?, ?, ?)")
            .bind(f.text("c_mnn"), f.text("name_mnn"), f.text("name_mnn_l"))
            .run();
    });
}

void Publisher::medicines(const QJsonObject& root)
{
    if (!root.contains(QLatin1String("medicines")))
        return;
    db_.exec("DELETE FROM medicines");
    forEachObject(root, "medicines", [&](const JsonFields& f, const QJsonObject&) {
        // groupid is read as an integer but bound as its decimal text, e.g. 5 becomes "5". An
        // absent groupid stays empty.
        const auto group = f.optionalInteger("groupid");
        std::optional<std::string> groupText;
        if (group)
            groupText = std::to_string(*group);
        db_.prepare("INSERT INTO medicines(id, name, c_mnn, groupid, use_fact, tov, expensive, c_lf, doz_ls, "
                    "name_l) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            .bind(f.integer("id"), f.text("name"), f.optionalText("c_mnn"), groupText,
                  f.optionalText("use_fact"), f.optionalText("tov"), f.optionalText("expensive"),
                  f.optionalText("c_lf"), f.optionalText("doz_ls"), f.optionalText("name_l"))
            .run();
    });
}

void Publisher::periods(const QJsonObject& root)
{
    if (!root.contains(QLatin1String("periods")))
        return;
    db_.exec("DELETE FROM periods");
    forEachObject(root, "periods", [&](const JsonFields& f, const QJsonObject&) {
        // actual is stored as 1 or 0.
        db_.prepare("INSERT INTO periods(ltype, date_req, date_ver, actual) VALUES(?, ?, ?, ?)")
            .bind(f.source("ltype"), f.date("date_req"), f.date("date_ver"), f.flag("actual", true) ? 1 : 0)
            .run();
    });
}

void Publisher::lists(const QJsonObject& root)
{
    if (!root.contains(QLatin1String("lists")))
        return;
    // All list items go, not only those of the lists in the file, so a "lists" section must carry
    // every list that should remain.
    db_.exec("DELETE FROM list_items");
    forEachObject(root, "lists", [&](const JsonFields& f, const QJsonObject& list) {
        // The list-level key is read once and repeated on every item row, because list_items has
        // no separate list table.
        const int ltype = f.source("ltype");
        const std::string dateReq = f.date("date_req");
        const std::string dateVer = f.date("date_ver");
        // A list without "items" inserts nothing, so it leaves no trace: lists exist only through
        // their items.
        forEachObject(list, "items", [&](const JsonFields& item, const QJsonObject&) {
            db_.prepare("INSERT INTO list_items(ltype, date_req, date_ver, reqid, cena) VALUES(?, ?, ?, ?, ?)")
                .bind(ltype, dateReq, dateVer, item.integer("reqid"), item.decimal("cena", true))
                .run();
        });
    });
}

void Publisher::approved(const QJsonObject& root)
{
    // No table is cleared here. Absent sections do nothing, and each object upserts one request
    // keyed by institution, source, period and version.
    forEachObject(root, "approved", [&](const JsonFields& f, const QJsonObject& request) {
        const std::string depChanged = f.text("dep_changed");
        if (!datetext::isDateTime(depChanged))
            throw DepartmentError("approved: dep_changed must be YYYY-MM-DDTHH:MM:SS");
        const std::string dateVer = f.date("date_ver");
        // On conflict, state and dep_changed are overwritten and the reject fields are cleared.
        // Other columns, such as sent_at and accept_date, keep their values.
        db_.prepare("INSERT INTO requests(lpu, ltype, date_req, date_ver, state, dep_changed) "
                    "VALUES(?, ?, ?, ?, 'approved', ?) ON CONFLICT(lpu, ltype, date_req, date_ver) DO UPDATE "
                    "SET state='approved', dep_changed=excluded.dep_changed, reject_date=NULL, reject_text=NULL")
            .bind(f.text("lpu"), f.source("ltype"), f.date("date_req"), dateVer, depChanged)
            .run();
        // The id is looked up by the key just written, whether the upsert inserted a row or
        // updated one.
        SqliteStatement id = db_.prepare("SELECT id FROM requests WHERE lpu=? AND ltype=? AND date_req=? AND date_ver=?");
        id.bind(f.text("lpu"), f.source("ltype"), f.date("date_req"), dateVer).next();
        const long long requestId = id.integer(0);
        // The request's earlier approved lines are replaced wholesale by the lines in the file.
        db_.prepare("DELETE FROM approved_lines WHERE request_id=?").bind(requestId).run();
        forEachObject(request, "lines", [&](const JsonFields& line, const QJsonObject&) {
            // ko is required here. Each line's date_add is the request's version date.
            const auto ko = line.decimal("ko", false);
            if (!ko)
                throw DepartmentError("approved lines: field \"ko\" is missing");
            db_.prepare("INSERT INTO approved_lines(request_id, reqid, ko, date_add) VALUES(?, ?, ?, ?)")
                .bind(requestId, line.integer("reqid"), *ko, dateVer)
                .run();
        });
    });
}

void Publisher::checkReferences()
{
    struct Check {
        const char* what;
        const char* sql;
    };
    // The checks run in the listed order and the first one that finds a value throws. Each message
    // ends with a space so the value can follow it, e.g. "an approved request names an unknown
    // medicine 42".
    static const Check kChecks[] = {
        {"a medicine names an unknown international name ",
         "SELECT m.c_mnn FROM medicines m LEFT JOIN mnn n ON n.c_mnn=m.c_mnn "
         "WHERE m.c_mnn IS NOT NULL AND n.c_mnn IS NULL"},
        {"a medicine names an unknown group ",
         "SELECT m.groupid FROM medicines m LEFT JOIN med_groups g ON g.id=m.groupid "
         "WHERE m.groupid IS NOT NULL AND g.id IS NULL"},
        {"an allowed list names an unknown medicine ",
         "SELECT l.reqid FROM list_items l LEFT JOIN medicines m ON m.id=l.reqid WHERE m.id IS NULL"},
        {"an allowed list has no period ",
         "SELECT l.ltype || ' ' || l.date_req || ' ' || l.date_ver FROM list_items l LEFT JOIN periods p "
         "ON p.ltype=l.ltype AND p.date_req=l.date_req AND p.date_ver=l.date_ver WHERE p.ltype IS NULL"},
        {"an approved request names an unknown institution ",
         "SELECT r.lpu FROM requests r LEFT JOIN institutions i ON i.id=r.lpu "
         "WHERE r.sent_at IS NULL AND i.id IS NULL"},
        {"an approved request names an unknown medicine ",
         "SELECT a.reqid FROM approved_lines a JOIN requests r ON r.id=a.request_id "
         "LEFT JOIN medicines m ON m.id=a.reqid WHERE r.sent_at IS NULL AND m.id IS NULL"},
    };
    // firstDangling returns nothing when a query finds no row, so a check that passes adds
    // nothing.
    for (const Check& check : kChecks)
        if (auto value = firstDangling(db_, check.sql))
            throw DepartmentError(std::string(check.what) + *value);
}

} // namespace department
