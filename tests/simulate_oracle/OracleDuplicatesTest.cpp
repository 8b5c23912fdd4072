// The oracle's duplicate check on the demo register: a person written twice (by names and birth
// date anywhere, by an identifying SNILS within one institution) is found; the register as
// seeded is the baseline and passes.

#include "Oracle.h"
#include "support/CaseName.h"
#include "support/TestDatabase.h"

#include "db/Statement.h"
#include "register/PersonLookup.h"

#include <gtest/gtest.h>

namespace {

// Which parts of the source person the inserted person copies: nothing, the names with the birth
// date, the SNILS, or an invalid SNILS set on both people.
enum class Copy { Nothing, NamesAndBirthDate, Snils, InvalidSnils };

struct DuplicateCase {
    const char* name;
    Copy copy;
    bool violation;
};

class OracleDuplicatesTest : public ::testing::TestWithParam<DuplicateCase> {};

// A new person copying what the case names of an existing person with an identifying SNILS.
void addCopy(db::Database& db, Copy copy)
{
    // Only live persons (DEL not '+') with some SNILS are candidates, ordered by IDP so the same
    // source is picked every run.
    const db::Dataset persons = db::Statement(db, QStringLiteral(
        "select IDP, FAM, IM, OT, DR, SS, LPU_ID from WREG_PEOPLE where DEL<>'+' and SS is not null order by IDP")).open();
    // The loop stops at the first row whose SNILS isIdentitySnils accepts.
    int source = -1;
    for (int row = 0; row < persons.rowCount() && source < 0; ++row)
        if (beneficiaries::PersonLookup::isIdentitySnils(persons.value(row, 5).toString()))
            source = row;
    // An ASSERT inside a void helper only returns from addCopy; the test body goes on.
    ASSERT_GE(source, 0) << "the demo register holds no person with an identifying SNILS";
    const bool sameNames = copy == Copy::NamesAndBirthDate;
    // Only the Snils case copies the source's number; the invalid case overwrites it below.
    QString snils = QStringLiteral("000-000-000 00");
    if (copy == Copy::Snils)
        snils = persons.value(source, 5).toString();
    if (copy == Copy::InvalidSnils)
        snils = QStringLiteral("нет");
    // The new IDP is one above the largest. Except in the names case the surname differs, while
    // the first name, patronymic, birth date and institution are always copied, so the SNILS case
    // matches by SNILS within one institution.
    db::Statement(db, QStringLiteral(
        "insert into WREG_PEOPLE(IDP, FAM, IM, OT, DR, SS, LPU_ID, LTYPE, DEL) "
        "values((select max(IDP)+1 from WREG_PEOPLE), :FAM, :IM, :OT, :DR, :SS, :LPU_ID, 2, '-')"))
        .bind({{QStringLiteral("FAM"), sameNames ? persons.value(source, 1) : QVariant(QStringLiteral("НОВЫЙ-ДВОЙНИК"))},
               {QStringLiteral("IM"), persons.value(source, 2)},
               {QStringLiteral("OT"), persons.value(source, 3)},
               {QStringLiteral("DR"), persons.value(source, 4)},
               {QStringLiteral("SS"), snils},
               {QStringLiteral("LPU_ID"), persons.value(source, 6)}})
        .execute();
    // An invalid SNILS shared twice names nobody: it must not count.
    if (copy == Copy::InvalidSnils)
        db::Statement(db, QStringLiteral("update WREG_PEOPLE set SS='нет' where IDP=:IDP"))
            .setInt(QStringLiteral("IDP"), persons.value(source, 0).toLongLong())
            .execute();
    // The rows are committed so the oracle, which is given only the database path, sees them.
    db.transaction().commit();
}

TEST_P(OracleDuplicatesTest, NewDuplicatesAreFound)
{
    testsupport::TestDatabase database(testsupport::TestDatabase::Kind::Demo);
    // The oracle opens the same database file as SYSDBA, with the remaining settings empty.
    simulate::Oracle oracle({database.path(), QStringLiteral("SYSDBA"), QString(), QString(), QString()});
    if (GetParam().copy != Copy::Nothing)
        addCopy(database.database(), GetParam().copy);

    int found = 0;
    QString text;
    // No operation records are passed, so the duplicate check works from the register alone.
    for (const simulate::Violation& violation : oracle.checkDay(0, QDate(2027, 1, 15), {})) {
        EXPECT_NE(violation.invariant, 0) << violation.text.toStdString();
        if (violation.invariant == 2) {
            ++found;
            text = violation.text;
        }
    }
    // Only invariant 2 violations are counted, at most one per case; the last one's text is
    // printed.
    EXPECT_EQ(found, GetParam().violation ? 1 : 0) << text.toStdString();
}

const DuplicateCase kDuplicates[] = {
    {"SeededRegisterPasses", Copy::Nothing, false},
    {"SameNamesAndBirthDate", Copy::NamesAndBirthDate, true},
    {"SameIdentifyingSnils", Copy::Snils, true},
    {"SharedInvalidSnilsNamesNobody", Copy::InvalidSnils, false},
};

INSTANTIATE_TEST_SUITE_P(Duplicates, OracleDuplicatesTest, ::testing::ValuesIn(kDuplicates), testsupport::CaseName{});

}  // namespace
