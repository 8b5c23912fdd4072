// The persons list of the register window against a small register: every filter part and the
// switches, run through the window's own statement on a real database.

#include "core/AppError.h"
#include "core/grid/GridQuery.h"
#include "register/DiagnosisCodeList.h"
#include "register/RegisterFilter.h"
#include "register/RegisterQueries.h"
#include "support/CaseName.h"
#include "support/QStringPrinter.h"
#include "support/RegisterSeed.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using beneficiaries::RegisterFilter;

namespace {

// The database is created and seeded once per suite and shared by every case. No case writes to
// it, so case order cannot change results.
class SmallRegister : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_db = std::make_unique<testsupport::TestDatabase>();
        registerseed::seedSmallRegister(s_db->database());
    }
    static void TearDownTestSuite() { s_db.reset(); }

    // Runs the window's own persons statement with its filter line replaced by personsFilter's
    // text, binds each value, and returns the set of IDP. Order and repeats are ignored.
    static std::set<int> personsFor(const RegisterFilter& filter)
    {
        core::grid::GridQuery query(s_db->database(), beneficiaries::personsSql());
        const beneficiaries::SqlCondition condition = beneficiaries::personsFilter(filter);
        query.setLine(beneficiaries::kPersonsFilterLine, condition.text);
        for (const auto& [name, value] : condition.bindings)
            query.bind(name, value);
        const db::Dataset rows = query.open();
        std::set<int> ids;
        for (int row = 0; row < rows.rowCount(); ++row)
            ids.insert(rows.value(row, QStringLiteral("IDP")).toInt());
        return ids;
    }

    static inline std::unique_ptr<testsupport::TestDatabase> s_db;
};

// persons is the exact set of IDP the filter must list.
struct FilterCase {
    const char* name;
    RegisterFilter filter;
    std::set<int> persons;
};

// The base of every case: the seeded institution and source "1".
RegisterFilter federal()
{
    RegisterFilter filter;
    filter.institutionId = registerseed::kInstitution;
    filter.ltype = QStringLiteral("1");
    return filter;
}

// Source "2", with the military list enabled so the military value takes effect unless a case
// disables it.
RegisterFilter regional()
{
    RegisterFilter filter = federal();
    filter.ltype = QStringLiteral("2");
    filter.militaryEnabled = true;
    return filter;
}

// Takes the filter by value, applies the change and returns the copy, so each case is built inline
// without touching the base.
template <typename Change>
RegisterFilter with(RegisterFilter filter, Change change)
{
    change(filter);
    return filter;
}

class PersonsFilterTest : public SmallRegister, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(PersonsFilterTest, ListsExactlyThePersonsTheFilterAllows)
{
    EXPECT_EQ(personsFor(GetParam().filter), GetParam().persons);
}

INSTANTIATE_TEST_SUITE_P(Cases, PersonsFilterTest, ::testing::Values(
    // Persons saved by a deleted user stay (2, 3); excluded ones go while the switch is pressed (2);
    // a person in no register at all stays (3); deleted ones (6) and other institutions' (7) never show.
    FilterCase{"FederalHidesTheExcludedKeepsDeletedUsersPersons", federal(), {1, 3}},
    FilterCase{"FederalWithTheExcluded", with(federal(), [](auto& f) { f.withoutExcluded = false; }), {1, 2, 3}},
    FilterCase{"Regional", regional(), {4, 5, 8}},
    FilterCase{"MilitaryParticipants", with(regional(), [](auto& f) { f.military = 1; }), {4}},
    FilterCase{"MilitaryFamilies", with(regional(), [](auto& f) { f.military = 2; }), {8}},
    FilterCase{"MilitaryIgnoredWhileTheListIsDisabled",
               with(regional(), [](auto& f) { f.military = 1; f.militaryEnabled = false; }), {4, 5, 8}},
    FilterCase{"DepartmentOfTheSavingUser", with(regional(), [](auto& f) { f.departmentId = 20; }), {4, 8}},
    FilterCase{"MedicineNeedsAnActualSchemeWhileExcludedHidden",
               with(regional(), [](auto& f) { f.medicineId = 100; }), {}},
    FilterCase{"MedicineAnySchemeWithTheExcluded",
               with(regional(), [](auto& f) { f.medicineId = 100; f.withoutExcluded = false; }), {5}},
    FilterCase{"Category", with(regional(), [](auto& f) { f.categoryCode = QStringLiteral("201"); }), {4}},
    FilterCase{"WithoutCategory", with(regional(), [](auto& f) { f.categoryCode = QStringLiteral("-1"); }), {5}},
    FilterCase{"CategoryEndedHiddenWhileExcludedHidden",
               with(federal(), [](auto& f) { f.categoryCode = QStringLiteral("010"); f.withoutExcluded = false; }), {1, 2}},
    FilterCase{"InternationalName", with(federal(), [](auto& f) { f.innCode = QStringLiteral("M1"); }), {1}},
    FilterCase{"WithoutInternationalName", with(regional(), [](auto& f) { f.innCode = QStringLiteral("-1"); }), {4}},
    FilterCase{"ActualSchemesOnly", with(regional(), [](auto& f) { f.actualSchemesOnly = true; }), {4}},
    FilterCase{"DiagnosisRangeAndSingleCode",
               with(regional(), [](auto& f) { f.diagnosisCodes = QStringLiteral("E10-E14, E66"); }), {4, 5}},
    FilterCase{"DiagnosisRange", with(regional(), [](auto& f) { f.diagnosisCodes = QStringLiteral("E10-E14"); }), {4}},
    FilterCase{"DiagnosisSingleCode", with(regional(), [](auto& f) { f.diagnosisCodes = QStringLiteral("E66"); }), {5}},
    FilterCase{"Register", with(regional(), [](auto& f) { f.registerId = 3; }), {4}},
    FilterCase{"RegisterOpenPresencesOnly", with(federal(), [](auto& f) { f.registerId = 7; }), {1}},
    FilterCase{"RegisterEveryPresence",
               with(federal(), [](auto& f) { f.registerId = 7; f.withoutExcluded = false; }), {1, 2}},
    FilterCase{"SurnameBeginning", with(federal(), [](auto& f) { f.surname = QStringLiteral("сид"); }), {3}}),
    testsupport::CaseName());

