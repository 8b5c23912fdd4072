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

class SmallRegister : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_db = std::make_unique<testsupport::TestDatabase>();
        registerseed::seedSmallRegister(s_db->database());
    }
    static void TearDownTestSuite() { s_db.reset(); }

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

struct FilterCase {
    const char* name;
    RegisterFilter filter;
    std::set<int> persons;
};

RegisterFilter federal()
{
    RegisterFilter filter;
    filter.institutionId = registerseed::kInstitution;
    filter.ltype = QStringLiteral("1");
    return filter;
}

RegisterFilter regional()
{
    RegisterFilter filter = federal();
    filter.ltype = QStringLiteral("2");
    filter.militaryEnabled = true;
    return filter;
}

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

TEST_F(SmallRegister, DiagnosisGroupOfAnotherFormIsRefusedAndNeverRun)
{
    for (const char* codes : {"E10-E14; E66", "E10-", "E10'--", "10-14", "E10-E12-E14"}) {
        RegisterFilter filter = regional();
        filter.diagnosisCodes = QString::fromUtf8(codes);
        try {
            beneficiaries::personsFilter(filter);
            ADD_FAILURE() << "accepted: " << codes;
        } catch (const core::AppError& error) {
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("Список кодов группы диагнозов \"") + filter.diagnosisCodes))
                << error.message().toStdString();
        }
    }
}

TEST(DiagnosisCodeListTest, SplitsAtCommasWithoutBlanks)
{
    const QVector<beneficiaries::DiagnosisCodeItem> items = beneficiaries::parseDiagnosisCodes(QStringLiteral(" E10 - E14 ,E66,I25.2"));
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0], (beneficiaries::DiagnosisCodeItem{QStringLiteral("E10"), QStringLiteral("E14")}));
    EXPECT_EQ(items[1], (beneficiaries::DiagnosisCodeItem{QStringLiteral("E66"), QStringLiteral("E66")}));
    EXPECT_EQ(items[2], (beneficiaries::DiagnosisCodeItem{QStringLiteral("I25.2"), QStringLiteral("I25.2")}));
}

}  // namespace
