// The oracle's first check on a real register: an acknowledged edit the database lost is found,
// with the operations that made it; edits that ran at the same time may leave either value.

#include "Oracle.h"
#include "support/CaseName.h"
#include "support/TestDatabase.h"

#include "db/Statement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using simulate::Effect;
using simulate::OperationRecord;
using simulate::Violation;

// One acknowledged save of the person: when it ran, in ms, and the surname it wrote.
struct Claim {
    qint64 startMs;
    qint64 endMs;
    const char* surname;  // nullptr: the record deleted the row
};

// stored is written to the database before the check, claims become operation records, and
// violation says whether exactly one lost edit is expected.
struct EditCase {
    const char* name;
    const char* stored;  // the surname the database holds; nullptr: the row is gone
    std::vector<Claim> claims;
    bool violation;
};

// The IDP of the demo person every case edits.
constexpr qint64 kPerson = 7;

// seq also names the workstation, so each claim comes from its own workstation: ws0, ws1 and so
// on.
OperationRecord savedPerson(int seq, const Claim& claim)
{
    OperationRecord record;
    record.workstation = QStringLiteral("ws%1").arg(seq);
    record.role = QStringLiteral("registrar");
    record.seq = seq;
    record.kind = QStringLiteral("register.savePerson");
    record.startMs = claim.startMs;
    record.endMs = claim.endMs;
    Effect effect;
    effect.table = QStringLiteral("WREG_PEOPLE");
    effect.key = {{QStringLiteral("IDP"), kPerson}};
    // A save writes the surname and the same birth date the test stores, so only the surname can
    // disagree. A null surname turns the effect into a deletion of the row.
    if (claim.surname)
        effect.fields = {{QStringLiteral("FAM"), QString::fromUtf8(claim.surname)},
                         {QStringLiteral("DR"), QStringLiteral("1961-04-12")}};
    else
        effect.deleted = true;
    record.effects = {effect};
    return record;
}

// Keeps the violations of one invariant, in their original order.
QList<Violation> ofInvariant(const QList<Violation>& all, int invariant)
{
    QList<Violation> found;
    for (const Violation& violation : all)
        if (violation.invariant == invariant)
            found.append(violation);
    return found;
}

class OracleEditsTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(OracleEditsTest, AcknowledgedEditsStayUnlessReplaced)
{
    const EditCase& param = GetParam();
    testsupport::TestDatabase database(testsupport::TestDatabase::Kind::Demo);
    db::Database& db = database.database();
    // Both the surname and the birth date are set, matching the fields a claim's effect lists.
    if (param.stored) {
        db::Statement(db, QStringLiteral("update WREG_PEOPLE set FAM=:FAM, DR=:DR where IDP=:IDP"))
            .bind({{QStringLiteral("FAM"), QString::fromUtf8(param.stored)},
                   {QStringLiteral("DR"), QDate(1961, 4, 12)},
                   {QStringLiteral("IDP"), kPerson}})
            .execute();
    } else {
        // A null stored surname removes the row, for the cases where the row must be gone.
        db::Statement(db, QStringLiteral("delete from WREG_PEOPLE where IDP=:IDP")).setInt(QStringLiteral("IDP"), kPerson).execute();
    }
    // Committed before the oracle opens the file.
    db.transaction().commit();

    QList<OperationRecord> records;
    for (const Claim& claim : param.claims)
        records.append(savedPerson(int(records.size()), claim));
    simulate::Oracle oracle({database.path(), QStringLiteral("SYSDBA"), QString(), QString(), QString()});
    const QList<Violation> all = oracle.checkDay(0, QDate(2027, 1, 15), records);
    // Every check ran (a check that cannot run reports as invariant 0).
    for (const Violation& violation : ofInvariant(all, 0))
        ADD_FAILURE() << violation.text.toStdString();
    const QList<Violation> lost = ofInvariant(all, 1);

    // ASSERT, so lost.first() below is never reached on an empty list.
    ASSERT_EQ(lost.size(), param.violation ? 1 : 0) << (lost.isEmpty() ? std::string() : lost.first().text.toStdString());
    if (param.violation) {
        // A lost edit must name the operations that made it.
        EXPECT_FALSE(lost.first().cause.isEmpty());
    }
}

