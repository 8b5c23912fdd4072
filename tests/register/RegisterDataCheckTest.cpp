// The register data check against a fixture with one case of each kind of error: exactly one row
// per kind with its count and what it concerns, duplicates by names across the whole database,
// duplicates by insurance number only for valid numbers, the allowed list taken as one list, and
// an empty federal register.

#include "register/RegisterDataCheck.h"
#include "support/CaseName.h"
#include "support/QStringPrinter.h"
#include "support/RegisterSeed.h"
#include "support/TestDatabase.h"

#include "SnilsIdentityCases.h"

#include <gtest/gtest.h>

#include <QMap>

using beneficiaries::RegisterDataCheck;
using registerseed::exec;

namespace {

// One row of the check's result: RC count, LTYPE, DOP extra text and FIO names. The defaulted ==
// lets whole maps of rows be compared.
struct CheckRow {
    int count;
    int ltype;
    QString extra;
    QString names;
    bool operator==(const CheckRow&) const = default;
};

// Lets gtest print a CheckRow in failure messages instead of raw bytes.
void PrintTo(const CheckRow& row, std::ostream* out)
{
    *out << row.count << " " << row.ltype << " " << row.extra.toStdString() << " | " << row.names.toStdString();
}

// Builds one case of each error kind for institution L1. The numbers in the comments below are the
// kinds, and the expected map in the first test lists the row each must give.
class RegisterDataCheckFixture : public ::testing::Test {
protected:
    RegisterDataCheckFixture()
    {
        exec(db(), QStringLiteral("insert into SP_REQLPU (ID, C_OGRN, NAME) values ('L1', '1', 'Первая больница')"));
        exec(db(), QStringLiteral("insert into SP_MNN (C_MNN, NAME_MNN) values ('M1', 'Метформин')"));
        // Medicine 100 belongs to international name M1. Medicine 101 names M2, which has no
        // SP_MNN row.
        exec(db(), QStringLiteral("insert into SP_REQ (ID, NAME, C_MNN) values (100, 'Метформин табл.', 'M1')"));
        exec(db(), QStringLiteral("insert into SP_REQ (ID, NAME, C_MNN) values (101, 'Инсулин', 'M2')"));
        // The latest list of each source is its latest period with that period's latest version:
        // medicine 100 only. A later version of an older period must not stand in for it.
        allow(2, "2025-01-01", "2025-03-01", 100);
        // Same period as the line above but an older version, so this list of medicine 101 is not
        // the latest.
        allow(2, "2025-01-01", "2025-02-01", 101);
        // An older period with the newest version of all. Its medicine 101 must still not count as
        // allowed, so person 6's scheme of 101 is reported.
        allow(2, "2024-07-01", "2025-06-01", 101);
        // The federal source's list, kept apart from source 2's.
        allow(1, "2025-01-01", "2025-03-01", 100);

        person(1, "АНДРЕЕВ", 2);            // 1: two presences of one diagnosis in one register
        presence(1, 1, 6, 2, "I10");
        presence(2, 1, 6, 2, "I10");
        person(2, "БОРИСОВ", 2);            // 2: two categories of one diagnosis
        category(1, 2, "201", 2, "E11");
        category(2, 2, "201", 2, "E11");
        person(3, "ВАСИЛЬЕВ", 2);           // 3: a presence without a diagnosis
        presence(3, 3, 6, 2, nullptr);
        person(4, "ГРИГОРЬЕВ", 2);          // 4: a category without a diagnosis
        category(3, 4, "202", 2, nullptr);
        person(5, "ДМИТРИЕВ", 1);           // 5 and 12: a regional scheme of a federal person, no presence
        scheme(1, 5, 100, 3, 2, "2025-01-01");
        person(6, "ЕГОРОВ", 2);             // 6: a medicine missing from the latest allowed list
        presence(6, 6, 6, 2, "I10");
        scheme(2, 6, 101, 6, 2, "2025-01-01");
        // Both persons get snilsFor(70). The expected row has that number as its extra text and a
        // count of 2.
        person(7, "ЖУКОВ", 2, "L1", 70);    // 7: one insurance number twice
        person(8, "ЗАЙЦЕВ", 2, "L1", 70);
        person(9, "ИЛЬИН", 2);              // 8: the same names and birth date twice here, once elsewhere:
        person(10, "ИЛЬИН", 2);
        // L2 is another institution, yet this person is part of the names duplicate: the expected
        // count is 3.
        person(11, "ИЛЬИН", 2, "L2");
        person(12, "КИРИЛЛОВ", 1);          // 9: federal, missing from the federal register
        category(4, 12, "010", 1, "E11");
        person(13, "ЛЕОНОВ", 1);            // 10: a federal person with a regional category
        category(5, 13, "201", 2, "E11");
        person(14, "МАКСИМОВ", 1);          // 11: a federal person in the regional register
        presence(14, 14, 6, 2, "I10");
        person(15, "НИКИТИН", 2);           // 13: two started schemes of one international name
        presence(15, 15, 6, 2, "E11");
        scheme(3, 15, 100, 6, 2, "2025-01-01");
        scheme(4, 15, 100, 6, 2, "2025-02-01");
        person(16, "ОРЛОВ", 2);             // 14: a scheme without a start
        presence(16, 16, 6, 2, "E11");
        scheme(5, 16, 100, 6, 2, nullptr);
        // A deleted person's presence without a diagnosis must not add to Vasilyev's row, which
        // stays at count 1.
        person(17, "ПАВЛОВ", 2, "L1", 0, "+");  // a deleted person counts for nothing,
        presence(18, 17, 6, 2, nullptr);
        // Person 1's ended third I10 presence must leave the duplicate count at 2.
        presence(19, 1, 6, 2, "I10", QStringLiteral("2020-01-01"));  // an ended presence neither

        // Persons 5, 13 and 14 are in the load of 2025-05-01. Person 12 is only in the older
        // 2025-04-01 load and is still reported missing, so only the latest load counts as the
        // federal register.
        for (int idp : {5, 13, 14})
            exec(db(), QStringLiteral("insert into REGISTR (SS, DATE_REG) values (:SS, '2025-05-01')"),
                 {{QStringLiteral("SS"), registerseed::snilsFor(idp)}});
        exec(db(), QStringLiteral("insert into REGISTR (SS, DATE_REG) values (:SS, '2025-04-01')"),
             {{QStringLiteral("SS"), registerseed::snilsFor(12)}});
        db().transaction().commitRetaining();
    }

