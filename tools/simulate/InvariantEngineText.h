#pragma once

#include "OracleViolation.h"

namespace simulate {

// The part of a message shown to a user that reads like the database engine's own English text
// ("lock conflict on no wait transaction", "Dynamic SQL Error", "SQLSTATE = 40001", ...), or an
// empty text when there is none. Besides the engine's known phrases, any run of four or more
// English words separated by blanks counts: the program's messages are Russian, and the names
// of medicines, files or addresses they quote are rarely four English words in a row.
QString engineTextIn(const QString& message);

// No message shown to a user carries the engine's English text: the program translates every
// engine error into a Russian sentence.
class InvariantEngineText {
public:
    QList<Violation> check(int day, const QList<OperationRecord>& allRecords) const;
};

}  // namespace simulate
