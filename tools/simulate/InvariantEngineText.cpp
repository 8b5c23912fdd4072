/*
 * Detects text in user-facing messages that reads like the Firebird engine's English. engineTextIn
 * tries a fixed list of known phrases first, then any run of four or more Latin words. check
 * applies it to every message of the given day's records and reports a kind 7 violation for each
 * record that shows such text.
 */
#include "InvariantEngineText.h"

#include <QRegularExpression>

namespace simulate {

QString engineTextIn(const QString& message)
{
    static const QRegularExpression phrases(
        QStringLiteral("lock conflict|deadlock|update conflicts with concurrent update|violation of|Statement failed|"
                       "Dynamic SQL Error|concurrent transaction number|arithmetic exception|conversion error|SQLSTATE|"
                       "Error while|unsuccessful metadata update|attempt to store duplicate value|"
                       "no permission for|Token unknown|Column unknown|Table unknown|string right truncation|"
                       "connection shutdown|connection lost|Unable to complete network request|"
                       "I/O error|operating system directive|internal Firebird consistency check|"
                       "validation error for column|cannot transliterate|Malformed string"),
        QRegularExpression::CaseInsensitiveOption);
    // Known phrases are tried first, so their text is what gets reported when a message holds
    // both.
    if (const QRegularExpressionMatch match = phrases.match(message); match.hasMatch())
        return match.captured(0);
    // Four or more words of Latin letters in a row, blanks between them; a word may end with a
    // comma, colon or full stop as words of a sentence do.
    static const QRegularExpression englishRun(
        QStringLiteral("(?<![\\w./\\\\-])[A-Za-z][A-Za-z']*[,:;.]?(?:[ \\t]+[A-Za-z][A-Za-z']*[,:;.]?){3,}(?![\\w/\\\\-])"));
    // The lookarounds reject runs glued to word characters, dots, slashes or hyphens, so words
    // inside a path are not counted. "Cannot open the report file" matches as a whole five-word
    // run.
    if (const QRegularExpressionMatch match = englishRun.match(message); match.hasMatch())
        return match.captured(0);
    return {};
}

QList<Violation> InvariantEngineText::check(int day, const QList<OperationRecord>& allRecords) const
{
    QList<Violation> violations;
    for (const OperationRecord& record : allRecords) {
        if (record.day != day)
            continue;
        for (const QString& message : record.messages) {
            const QString found = engineTextIn(message);
            if (found.isEmpty())
                continue;
            violations.append({7, QStringLiteral("%1 (%2 of %3) showed the engine's text \"%4\": %5")
                                      .arg(record.kind, QString::number(record.seq), record.workstation, found,
                                           message.left(300)),
                               {record}});
            // One violation per record: later messages of the same record are not examined.
            break;
        }
    }
    return violations;
}

}  // namespace simulate