    db::Database& db() { return m_db.database(); }

    void allow(int ltype, const char* period, const char* version, int medicine)
    {
        exec(db(), QStringLiteral("insert into REQLIST (LTYPE, DATE_REQ, DATE_VER, REQID) values (:L, :P, :V, :M)"),
             {{QStringLiteral("L"), ltype}, {QStringLiteral("P"), QString::fromLatin1(period)},
              {QStringLiteral("V"), QString::fromLatin1(version)}, {QStringLiteral("M"), medicine}});
    }
    // All persons share first name, patronymic and birth date (1960-02-01), so surnames alone tell
    // them apart. The insurance number is the person's own unless snilsOf names another; DEL "-"
    // keeps them live and "+" deletes them.
    void person(int idp, const char* surname, int ltype, const char* lpu = "L1", int snilsOf = 0, const char* del = "-")
    {
        exec(db(), QStringLiteral("insert into WREG_PEOPLE (IDP, FAM, IM, OT, DR, SS, LPU_ID, LTYPE, DEL) values "
                                  "(:IDP, :FAM, 'ИВАН', 'ИВАНОВИЧ', '1960-02-01', :SS, :LPU, :LT, :DEL)"),
             {{QStringLiteral("IDP"), idp}, {QStringLiteral("FAM"), QString::fromUtf8(surname)},
              {QStringLiteral("SS"), registerseed::snilsFor(snilsOf ? snilsOf : idp)},
              {QStringLiteral("LPU"), QString::fromLatin1(lpu)}, {QStringLiteral("LT"), ltype},
              {QStringLiteral("DEL"), QString::fromLatin1(del)}});
    }
    // Presences start 2024-01-01. A null end means open, and a null mkb leaves the diagnosis
    // empty.
    void presence(int id, int idp, int reg, int ltype, const char* mkb, const QVariant& end = {})
    {
        exec(db(), QStringLiteral("insert into WREG_PEOPLEREG (IDPREG, IDP, IDREG, LTYPE, DATE_B, DATE_E, MKB) values "
                                  "(:ID, :IDP, :REG, :LT, '2024-01-01', :E, :MKB)"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("IDP"), idp}, {QStringLiteral("REG"), reg}, {QStringLiteral("LT"), ltype},
              {QStringLiteral("E"), end}, {QStringLiteral("MKB"), mkb ? QVariant(QString::fromLatin1(mkb)) : QVariant()}});
    }
    void category(int id, int idp, const char* code, int ltype, const char* diagnosis)
    {
        exec(db(), QStringLiteral("insert into WREG_PEOPLECATL (IDPC, IDP, C_CATL, DSKOD, DATE_BN, LTYPE) values "
                                  "(:ID, :IDP, :C, :DS, '2024-01-01', :LT)"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("IDP"), idp}, {QStringLiteral("C"), QString::fromLatin1(code)},
              {QStringLiteral("DS"), diagnosis ? QVariant(QString::fromLatin1(diagnosis)) : QVariant()},
              {QStringLiteral("LT"), ltype}});
    }
    // Schemes are actual ('+') and tied to no presence. A null start gives the "no start date"
    // case.
    void scheme(int id, int idp, int medicine, int reg, int ltype, const char* start)
    {
        exec(db(), QStringLiteral("insert into WREG_LS (IDL, IDP, IDLS, IDREG, LTYPE, DATEADDEDIT, TOPICAL) values "
                                  "(:ID, :IDP, :LS, :REG, :LT, :D, '+')"),
             {{QStringLiteral("ID"), id}, {QStringLiteral("IDP"), idp}, {QStringLiteral("LS"), medicine},
              {QStringLiteral("REG"), reg}, {QStringLiteral("LT"), ltype},
              {QStringLiteral("D"), start ? QVariant(QString::fromLatin1(start)) : QVariant()}});
    }

    // Runs the check for L1 and keys rows by COMMENT. The EXPECT_FALSE fails when a kind appears
    // twice, since the later row would overwrite the earlier one in the map.
    QMap<QString, CheckRow> check()
    {
        const db::Dataset rows = RegisterDataCheck::run(db(), QStringLiteral("L1"));
        QMap<QString, CheckRow> found;
        for (int row = 0; row < rows.rowCount(); ++row) {
            const QString comment = rows.value(row, QStringLiteral("COMMENT")).toString();
            EXPECT_FALSE(found.contains(comment)) << comment.toStdString();
            found.insert(comment, {rows.value(row, QStringLiteral("RC")).toInt(), rows.value(row, QStringLiteral("LTYPE")).toInt(),
                                   rows.value(row, QStringLiteral("DOP")).toString(),
                                   rows.value(row, QStringLiteral("FIO")).toString()});
        }
        return found;
    }

    // Read from WREG_SP_REG so the expected extra text follows whatever the seed calls register 6.
    QString registerName(int idreg)
    {
        return registerseed::scalar(db(), QStringLiteral("select NAMEREG from WREG_SP_REG where IDREG=:R"),
                                    {{QStringLiteral("R"), idreg}})
            .toString();
    }

    testsupport::TestDatabase m_db;
};

