#pragma once

#include "OracleViolation.h"

#include <QDate>
#include <QStringList>

namespace db {
class Database;
}

namespace simulate {

class OracleRecordIndex;
class OracleRowReader;

// Every acknowledged change the program journals has its journal line: written by the
// operation's user, within the operation's time, about the changed row's journal object. The
// register cards journal their person (a presence under WREG_PEOPLE, a category under
// WREG_PEOPLECATL, a scheme under WREG_LS, all by the person's IDP); a request's deletion is
// journalled under its name. A row saved by the same operation as its person (the person card's
// first category) is covered by the person's line. Changes the program does not journal (request
// lines, a request's header fields, the upload's marks), wholesale loads (which journal the
// load, not its rows) and the sibling program's writes are not asked for.
class InvariantJournalled {
public:
    InvariantJournalled(db::Database& database, const OracleRecordIndex& index, OracleRowReader& rows);

    // `date`: the simulated day. A line stamped with the program's clock (the simulated date at
    // the machine's time of day) counts as well as one stamped with the server's.
    QList<Violation> check(int day, const QDate& date);

    // The user an operation ran as: its details' "user", else the demo user of its role.
    static QString userOf(const OperationRecord& record);

private:
    db::Database& m_database;
    const OracleRecordIndex& m_index;
    OracleRowReader& m_rows;
};

}  // namespace simulate
