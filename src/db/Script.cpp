/*
 * Splits an isql-style script into statements and runs each one. splitScript walks the text once.
 * skipLiteral lets it jump over quotes and comments, so a terminator inside them never ends a
 * statement. At each terminator the piece loses its leading comments and is either applied as a
 * SET TERM, dropped when empty or a bare COMMIT, or kept. runScript hands each kept piece to
 * executeImmediate in a fresh Transaction, which encodes it to WIN1251 and sends it unprepared.
 */
#include "db/Script.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/FbApi.h"
#include "db/Transaction.h"
#include "text/Codepage.h"

#include <QRegularExpression>

namespace db {
namespace {

// Index just past a quoted section or comment starting at `i`, or `i` when none starts there.
qsizetype skipLiteral(const QString& s, qsizetype i)
{
    const QChar c = s[i];
    if (c == u'\'' || c == u'"') {
        qsizetype j = i + 1;
        while (j < s.size()) {
            if (s[j] == c) {
                // A doubled quote escapes itself, so 'it''s' is skipped as one literal; an
                // unclosed quote runs to the end of the text.
                if (j + 1 < s.size() && s[j + 1] == c) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return j;
    }
    if (c == u'-' && i + 1 < s.size() && s[i + 1] == u'-') {
        const qsizetype end = s.indexOf(u'\n', i);
        // The newline itself is not skipped; the caller's next step reads it as ordinary text.
        return end < 0 ? s.size() : end;
    }
    if (c == u'/' && i + 1 < s.size() && s[i + 1] == u'*') {
        const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
        return end < 0 ? s.size() : end + 2;
    }
    return i;
}

bool isSkipped(const QString& statement)
{
    // Only the whole statement is matched, so COMMIT followed by anything else still goes to the
    // server.
    static const QRegularExpression commit(QStringLiteral("^(COMMIT|COMMIT\\s+WORK)$"),
                                           QRegularExpression::CaseInsensitiveOption);
    return statement.isEmpty() || commit.match(statement).hasMatch();
}

// Removes leading comments and blanks so that an all-comment piece counts as empty.
QString stripLeadingComments(QString statement)
{
    for (;;) {
        statement = statement.trimmed();
        if (statement.startsWith(QStringLiteral("--"))) {
            const qsizetype end = statement.indexOf(u'\n');
            statement = end < 0 ? QString() : statement.mid(end + 1);
        } else if (statement.startsWith(QStringLiteral("/*"))) {
            const qsizetype end = statement.indexOf(QStringLiteral("*/"));
            statement = end < 0 ? QString() : statement.mid(end + 2);
        } else {
            return statement;
        }
    }
}

}  // namespace

QStringList splitScript(const QString& script)
{
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < script.size()) {
        const qsizetype skipped = skipLiteral(script, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        // Tested only after skipLiteral found nothing here, and as a whole string, so a
        // two-character terminator like ^^ must appear in full.
        if (QStringView(script).mid(i).startsWith(terminator)) {
            // Taken before the match below can replace the terminator: after "SET TERM ^ ;" the
            // ";" just read must be stepped over, not the new "^".
            const qsizetype terminatorLength = terminator.size();
            const QString statement = stripLeadingComments(script.mid(start, i - start));
            const auto term = setTerm.match(statement);
            // "SET TERM ^ ;" gives the piece "SET TERM ^", and "^" becomes the terminator; a later
            // "SET TERM ; ^" restores ";".
            if (term.hasMatch())
                terminator = term.captured(1);
            else if (!isSkipped(statement))
                statements.append(statement);
            i += terminatorLength;
            start = i;
            continue;
        }
        ++i;
    }
    // Text after the last terminator is still a statement, so a script need not end with one.
    const QString tail = stripLeadingComments(script.mid(start));
    if (!isSkipped(tail) && !setTerm.match(tail).hasMatch())
        statements.append(tail);
    return statements;
}

void runScript(Database& database, const QString& script)
{
    // A failing statement throws out of the loop, and its uncommitted Transaction is rolled back
    // by its destructor.
    for (const QString& statement : splitScript(script)) {
        Transaction transaction(database);
        transaction.start();
        executeImmediate(database, transaction, statement);
        transaction.commit();
    }
}

void executeImmediate(Database& database, Transaction& transaction, const QString& statement)
{
    QChar bad;
    const auto bytes = text::encode(statement, text::Codepage::Win1251, &bad);
    if (!bytes)
        throw DbError(DbError::kTransliteration, -104,
                      QStringLiteral("Символ «%1» скрипта нельзя передать серверу в кодировке WIN1251").arg(bad),
                      statement);
    fb::Status status;
    // The 3 is the SQL dialect; the null metadata and buffers mean no parameters go in and no
    // output is read.
    database.handle()->execute(&status, transaction.handle(), static_cast<unsigned>(bytes->size()),
                               bytes->constData(), 3, nullptr, nullptr, nullptr, nullptr);
    status.check(statement);
    // Marks a pending write, which keeps renewIfIdle from ending the transaction before it is
    // committed.
    transaction.written();
}

}  // namespace db
