// The oracle's journal check: a saved register card needs its journal line by its user within
// the operation's time, under the person's id (a presence is journalled under its person).

#include "Oracle.h"
#include "support/CaseName.h"
#include "support/TestDatabase.h"

#include "core/Journal.h"
#include "db/Statement.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// table, keyColumn and key name the saved row; journalObject and journalUser are what the journal
// line is written with.
struct JournalCase {
    const char* name;
    const char* table;
    const char* keyColumn;
    qint64 key;
    const char* journalObject;  // nullptr: no line written
    const char* journalUser;
    bool violation;
};

class OracleJournalTest : public ::testing::TestWithParam<JournalCase> {};

TEST_P(OracleJournalTest, EverySavedCardHasItsLine)
{
    const JournalCase& param = GetParam();
    testsupport::TestDatabase database(testsupport::TestDatabase::Kind::Demo);
    simulate::OperationRecord record;
    record.workstation = QStringLiteral("ws2");
    record.role = QStringLiteral("registrar");
    record.kind = QStringLiteral("register.saveCard");
    // The operation's window is read from the wall clock on both sides of the journal write, so
    // the line falls between startMs and endMs.
    record.startMs = QDateTime::currentMSecsSinceEpoch();
    simulate::Effect effect;
    effect.table = QString::fromLatin1(param.table);
    effect.key = {{QString::fromLatin1(param.keyColumn), param.key}};
    // The effect records registr as the saving user, and a line written by another user does not
    // count.
    effect.fields = {{QStringLiteral("USERID"), QStringLiteral("registr")}};
    record.effects = {effect};
    if (param.journalObject) {
        // The presence's person comes from its row, as the card journals it.
        const QString person = param.key == 7 ? QStringLiteral("7")
                                              : db::Statement(database.database(),
                                                              QStringLiteral("select IDP from WREG_PEOPLEREG where IDPREG=:K"))
                                                    .setInt(QStringLiteral("K"), param.key)
                                                    .scalar()
                                                    .toString();
        // The line is written with the case's user, object name and person id.
        core::writeJournal(database.database(), QString::fromLatin1(param.journalUser),
                           {QStringLiteral("E"), QString::fromLatin1(param.journalObject), person, QVariant(), std::nullopt});
        // Committed so the oracle sees the line.
        database.database().transaction().commit();
    }
    record.endMs = QDateTime::currentMSecsSinceEpoch();

    simulate::Oracle oracle({database.path(), QStringLiteral("SYSDBA"), QString(), QString(), QString()});
    QStringList found;
    for (const simulate::Violation& violation : oracle.checkDay(0, QDate(2027, 1, 15), {record})) {
        EXPECT_NE(violation.invariant, 0) << violation.text.toStdString();
        // Only invariant 5 violations are kept.
        if (violation.invariant == 5)
            found << violation.text;
    }
    EXPECT_EQ(found.size(), param.violation ? 1 : 0) << found.join(u'\n').toStdString();
}

// A line by the same user under the person passes. No line, or a line by vrach, fails. A presence
// journalled as WREG_PEOPLE under its person passes; under another object it fails.
const JournalCase kJournal[] = {
    {"PersonJournalled", "WREG_PEOPLE", "IDP", 7, "WREG_PEOPLE", "registr", false},
    {"PersonNotJournalled", "WREG_PEOPLE", "IDP", 7, nullptr, nullptr, true},
    {"PersonJournalledByAnother", "WREG_PEOPLE", "IDP", 7, "WREG_PEOPLE", "vrach", true},
    {"PresenceUnderItsPerson", "WREG_PEOPLEREG", "IDPREG", 1, "WREG_PEOPLE", "registr", false},
    {"PresenceUnderAnotherObject", "WREG_PEOPLEREG", "IDPREG", 1, "WREG_LS", "registr", true},
};

INSTANTIATE_TEST_SUITE_P(Journal, OracleJournalTest, ::testing::ValuesIn(kJournal), testsupport::CaseName{});

}  // namespace
