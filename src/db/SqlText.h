#pragma once

#include <QString>
#include <QStringList>

namespace db {

// A statement with `:NAME` parameters turned into the server's positional `?` markers.
// Names are kept upper case in the order they occur; a name used twice occurs twice.
// Colons inside quoted literals, quoted names and comments are left alone.
struct PositionalSql {
    QString sql;
    QStringList names;
};

PositionalSql toPositional(const QString& sql);

// The last line of a statement: the order clause of a sortable list.
QString lastLine(const QString& sql);

// True when `name` is a plain SQL identifier that may be written into a statement as text.
bool isPlainIdentifier(const QString& name);

}  // namespace db