// Worked cases: one save at 1000-1100 with a different surname stored is lost. Two saves one after
// another require the later value. Saves at 1000-1500 and 1200-1600 overlap, so either value
// passes but a third surname does not. Spaces around the stored surname are ignored. A later
// deletion requires the row to be gone.
const EditCase kEdits[] = {
    {"KeptEdit", "ПЕТРОВ", {{1000, 1100, "ПЕТРОВ"}}, false},
    {"LostEdit", "ИВАНОВ", {{1000, 1100, "ПЕТРОВ"}}, true},
    {"LaterEditWins", "СИДОРОВ", {{1000, 1100, "ПЕТРОВ"}, {2000, 2100, "СИДОРОВ"}}, false},
    {"EarlierEditCameBack", "ПЕТРОВ", {{1000, 1100, "ПЕТРОВ"}, {2000, 2100, "СИДОРОВ"}}, true},
    {"OverlappingEditsFirstValue", "ПЕТРОВ", {{1000, 1500, "ПЕТРОВ"}, {1200, 1600, "СИДОРОВ"}}, false},
    {"OverlappingEditsSecondValue", "СИДОРОВ", {{1000, 1500, "ПЕТРОВ"}, {1200, 1600, "СИДОРОВ"}}, false},
    {"OverlappingEditsNeitherValue", "ИВАНОВ", {{1000, 1500, "ПЕТРОВ"}, {1200, 1600, "СИДОРОВ"}}, true},
    {"PaddedAndTrimmedAgree", "  ПЕТРОВ  ", {{1000, 1100, "ПЕТРОВ"}}, false},
    {"DeletedRowGone", nullptr, {{1000, 1100, "ПЕТРОВ"}, {2000, 2100, nullptr}}, false},
    {"DeletedRowStillThere", "ПЕТРОВ", {{1000, 1100, "ПЕТРОВ"}, {2000, 2100, nullptr}}, true},
    {"SavedRowGone", nullptr, {{1000, 1100, "ПЕТРОВ"}}, true},
};

INSTANTIATE_TEST_SUITE_P(Edits, OracleEditsTest, ::testing::ValuesIn(kEdits), testsupport::CaseName{});

// A request deleted while it was the last one leaves its number to the next one made; when that
// is the Department's approved copy (written by a load no record lists), the deletion is kept.
struct ReusedNumberCase {
    // common is written to REQUEST.COMMON, approved gives DEPCHANGED a timestamp, and violation
    // expects the deletion to be reported as lost.
    const char* name;
    const char* common;
    bool approved;
    bool violation;
};

class OracleReusedRequestNumberTest : public ::testing::TestWithParam<ReusedNumberCase> {};

TEST_P(OracleReusedRequestNumberTest, ADeletedRequestsNumberMayCarryAnApprovedCopy)
{
    const ReusedNumberCase& param = GetParam();
    // A database built from the schema, into which request 88 and one of its lines are inserted
    // below.
    testsupport::TestDatabase database(testsupport::TestDatabase::Kind::FromSchema);
    db::Database& db = database.database();
    // DEPCHANGED holds a timestamp only in the approved case; otherwise it is null.
    db::Statement(db, QStringLiteral("insert into REQUEST (ID, NAME, DATE_REQ, DATE_VER, LTYPE, USERID, COMMON, LPU, DEPCHANGED) "
                                     "values (88, 'Заявка', '2027-01-01', '2027-03-01', 1, 'admin', :COMMON, '0101001', :DEPCHANGED)"))
        .bind({{QStringLiteral("COMMON"), QString::fromLatin1(param.common)},
               {QStringLiteral("DEPCHANGED"), param.approved ? QVariant(QDateTime(QDate(2027, 3, 3), QTime(18, 0))) : QVariant()}})
        .execute();
    db::Statement(db, QStringLiteral("insert into REQUEST_LS (REQUESTID, REQID, KO) values (88, 16, 5)")).execute();
    db.transaction().commit();

    OperationRecord deletion;
    deletion.workstation = QStringLiteral("ws6");
    deletion.role = QStringLiteral("doctor");
    deletion.kind = QStringLiteral("request.delete");
    deletion.startMs = 1000;
    deletion.endMs = 1100;
    // The record claims both the request and its line were deleted, yet both rows stay in the
    // database.
    Effect request;
    request.table = QStringLiteral("REQUEST");
    request.key = {{QStringLiteral("ID"), 88}};
    request.deleted = true;
    Effect line;
    line.table = QStringLiteral("REQUEST_LS");
    line.key = {{QStringLiteral("REQUESTID"), 88}, {QStringLiteral("REQID"), 16}};
    line.deleted = true;
    deletion.effects = {request, line};

    simulate::Oracle oracle({database.path(), QStringLiteral("SYSDBA"), QString(), QString(), QString()});
    // The check runs on the same day as the DEPCHANGED timestamp.
    const QList<Violation> lost = ofInvariant(oracle.checkDay(0, QDate(2027, 3, 3), {deletion}), 1);
    // When reported, the request and its line each count as a lost deletion, hence two.
    EXPECT_EQ(lost.size(), param.violation ? 2 : 0);
}

// Only a common request ('+') that the Department approved excuses the deletion. A non-common
// request, or a common one never approved, is reported.
const ReusedNumberCase kReusedNumbers[] = {
    {"ApprovedCopy", "+", true, false},
    {"DepartmentRequest", "-", false, true},
    {"SummaryNotApproved", "+", false, true},
};

INSTANTIATE_TEST_SUITE_P(Numbers, OracleReusedRequestNumberTest, ::testing::ValuesIn(kReusedNumbers), testsupport::CaseName{});

}  // namespace
