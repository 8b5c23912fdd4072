// The standard reports about the retail-sale declarations, written into their templates and read
// back with the office suite: the period texts, the purchases per declarant and product type with
// their totals, the duplicate-batch question and its journal line, and the refusals.

#include "OfficeReader.h"
#include "core/AppError.h"
#include "core/SettingsList.h"
#include "db/Statement.h"
#include "reports/declarations/DeclarationReports.h"
#include "support/CaseName.h"
#include "support/ScriptedPrompts.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using reports::DeclarationPeriod;
using reports::DeclarationReportInputs;

// One row of the period table: a case name for the test title, the period as first month, first
// year, last month, last year, and the words expected from text().
struct PeriodCase {
    const char* name;
    DeclarationPeriod period;
    const char* text;  // empty: refused
};

class PeriodText : public ::testing::TestWithParam<PeriodCase> {};

// An empty expected text selects the refusal branch, where check() must throw AppError with the
// fixed message and text() is never asked. Any other case must pass check() and give exactly the
// expected words.
TEST_P(PeriodText, IsWrittenInWordsOrRefused)
{
    const PeriodCase& c = GetParam();
    if (QString::fromUtf8(c.text).isEmpty()) {
        try {
            c.period.check();
            // Reached only when check() returns normally, which for a reversed period counts as a
            // failure.
            FAIL() << "a reversed period must be refused";
        } catch (const core::AppError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Первый отчетный период не должен быть больше второго!"));
        }
        // Returns so that a refused period never reaches the text comparison below.
        return;
    }
    EXPECT_NO_THROW(c.period.check());
    EXPECT_EQ(c.period.text(), QString::fromUtf8(c.text));
}

// ReversedYears is refused even though its first month 1 is below its last month 12, so periods
// must be ordered by year before month. AcrossYears names a month and a year at both ends, while a
// single month is named once.
INSTANTIATE_TEST_SUITE_P(Cases, PeriodText,
                         ::testing::Values(PeriodCase{"OneMonth", {1, 2027, 1, 2027}, "за январь 2027 г."},
                                           PeriodCase{"MayAlone", {5, 2026, 5, 2026}, "за май 2026 г."},
                                           PeriodCase{"AcrossYears", {11, 2026, 2, 2027}, "с ноября 2026 г. по февраль 2027 г."},
                                           PeriodCase{"Reversed", {3, 2027, 2, 2027}, ""},
                                           PeriodCase{"ReversedYears", {1, 2027, 12, 2026}, ""}),
                         testsupport::CaseName());

// The constructor runs before every test. It inserts two product types, three declarants, one
// supplier and five batches, all in month 1.
class DeclarationReportsTest : public ::testing::Test {
protected:
    DeclarationReportsTest()
    {
        exec("insert into S_TYPE (TYPEID, NAME) values ('200', 'Водка')");
        exec("insert into S_TYPE (TYPEID, NAME) values ('261', 'Пиво')");
        // Only the first declarant gets a region.
        exec("insert into S_SENDER (INN, NAME, ADRESS, REGIONID) values ('6700000001', 'Аптека №1', 'ул. Ленина, 1', '1')");
        exec("insert into S_SENDER (INN, NAME, ADRESS) values ('6700000002', 'Магазин', 'ул. Мира, 2')");
        // The kiosk gets no batch, which is why report 3 must list it as a declarant without a
        // declaration.
        exec("insert into S_SENDER (INN, NAME, ADRESS) values ('6700000003', 'Киоск', 'пл. Победы')");
        exec("insert into S_PROVIDER (PVINN, NAME, PVDATE_B, PVDATE_E) values ('6711111111', 'Оптовик', '2020-01-01', '2030-01-01')");
        // In January 2027 the pharmacy buys 10 of type 200 and 2.5 of type 261, and the shop buys
        // 4 and 1 of type 200. These are the source of the 12.5, the 5 and the 15, 2.5, 17.5
        // checked below.
        batch(1, "6700000001", "200", 10);
        batch(2, "6700000001", "261", 2.5);
        batch(3, "6700000002", "200", 4);
        batch(4, "6700000002", "200", 1);
        batch(5, "6700000002", "261", 7, 2026);  // another year: outside the period
        // Commits the inserted rows before any report is run against them.
        m_db.database().transaction().commitRetaining();
    }

    void exec(const char* sql) { db::Statement(m_db.database(), QString::fromUtf8(sql)).execute(); }

