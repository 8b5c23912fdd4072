#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace db {
class Database;
}

namespace core {

// One line of the audit journal (table JOURNAL): what was done (OPER: "I" added, "E" changed,
// "D" deleted, "U" sent or changed by the Department, "R" rejected, "A" accepted, "S" approved,
// "" for program events), to which table's row, and a note.
struct JournalEntry {
    QString oper;
    QString obj;      // "REQUEST", "WREG_PEOPLE", "WREG_PEOPLECATL", "WREG_LS", "WREG", "PROGRAM", "IMPORT"
    QString objId;
    QVariant descr;   // null when there is no note
    std::optional<QDateTime> ts;  // the event's own time; the server's clock when absent
};

// Writes one journal line in the shared transaction for `user`; the caller commits it with the
// change it describes. The id comes from g_autoinc; the note is cut to the column's 500
// characters.
void writeJournal(db::Database& database, const QString& user, const JournalEntry& entry);

}  // namespace core