// The FIO column as expected: surname, the shared names and the birth date as DD.MM.YYYY.
QString names(const char* surname)
{
    return QString::fromUtf8(surname) + QStringLiteral(" ИВАН ИВАНОВИЧ 01.02.1960");
}

TEST_F(RegisterDataCheckFixture, OneCaseOfEachKindGivesOneRowOfEachKind)
{
    const QMap<QString, CheckRow> found = check();
    // Person-level kinds (insurance number, names, medicine name) carry LTYPE 0. Federal-conflict
    // kinds carry 1 and use the insurance number as extra text; the others carry the row's source.
    // Dmitriev appears under two kinds.
    const QMap<QString, CheckRow> expected{
        {QStringLiteral("Дубль записи регистра: по диагнозу"), {2, 2, registerName(6), names("АНДРЕЕВ")}},
        {QStringLiteral("Дубль записи категории: по диагнозу"), {2, 2, QStringLiteral("Категория 201"), names("БОРИСОВ")}},
        {QStringLiteral("Запись регистра: отсутствует диагноз"), {1, 2, registerName(6), names("ВАСИЛЬЕВ")}},
        {QStringLiteral("Запись категории: отсутствует диагноз"), {1, 2, QStringLiteral("Категория 202"), names("ГРИГОРЬЕВ")}},
        {QStringLiteral("Схема лечения: отсутствует регистр"), {1, 2, QStringLiteral("ЛС Метформин табл."), names("ДМИТРИЕВ")}},
        {QStringLiteral("Схема лечения: отсутствует в допустимых ЛС потребности"), {1, 2, QStringLiteral("ЛС Инсулин"), names("ЕГОРОВ")}},
        {QStringLiteral("Дубль записи пациента: по СНИЛС"), {2, 0, registerseed::snilsFor(70), names("ЗАЙЦЕВ")}},
        {QStringLiteral("Дубль записи пациента: по ФИО, ДР"), {3, 0, QString(), names("ИЛЬИН")}},
        {QStringLiteral("Запись пациента: отсутствует в фед. регистре по СНИЛС"), {1, 1, registerseed::snilsFor(12), names("КИРИЛЛОВ")}},
        {QStringLiteral("Запись категории: есть действующие категории, не соответствующие льготе пациента"),
         {1, 1, registerseed::snilsFor(13), names("ЛЕОНОВ")}},
        {QStringLiteral("Запись регистра: не соответствующая льготе пациента"), {1, 1, registerseed::snilsFor(14), names("МАКСИМОВ")}},
        {QStringLiteral("Схема лечения: не соответствующая льготе пациента"), {1, 1, registerseed::snilsFor(5), names("ДМИТРИЕВ")}},
        {QStringLiteral("Дубль схемы лечения: по МНН"), {2, 0, QStringLiteral("Метформин"), names("НИКИТИН")}},
        {QStringLiteral("Схема лечения: отсутствует дата начала"), {1, 2, QStringLiteral("Метформин табл."), names("ОРЛОВ")}},
    };
    // Exactly 14 rows, so nothing beyond the listed kinds is reported.
    EXPECT_EQ(found.size(), 14);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(found.value(it.key()), it.value()) << it.key().toStdString();
}