    // Inserts one month-1 batch from the single supplier at price 100, with no opening stock,
    // returns or sales. The purchase is bound to both PURCHASE and OSTEND, so closing stock is 0 +
    // purchase. Unless a code is given, EGAIS is "E" followed by the id, so batches differ;
    // passing an existing code makes a duplicate.
    void batch(int id, const char* sender, const char* type, double purchase, int year = 2027, const char* egais = nullptr)
    {
        db::Statement(m_db.database(), QStringLiteral(
            "insert into ALC (ID, YEA, MON, SENDERINN, PVINN, TYPEID, EGAIS, PRICE, OSTBEG, PURCHASE, VOZVRAT, SALE, OSTEND) "
            "values (:ID, :Y, 1, :S, '6711111111', :T, :E, 100, 0, :P, 0, 0, :P)"))
            .bind({{QStringLiteral("ID"), id}, {QStringLiteral("Y"), year}, {QStringLiteral("S"), QString::fromUtf8(sender)},
                   {QStringLiteral("T"), QString::fromUtf8(type)},
                   {QStringLiteral("E"), egais ? QString::fromUtf8(egais) : QStringLiteral("E%1").arg(id)},
                   {QStringLiteral("P"), purchase}})
            .execute();
    }

    // The templates folder is a parameter so that a test can point it at an empty folder.
    // Documents go to the fixture's temporary export folder, and the user is "admin".
    reports::DeclarationReports reportsIn(const QString& templates)
    {
        return reports::DeclarationReports(m_db.database(), m_prompts, m_settings, QStringLiteral("admin"), templates,
                                           m_export.path());
    }

    // Inputs for the given report index over January 2027 alone. Every other input keeps its
    // default, so no declarant INN is set.
    static DeclarationReportInputs january(int report)
    {
        DeclarationReportInputs inputs;
        inputs.report = report;
        inputs.period = {1, 2027, 1, 2027};
        return inputs;
    }

    testsupport::TestDatabase m_db;
    // Gives the report the answers that the test scripts, in order.
    testsupport::ScriptedPrompts m_prompts;
    core::SettingsList m_settings;
    // Destination folder for written documents, removed together with the fixture.
    QTemporaryDir m_export;
    // Template folder fixed at build time by a macro.
    const QString m_templates = QStringLiteral(PARVENOX_TEMPLATES_DIR);
};

TEST_F(DeclarationReportsTest, PurchasesPerDeclarantAndTypeAddUpToTheTotalRow)
{
    // Report index 7 gives the purchase table per declarant and product type.
    const QString path = reportsIn(m_templates).run(january(7));
    const OfficeDocument document = readWithOffice(path);
    // Any failure to read the document, including an office suite that is not installed, stops the
    // test here with the reason.
    ASSERT_TRUE(document.error.isEmpty()) << document.error.toStdString();
    ASSERT_EQ(document.tableRows.size(), 4) << document.text.toStdString();  // headings, two declarants, ИТОГО
    EXPECT_EQ(document.tableRows[0], (QStringList{QStringLiteral("Наименование"), QStringLiteral("Водка"),
                                                  QStringLiteral("Пиво"), QStringLiteral("Всего")}));
    // A declarant is shown as its name with the address in brackets, and quantities use a decimal
    // comma. The shop's beer shows 0 because its only beer batch falls in 2026.
    EXPECT_EQ(document.tableRows[1], (QStringList{QStringLiteral("Аптека №1 (ул. Ленина, 1)"), QStringLiteral("10"),
                                                  QStringLiteral("2,5"), QStringLiteral("12,5")}));
    EXPECT_EQ(document.tableRows[2], (QStringList{QStringLiteral("Магазин (ул. Мира, 2)"), QStringLiteral("5"),
                                                  QStringLiteral("0"), QStringLiteral("5")}));
    // 10 + 5 = 15 of type 200 and 2.5 of type 261 give 17.5 in all.
    EXPECT_EQ(document.tableRows[3], (QStringList{QStringLiteral("ИТОГО"), QStringLiteral("15"), QStringLiteral("2,5"),
                                                  QStringLiteral("17,5")}));
    EXPECT_TRUE(document.text.contains(QStringLiteral("за январь 2027 г."))) << document.text.toStdString();
}