// Code lists as they are written in the reference: prefixes of any length, any letter case,
// blanks and empty items, a semicolon for a comma. Items that still cannot be read take no part
// (the rest of the list filters as usual) and never widen the list; values stay bound.
struct CodeListCase {
    const char* name;
    const char* codes;
    // Regional persons 4, 5 and 8 are the pool, so every expected set is a subset of {4, 5, 8}.
    std::set<int> persons;  // regional persons: 4 has E10.9, 5 E66.1, 8 I10
};

class DiagnosisCodeListFilterTest : public SmallRegister, public ::testing::WithParamInterface<CodeListCase> {};

TEST_P(DiagnosisCodeListFilterTest, ListsThePersonsOfTheReadableCodes)
{
    // Only diagnosisCodes differs from the regional base, so any change in the result comes from
    // the code list.
    RegisterFilter filter = regional();
    filter.diagnosisCodes = QString::fromUtf8(GetParam().codes);
    EXPECT_EQ(personsFor(filter), GetParam().persons);
}

INSTANTIATE_TEST_SUITE_P(Cases, DiagnosisCodeListFilterTest, ::testing::Values(
    CodeListCase{"LowerCase", "e10-e14,e66", {4, 5}},
    CodeListCase{"ChapterLetterOnly", "E", {4, 5}},
    CodeListCase{"ShortPrefix", "E1", {4}},
    CodeListCase{"ChapterOfAnotherLetter", "I", {8}},
    CodeListCase{"TrailingComma", "E10-E14, E66,", {4, 5}},
    CodeListCase{"EmptyItemsAndBlanks", " , ,E66 , ,", {5}},
    CodeListCase{"SemicolonSeparator", "E10-E14; I10", {4, 8}},
    CodeListCase{"UnreadableItemLeftOut", "E10'--, E66", {5}},
    CodeListCase{"RangeWithThreeEndsLeftOut", "E10-E12-E14, I10", {8}},
    CodeListCase{"NothingReadableMatchesNobody", "10-14", {}},
    CodeListCase{"OpenRangeMatchesNobody", "E10-", {}},
    CodeListCase{"QuotedTextNeverWidens", "E10' or '1'='1", {}}),
    testsupport::CaseName());

// items are expected in written order. unreadable keeps items exactly as written, spacing and case
// included.
struct ParseCase {
    const char* name;
    const char* codes;
    QVector<beneficiaries::DiagnosisCodeItem> items;
    QStringList unreadable;
};

class DiagnosisCodeListParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(DiagnosisCodeListParseTest, ReadsItemsAndKeepsTheUnreadable)
{
    const beneficiaries::DiagnosisCodeList list = beneficiaries::parseDiagnosisCodes(QString::fromUtf8(GetParam().codes));
    EXPECT_EQ(list.items, GetParam().items);
    EXPECT_EQ(list.unreadable, GetParam().unreadable);
}

// A single code is an item whose low and high ends are equal.
beneficiaries::DiagnosisCodeItem code(const char* low, const char* high = nullptr)
{
    return {QString::fromLatin1(low), QString::fromLatin1(high ? high : low)};
}

// Blanks are dropped even inside ranges and codes are upper-cased. Semicolons split like commas
// and empty items vanish. An open range, a missing letter, '*', three range ends or a Cyrillic
// letter in place of the Latin one make an item unreadable.
INSTANTIATE_TEST_SUITE_P(Cases, DiagnosisCodeListParseTest, ::testing::Values(
    ParseCase{"SplitsAtCommasWithoutBlanks", " E10 - E14 ,E66,I25.2", {code("E10", "E14"), code("E66"), code("I25.2")}, {}},
    ParseCase{"UpperCases", "c, e1,e11.9", {code("C"), code("E1"), code("E11.9")}, {}},
    ParseCase{"SkipsEmptyItems", ",E11,,;", {code("E11")}, {}},
    ParseCase{"Empty", "", {}, {}},
    ParseCase{"KeepsUnreadableAsWritten", "E10-,10-14,E1*,E10-E12-E14,J45", {code("J45")},
              {QStringLiteral("E10-"), QStringLiteral("10-14"), QStringLiteral("E1*"), QStringLiteral("E10-E12-E14")}},
    ParseCase{"CyrillicLetterIsNotACode", "Е11", {}, {QStringLiteral("Е11")}}),
    testsupport::CaseName());

TEST(DiagnosisCodeListTest, WarningNamesTheGroupAndItsUnreadableItems)
{
    // No warning when every item is readable; a trailing comma only adds an empty item.
    EXPECT_TRUE(beneficiaries::unreadableCodesWarning(QStringLiteral("Диабет"), QStringLiteral("e10-e14, E66,")).isEmpty());
    // Otherwise the warning quotes the group's name and lists each unreadable item.
    const QString warning = beneficiaries::unreadableCodesWarning(QStringLiteral("Диабет"), QStringLiteral("E10-E14,E66-"));
    EXPECT_TRUE(warning.contains(QStringLiteral("\"Диабет\""))) << warning.toStdString();
    EXPECT_TRUE(warning.contains(QStringLiteral("E66-"))) << warning.toStdString();
}

}  // namespace
