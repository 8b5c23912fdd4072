/*
 * Builds the publish file's text from the state file. Each anonymous helper reads one table in a
 * fixed sort order and turns every row into a JSON object, and published() gathers them under one
 * root object and prints it indented. The "lists" section is rebuilt from list_items alone: one
 * list per distinct source, period and version triple, with a nested query for that triple's
 * items.
 */
#include "PublishedReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "SqliteDb.h"
#include "SqliteStatement.h"

namespace department {

namespace {

QString qtext(const SqliteStatement& row, int column)
{
    return QString::fromStdString(row.text(column));
}

QJsonArray periods(SqliteDb& db)
{
    QJsonArray result;
    SqliteStatement rows = db.prepare("SELECT ltype, date_req, date_ver, actual FROM periods ORDER BY ltype, date_req, date_ver");
    while (rows.next()) {
        // actual is held as an integer, and any nonzero value comes back as true.
        result.append(QJsonObject{{QStringLiteral("ltype"), rows.integer(0)},
                                  {QStringLiteral("date_req"), qtext(rows, 1)},
                                  {QStringLiteral("date_ver"), qtext(rows, 2)},
                                  {QStringLiteral("actual"), rows.integer(3) != 0}});
    }
    return result;
}

QJsonArray items(SqliteDb& db, long long ltype, const std::string& dateReq, const std::string& dateVer)
{
    QJsonArray result;
    SqliteStatement rows = db.prepare("SELECT reqid, cena FROM list_items WHERE ltype=? AND date_req=? AND date_ver=? "
                                      "ORDER BY reqid");
    rows.bind(ltype, dateReq, dateVer);
    while (rows.next()) {
        // A NULL price leaves the "cena" key out instead of writing a JSON null.
        QJsonObject item{{QStringLiteral("reqid"), rows.integer(0)}};
        // The price goes back as the text it was published as, so a republish changes nothing.
        if (!rows.isNull(1))
            item.insert(QStringLiteral("cena"), qtext(rows, 1));
        result.append(item);
    }
    return result;
}

QJsonArray lists(SqliteDb& db)
{
    QJsonArray result;
    // A period with no list items produces no list here, although it still appears under
    // "periods".
    SqliteStatement rows = db.prepare("SELECT DISTINCT ltype, date_req, date_ver FROM list_items ORDER BY ltype, date_req, date_ver");
    while (rows.next()) {
        result.append(QJsonObject{{QStringLiteral("ltype"), rows.integer(0)},
                                  {QStringLiteral("date_req"), qtext(rows, 1)},
                                  {QStringLiteral("date_ver"), qtext(rows, 2)},
                                  {QStringLiteral("items"), items(db, rows.integer(0), rows.text(1), rows.text(2))}});
    }
    return result;
}

QJsonArray fileKinds(SqliteDb& db)
{
    QJsonArray result;
    SqliteStatement rows = db.prepare("SELECT id, name FROM file_kinds ORDER BY id");
    while (rows.next())
        result.append(QJsonObject{{QStringLiteral("id"), rows.integer(0)}, {QStringLiteral("name"), qtext(rows, 1)}});
    return result;
}

} // namespace

PublishedReport::PublishedReport(SqliteDb& db) : db_(db) {}

std::string PublishedReport::published()
{
    QJsonObject root;
    SqliteStatement lastChange = db_.prepare("SELECT value FROM meta WHERE key='last_change'");
    // last_change is written only when meta holds it, so a state file without it gives no key at
    // all rather than an empty one.
    if (lastChange.next())
        root.insert(QStringLiteral("last_change"), qtext(lastChange, 0));
    root.insert(QStringLiteral("periods"), periods(db_));
    root.insert(QStringLiteral("lists"), lists(db_));
    root.insert(QStringLiteral("file_kinds"), fileKinds(db_));
    return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

} // namespace department
