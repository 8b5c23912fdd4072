#pragma once

#include "core/grid/TitleSort.h"
#include "db/Dataset.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace db {
class Database;
}

namespace requests {

// The history of one request: its lines of the audit journal (OBJ "REQUEST", OBJID the request's
// id) in time order, each rejection line with the Department's rejection text whose record time
// equals the line's time (the state exchange writes both with the same value).
class RequestHistory {
public:
    // The two fields whose titles sort the list.
    static const QString kTimeField;  // "TS"
    static const QString kUserField;  // "USERID"

    RequestHistory(db::Database& database, qint64 requestId);

    // The history of one beneficiary of the register: the journal lines of the person, of their
    // categories, presences and schemes (OBJID the person's key), in time order.
    static RequestHistory forPerson(db::Database& database, qint64 idp);
    // The heading above a person's history: institution, the user's department, then on a new
    // line "Регистр на " and the current year.
    static QString personHeading(db::Database& database, const QString& institutionName, const QString& departmentId);

    // The statement: the fixed lines, the condition and the order clause as its last line.
    const QString& sql() const { return m_sql; }
    // Reads every line. TEXT holds the rejection text as stored (Windows-1251 bytes) or null.
    db::Dataset open() const;

    // A title click: "order by " + field, or, when the list is sorted so already, the same
    // followed by " descending". Fields are named, not counted.
    void sortBy(const QString& field);
    core::grid::SortMark sortMark(const QString& field) const;

    // The text of a cell of the window: times in the workstation's form, the rejection text with
    // its line breaks shown as blanks.
    static QString cellText(const db::Dataset& rows, int row, const QString& field);

    // The heading above the lines: institution, department, then on a new line the request's
    // year, version date and source ("Заявка на 2027 год, версия на 01.12.2026, источник
    // федеральный"). The department is that of the request's author.
    static QString heading(db::Database& database, qint64 requestId);

private:
    RequestHistory(db::Database& database, qint64 objectId, QString sql);

    db::Database& m_database;
    qint64 m_requestId;  // OBJID of the lines
    QString m_sql;
};

}  // namespace requests