// The dialog's percentage: from 0 through the rows read and each record written to 100, never
// going back, each figure once.
TEST_F(DeclarationReportsTest, ProgressRunsFromZeroThroughEachRecordToAHundred)
{
    reports::DeclarationReports reports = reportsIn(m_templates);
    std::vector<int> percents;
    // Records every percentage reported during the run.
    reports.setProgress([&percents](int percent) { percents.push_back(percent); });
    ASSERT_FALSE(reports.run(january(7)).isEmpty());  // three records: two declarants and ИТОГО
    // Zero, the rows-read mark, 100 and the steps for the three records must give at least five
    // figures.
    ASSERT_GE(percents.size(), 5u);
    EXPECT_EQ(percents.front(), 0);
    EXPECT_EQ(percents[1], reports::DeclarationReports::kRowsReadPercent);
    EXPECT_EQ(percents.back(), 100);
    // Sorted with no equal neighbours means each figure is strictly larger than the one before.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(std::adjacent_find(percents.begin(), percents.end()), percents.end());

    // The same object runs a second report, so its progress must start again at 0 rather than
    // continue from 100.
    percents.clear();
    ASSERT_FALSE(reports.run(january(3)).isEmpty());  // a second report starts from 0 again
    EXPECT_EQ(percents.front(), 0);
    EXPECT_EQ(percents.back(), 100);
}

TEST_F(DeclarationReportsTest, DeclarantsWithoutADeclarationAreListed)
{
    const OfficeDocument document = readWithOffice(reportsIn(m_templates).run(january(3)));
    ASSERT_TRUE(document.error.isEmpty()) << document.error.toStdString();
    // Headings plus one row, because the kiosk is the only declarant with no batch.
    ASSERT_EQ(document.tableRows.size(), 2);
    // value() gives an empty string for a missing cell, so a short row fails the comparison
    // instead of reading past the list.
    EXPECT_EQ(document.tableRows[1].value(1), QStringLiteral("Киоск"));
}

TEST_F(DeclarationReportsTest, DuplicateBatchesAreSummedOnlyWhenTheUserAgreesWithAJournalLine)
{
    batch(6, "6700000002", "200", 3, 2027, "E3");  // the same EGAIS, price and supplier as batch 3
    m_db.database().transaction().commitRetaining();
    // Report index 0, run for the shop alone.
    DeclarationReportInputs inputs = january(0);
    inputs.declarantInn = QStringLiteral("6700000002");
    // Counts the journal lines with the operation and object that the report writes when it sums
    // batches.
    const auto journalLines = [this] {
        return db::Statement(m_db.database(), QStringLiteral("select count(*) from JOURNAL where OPER='D' and OBJ='ALC'"))
            .scalar()
            .toInt();
    };

    // Refusing the question yields no document and writes nothing to the journal.
    m_prompts.answer(core::PromptButton::No);
    EXPECT_TRUE(reportsIn(m_templates).run(inputs).isEmpty());
    EXPECT_EQ(journalLines(), 0);

    m_prompts.answer(core::PromptButton::Yes);
    // A new reports object is built for each run, so the scripted answer is the only thing that
    // differs between the two runs.
    const QString path = reportsIn(m_templates).run(inputs);
    EXPECT_EQ(journalLines(), 1);
    // The journal text names the month in words, the year and the declarant in quotes.
    EXPECT_EQ(db::Statement(m_db.database(), QStringLiteral("select DESCR from JOURNAL where OBJ='ALC'")).scalar().toString(),
              QStringLiteral("Суммирование партий за январь 2027 года для \"Магазин\""));
    const OfficeDocument document = readWithOffice(path);
    ASSERT_TRUE(document.error.isEmpty()) << document.error.toStdString();
    // E3 twice summed into one row with 4 + 3 bought; E4 alone.
    EXPECT_EQ(document.tableRows.size(), 3) << document.text.toStdString();
    EXPECT_TRUE(document.text.contains(QStringLiteral("Магазин"))) << document.text.toStdString();
}

TEST_F(DeclarationReportsTest, EntriesWithoutADocumentAndMissingTemplatesSaySo)
{
    try {
        // Index 1 is a listed entry that produces no document. Its message calls it entry 2, so
        // indices are zero-based against the numbered titles.
        reportsIn(m_templates).run(january(1));
        FAIL() << "the entry makes no document";
    } catch (const core::AppError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Отчет \"2. Отчет по видам продукции\" в этой версии программы документа не формирует."));
    }
    // A fresh, empty folder, so report 5 finds no template in it.
    QTemporaryDir empty;
    try {
        reportsIn(empty.path()).run(january(5));
        FAIL() << "the template is missing";
    } catch (const core::AppError& error) {
        // The message must name the missing template file.
        EXPECT_TRUE(error.message().contains(QStringLiteral("Проверка.rtf"))) << error.message().toStdString();
    }
    EXPECT_THROW(reportsIn(m_templates).run(DeclarationReportInputs{}), core::AppError);  // "Выберите отчет!"
}

}  // namespace
