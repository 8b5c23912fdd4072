/*
 * Rewrites named parameters and checks identifiers in SQL text. toPositional skips quoted
 * literals, quoted names and comments, so a colon inside them is copied unchanged.
 */
#include "db/SqlText.h"

namespace db {
namespace {

bool isNameStart(QChar c)
{
    // Only ASCII letters and underscore start a name, so a colon before a digit, a space or
    // another colon is copied as plain text.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'$';
}

// Index just past a quoted section that starts at `from` with `quote`; doubled quotes escape.
qsizetype skipQuoted(const QString& sql, qsizetype from, QChar quote)
{
    qsizetype i = from + 1;
    while (i < sql.size()) {
        if (sql[i] == quote) {
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    // An unclosed quote runs to the end of the text.
    return i;
}

}  // namespace

PositionalSql toPositional(const QString& sql)
{
    PositionalSql result;
    result.sql.reserve(sql.size());
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        qsizetype end = i + 1;
        if (c == u'\'' || c == u'"') {
            end = skipQuoted(sql, i, c);
        } else if (c == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
            end = sql.indexOf(u'\n', i);
            end = end < 0 ? sql.size() : end;
        } else if (c == u'/' && i + 1 < sql.size() && sql[i + 1] == u'*') {
            end = sql.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? sql.size() : end + 2;
        } else if (c == u':' && i + 1 < sql.size() && isNameStart(sql[i + 1])) {
            end = i + 1;
            while (end < sql.size() && isNameChar(sql[end]))
                ++end;
            result.names.append(sql.mid(i + 1, end - i - 1).toUpper());
            result.sql.append(u'?');
            i = end;
            continue;
        }
        result.sql.append(QStringView(sql).mid(i, end - i));
        i = end;
    }
    return result;
}

QString lastLine(const QString& sql)
{
    const QString trimmed = sql.trimmed();
    const qsizetype newline = trimmed.lastIndexOf(u'\n');
    // Trimming first keeps a trailing newline from making the last line empty.
    return newline < 0 ? trimmed : trimmed.mid(newline + 1).trimmed();
}

bool isPlainIdentifier(const QString& name)
{
    if (name.isEmpty() || !isNameStart(name[0]))
        return false;
    for (const QChar c : name) {
        if (!isNameChar(c))
            return false;
    }
    return true;
}

}  // namespace db