// One person here and one registered by another institution are duplicates too.
TEST_F(RegisterDataCheckFixture, DuplicatesByNamesAreFoundAcrossInstitutions)
{
    // New surname not in the seed, so the count of 2 comes only from these two persons.
    person(40, "ЯКОВЛЕВ", 2);
    person(41, "ЯКОВЛЕВ", 2, "L2");
    int found = 0;
    const db::Dataset rows = RegisterDataCheck::run(db(), QStringLiteral("L1"));
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.value(row, QStringLiteral("COMMENT")).toString() == QStringLiteral("Дубль записи пациента: по ФИО, ДР")
            && rows.value(row, QStringLiteral("FIO")).toString() == names("ЯКОВЛЕВ")) {
            EXPECT_EQ(rows.value(row, QStringLiteral("RC")).toInt(), 2);
            ++found;
        }
    }
    // The pair must be reported once, not once per person or per institution.
    EXPECT_EQ(found, 1);
}

// Two persons of the institution sharing a text in the insurance-number column are duplicates by
// it only when it is a valid number.
class DuplicateSnilsTest : public RegisterDataCheckFixture, public ::testing::WithParamInterface<snilscases::SnilsCase> {};

TEST_P(DuplicateSnilsTest, SharedNumberIsADuplicateOnlyWhenValid)
{
    // Both new persons first get their own numbers from person(), then are set to the case's
    // shared text.
    const QString snils = QString::fromUtf8(GetParam().snils);
    for (const auto& [idp, surname] : {std::pair{40, "ЯКОВЛЕВ"}, std::pair{41, "ЮРЬЕВ"}}) {
        person(idp, surname, 2);
        exec(db(), QStringLiteral("update WREG_PEOPLE set SS=:SS where IDP=:IDP"),
             {{QStringLiteral("SS"), snils}, {QStringLiteral("IDP"), idp}});
    }
    QStringList reported;
    const db::Dataset rows = RegisterDataCheck::run(db(), QStringLiteral("L1"));
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.value(row, QStringLiteral("COMMENT")).toString() == QStringLiteral("Дубль записи пациента: по СНИЛС"))
            reported << rows.value(row, QStringLiteral("DOP")).toString();
    }
    reported.sort();
    // The seeded duplicate of snilsFor(70) is always reported. The case's text is added only when
    // the case's identity flag is set.
    QStringList expected{registerseed::snilsFor(70)};
    if (GetParam().identity)
        expected << snils;
    expected.sort();
    EXPECT_EQ(reported, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DuplicateSnilsTest, snilscases::values(), testsupport::CaseName{});

// With REGISTR empty, latestFederalLoad returns the date it is given. Every federal person (5, 12,
// 13, 14) is then missing, even those with rows in REGISTR before the delete.
TEST_F(RegisterDataCheckFixture, AnEmptyFederalRegisterMissesEveryFederalPersonWithACurrentRecord)
{
    exec(db(), QStringLiteral("delete from REGISTR"));
    EXPECT_EQ(RegisterDataCheck::latestFederalLoad(db(), QDate(2026, 2, 3)), QDate(2026, 2, 3));
    const db::Dataset rows = RegisterDataCheck::run(db(), QStringLiteral("L1"));
    QStringList missing;
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.value(row, QStringLiteral("COMMENT")).toString() == QStringLiteral("Запись пациента: отсутствует в фед. регистре по СНИЛС"))
            missing << rows.value(row, QStringLiteral("DOP")).toString();
    }
    missing.sort();
    QStringList expected{registerseed::snilsFor(5), registerseed::snilsFor(12), registerseed::snilsFor(13), registerseed::snilsFor(14)};
    expected.sort();
    EXPECT_EQ(missing, expected);
}

}  // namespace
