/*
 * Checks DatasetModel, the item model that shows an opened GridQuery's rows as grid columns,
 * against a real test database. The fixture builds the table for each test and gives the model ten
 * columns. It also installs a GridRules set whose callbacks compute, style, reword and permit
 * cells. The tests open statements and then read cell texts, roles, footer totals, edits made
 * through the commit rule, and sort marks.
 */
#include "GridTestData.h"

#include "core/AppError.h"
#include "core/grid/DatasetModel.h"
#include "core/grid/GridQuery.h"
#include "core/grid/TitleSort.h"
#include "db/Numeric.h"
#include "support/TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using core::grid::CellStyle;
using core::grid::DatasetModel;
using core::grid::FooterSpec;
using core::grid::GridColumn;
using core::grid::GridQuery;
using core::grid::GridRow;
using core::grid::GridRules;
using core::grid::LookupList;
using core::grid::SortMark;

namespace {

using gridtest::column;

// Keys 1 to 3 with their texts for the REASON lookup column; cells show the text while EditRole
// gives the key.
std::shared_ptr<LookupList> reasons()
{
    auto list = std::make_shared<LookupList>();
    list->append(1, QStringLiteral("Льготники"));
    list->append(2, QStringLiteral("Стационар"));
    list->append(3, QStringLiteral("Резерв"));
    return list;
}

class DatasetModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixture is rebuilt for every TEST_F, so each test fills a fresh empty database.
        gridtest::createRows(m_db.database());
        QVector<GridColumn> columns = gridtest::lineColumns();  // ID, NAME, KO, CENA
        GridColumn kof = column("KOF", "Количество (float)");
        kof.footer = FooterSpec::sum(QStringLiteral("0.00"));
        GridColumn reason = column("REASON", "Обоснование");
        reason.lookup = reasons();
        reason.readOnly = false;
        GridColumn sum = column("SUMADD", "Сумма, руб.");  // calculated by the rules
        sum.displayFormat = QStringLiteral(",#0.00");
        sum.footer = FooterSpec::sum();
        // Column indexes used by the tests follow this order: 0 ID, 1 NAME, 2 KO, 3 CENA, 4 KOF, 5
        // REASON, 6 D, 7 TS, 8 MEMO, 9 SUMADD.
        columns << kof << reason << column("D", "Дата") << column("TS", "Изменено") << column("MEMO", "Примечание")
                << sum;
        m_model.setColumns(columns);
        m_model.setRules(rules());
    }

    static GridRules rules()
    {
        GridRules rules;
        // SUMADD is KO × CENA computed exactly on the unscaled units: 10.50 is 1050 at scale 2 and
        // 100.10 is 10010 at scale 2, giving 10510500 at scale 4, that is 1051.05. A null KO, or
        // any other column, returns an empty QVariant.
        rules.value = [](const GridRow& row, const GridColumn& c) -> QVariant {
            if (c.field != QStringLiteral("SUMADD") || row.isNull(QStringLiteral("KO")))
                return {};
            const auto ko = row.value(QStringLiteral("KO")).value<db::Numeric>();
            const auto cena = row.value(QStringLiteral("CENA")).value<db::Numeric>();
            return QVariant::fromValue(db::Numeric(ko.units() * cena.units(), ko.scale() + cena.scale()));
        };
        // Rows with COMMON "+" are bold and rows without a REASON key are red, whatever the
        // column.
        rules.style = [](const GridRow& row, const GridColumn&) {
            CellStyle style;
            style.bold = row.text(QStringLiteral("COMMON")) == QStringLiteral("+");
            if (row.isNull(QStringLiteral("REASON")))
                style.foreground = core::grid::colors::red;
            return style;
        };
        // Only the D column is reworded, to its year; std::nullopt leaves the model's own text, so
        // a null date still shows empty.
        rules.text = [](const GridRow& row, const GridColumn& c) -> std::optional<QString> {
            if (c.field == QStringLiteral("D") && !row.isNull(QStringLiteral("D")))
                return QString::number(row.value(QStringLiteral("D")).toDate().year());
            return std::nullopt;
        };
        // Compares the ID text, so only the row with ID 5 (model row 4) refuses edits.
        rules.editable = [](const GridRow& row, const GridColumn&) { return row.text(QStringLiteral("ID")) != "5"; };
        return rules;
    }

    // Each call replaces the model's dataset with a newly opened one; by default it opens the
    // two-line statement from gridtest::selectRows().
    void open(const QString& sql = gridtest::selectRows())
    {
        GridQuery query(m_db.database(), sql);
        m_model.setDataset(query.open());
    }

    testsupport::TestDatabase m_db{testsupport::TestDatabase::Kind::Empty};
    DatasetModel m_model;
};

TEST_F(DatasetModelTest, PassesTheItemModelChecks)
{
    // Fatal mode aborts the test on the first inconsistency the tester finds while the model is
    // filled, edited, emptied, closed and refilled.
    QAbstractItemModelTester tester(&m_model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    open();
    m_model.setData(m_model.index(0, 5), 2);
    // No row has an ID above 100, so this switches the model to an empty dataset.
    open(QStringLiteral("select * from GRID_ROWS where ID > 100\norder by 1"));
    m_model.close();
    open();
    EXPECT_EQ(m_model.rowCount(), 5);
}

TEST_F(DatasetModelTest, CellsShowFormattedValuesKeysAsTextsAndTheRulesOverrides)
{
    open();
    auto text = [this](int row, int c) { return m_model.data(m_model.index(row, c)).toString(); };
    // KO 10.50 through "#.##" loses its trailing zero and shows a comma as the decimal separator.
    EXPECT_EQ(text(0, 2), QStringLiteral("10,5"));
    EXPECT_EQ(text(3, 2), QString());  // null quantity
    EXPECT_EQ(text(0, 3), QStringLiteral("100,10"));
    EXPECT_EQ(text(4, 3), QStringLiteral("0,05"));
    // KOF is the FLOAT copy of KO and has no display pattern, so 0.10 shows as "0,1".
    EXPECT_EQ(text(1, 4), QStringLiteral("0,1"));
    EXPECT_EQ(text(1, 5), QStringLiteral("Стационар"));
    EXPECT_EQ(text(2, 5), QString());  // no key
    // EditRole gives the stored key 2, while the display role gave its lookup text.
    EXPECT_EQ(m_model.data(m_model.index(1, 5), Qt::EditRole).toInt(), 2);
    EXPECT_EQ(text(0, 6), QStringLiteral("2024"));  // the rules' text
    EXPECT_EQ(text(4, 6), QString());
    EXPECT_EQ(text(0, 7), QStringLiteral("15.01.2024"));  // a timestamp at midnight shows its date
    EXPECT_EQ(text(4, 7), QStringLiteral("06.05.2024 07:08:09"));
    // Each character of the blob's "\r\n" becomes a space, so the memo stays on one line.
    EXPECT_EQ(text(0, 8), QStringLiteral("Первая строка  вторая строка"));
    // The ",#0.00" pattern groups thousands with a non-breaking space.
    EXPECT_EQ(text(0, 9), QStringLiteral("1 051,05").replace(u' ', QChar(0x00A0)));  // 10.50 × 100.10
    EXPECT_EQ(text(3, 9), QString());

    // Numeric columns align right and text columns left; only the horizontal bit is compared.
    EXPECT_EQ(m_model.data(m_model.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
              Qt::AlignRight);
    EXPECT_EQ(m_model.data(m_model.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft,
              Qt::AlignLeft);
    const auto styleOf = [this](int row) {
        return m_model.data(m_model.index(row, 1), DatasetModel::StyleRole).value<CellStyle>();
    };
    EXPECT_TRUE(styleOf(0).bold);
    EXPECT_FALSE(styleOf(1).bold);
    EXPECT_EQ(styleOf(2).foreground, core::grid::colors::red);
    EXPECT_FALSE(styleOf(0).foreground.isSet());

    // A "Group|Title" title splits into the section title and the group title, and a title without
    // "|" has no group.
    EXPECT_EQ(m_model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Количество, уп."));
    EXPECT_EQ(m_model.headerData(2, Qt::Horizontal, DatasetModel::GroupTitleRole).toString(), QStringLiteral("Заявка"));
    EXPECT_EQ(m_model.headerData(1, Qt::Horizontal, DatasetModel::GroupTitleRole).toString(), QString());
}

TEST_F(DatasetModelTest, FooterSumsAreExactAndFollowEdits)
{
    open();
    // The reference stays valid across reopen and close, which the later checks rely on.
    const auto& footer = m_model.footer();
    ASSERT_TRUE(footer.isPresent());
    EXPECT_EQ(footer.cell(1).text, QStringLiteral("Итого"));
    // 10.50 + 0.10 + 0.20 + null + 3.00, exactly.
    EXPECT_EQ(footer.cell(2).value.value<db::Numeric>(), db::Numeric(1380, 2));
    // "#.##" shows 13.80 as "13,8".
    EXPECT_EQ(footer.cell(2).text, QStringLiteral("13,8"));
    // CENA: 10010 + 500 + 1235 + 300 + 5 = 12050 units, shown by ",#0.00" as "120,50".
    EXPECT_EQ(footer.cell(3).text, QStringLiteral("120,50"));
    // FLOAT values add as doubles and round by the footer's own pattern.
    EXPECT_EQ(footer.cell(4).text, QStringLiteral("13,80"));
    // A calculated column sums what the rules compute: 1051.05 + 0.5 + 2.47 + 0.15.
    EXPECT_EQ(footer.cell(9).value.value<db::Numeric>(), db::Numeric(10541700, 4));
    // ID has no footer spec, so its cell is empty.
    EXPECT_EQ(footer.cell(0).text, QString());

    QSignalSpy footerChanged(&m_model, &DatasetModel::footerChanged);
    // Row 3 (ID 4) had a null KO, so the total grows by 0.50 to 14.30 and shows as "14,3"; one
    // edit emits footerChanged exactly once.
    m_model.setFieldValue(3, QStringLiteral("KO"), QVariant::fromValue(db::Numeric(5, 1)));
    EXPECT_EQ(footer.cell(2).text, QStringLiteral("14,3"));
    EXPECT_EQ(footerChanged.count(), 1);

    open(QStringLiteral("select * from GRID_ROWS where ID > 100\norder by 1"));
    EXPECT_EQ(footer.cell(2).text, QString());  // the sum of nothing is an empty quantity
    // CENA's pattern has required zeros, so its empty total shows as "0,00".
    EXPECT_EQ(footer.cell(3).text, QStringLiteral("0,00"));
    m_model.close();
    // Closing empties the sums but keeps the label column's fixed text.
    EXPECT_EQ(footer.cell(3).text, QString());
    EXPECT_EQ(footer.cell(1).text, QStringLiteral("Итого"));
}

TEST_F(DatasetModelTest, EditsGoThroughTheWindowsCommitAndARefusalKeepsTheValue)
{
    QVector<QVariant> committed;
    GridRules rules = DatasetModelTest::rules();
    // The commit rule records the accepted values and throws AppError for key 3.
    rules.commit = [&committed](const GridRow&, const GridColumn&, const QVariant& value) {
        if (value.toInt() == 3)
            throw core::AppError(QStringLiteral("Резерв для этой строки не допускается"));
        committed.append(value);
    };
    m_model.setRules(rules);
    open();
    QSignalSpy failed(&m_model, &DatasetModel::editFailed);

    // REASON is editable because its column has readOnly false and the rules allow the row.
    EXPECT_TRUE(m_model.flags(m_model.index(0, 5)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m_model.flags(m_model.index(4, 5)) & Qt::ItemIsEditable);  // the rules forbid row 5
    EXPECT_FALSE(m_model.flags(m_model.index(0, 1)) & Qt::ItemIsEditable);  // read-only column

    EXPECT_TRUE(m_model.setData(m_model.index(0, 5), 2));
    EXPECT_EQ(committed, QVector<QVariant>{2});
    EXPECT_EQ(m_model.data(m_model.index(0, 5)).toString(), QStringLiteral("Стационар"));

    // The thrown AppError makes setData return false and sends its message through editFailed,
    // while the cell keeps the last committed key 2.
    EXPECT_FALSE(m_model.setData(m_model.index(0, 5), 3));
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("Резерв для этой строки не допускается"));
    EXPECT_EQ(m_model.data(m_model.index(0, 5), Qt::EditRole).toInt(), 2);
    // Row 4 holds ID 5, which the editable rule forbids, so setData refuses before any commit.
    EXPECT_FALSE(m_model.setData(m_model.index(4, 5), 1));
}

TEST_F(DatasetModelTest, SortedStatementKeepsItsBoundValuesAndMarksItsTitle)
{
    // The order by sits on its own last line, the line that TitleSort rewrites.
    GridQuery query(m_db.database(), QStringLiteral(
        "select ID, NAME, KO from GRID_ROWS\nwhere NAME <> :SKIP and ID <= :LAST\norder by 1"));
    // Bind names match parameters regardless of case, so "skip" fills :SKIP; no NAME equals the
    // quoted text, so only ID <= 4 filters rows.
    query.bind(QStringLiteral("skip"), QStringLiteral("Валидол' or '1'='1"));  // a value, never SQL
    query.bind(QStringLiteral("LAST"), 4);
    query.bind(QStringLiteral("UNUSED"), 1);  // a parameter the statement does not use is skipped
    m_model.setColumns({column("ID", "Код"), column("NAME", "Наименование"), column("KO", "Количество")});
    m_model.setDataset(query.open());
    // IDs 1 to 4 pass, and the initial "order by 1" marks column 0 as ascending.
    ASSERT_EQ(m_model.rowCount(), 4);
    EXPECT_EQ(m_model.sortMark(0), SortMark::Ascending);
    EXPECT_EQ(m_model.sortMark(1), SortMark::None);

    // sortPosition(1) is NAME's place in the select list, 2. The first rewrite gives "order by 2",
    // and the second, applied to an already ascending 2, gives "order by 2 descending".
    query.setSql(core::grid::TitleSort::sortedStatement(query.sql(), m_model.sortPosition(1)));
    query.setSql(core::grid::TitleSort::sortedStatement(query.sql(), m_model.sortPosition(1)));
    m_model.setDataset(query.open());
    EXPECT_EQ(query.lastLine(), QStringLiteral("order by 2 descending"));
    EXPECT_EQ(m_model.sortMark(1), SortMark::Descending);
    EXPECT_EQ(m_model.sortMark(0), SortMark::None);
    QStringList names;
    for (int r = 0; r < m_model.rowCount(); ++r)
        names.append(m_model.cellText(r, 1));
    ASSERT_EQ(names.size(), 4);
    // Descending by name gives Гематоген, Валидол, Бинт..., Аспирин; Димедрол is excluded by ID <=
    // 4.
    EXPECT_EQ(names[0], QStringLiteral("Гематоген"));
    EXPECT_EQ(names[1], QStringLiteral("Валидол"));
    EXPECT_TRUE(names[2].startsWith(QStringLiteral("Бинт")));
    EXPECT_EQ(names[3], QStringLiteral("Аспирин"));
}

TEST_F(DatasetModelTest, FindsRowsByIdAndLinesOfTheStatementCanBeReplaced)
{
    GridQuery query(m_db.database(), gridtest::selectRows());
    query.setLine(2, QStringLiteral("order by 1 descending"));  // a new last line
    query.setLine(1, QStringLiteral("where ID > :MINID"));        // the filter line
    query.bind(QStringLiteral("MINID"), 1);
    EXPECT_EQ(query.lines().size(), 3);
    EXPECT_EQ(query.lastLine(), QStringLiteral("order by 1 descending"));
    m_model.setDataset(query.open());
    ASSERT_EQ(m_model.rowCount(), 4);
    // IDs 5, 4, 3, 2 in descending order put ID 4 at row 1.
    EXPECT_EQ(m_model.findRow(QStringLiteral("ID"), 4), 1);
    // The field name matches without regard to case and the value matches by text, so "id" and "4"
    // find the same row.
    EXPECT_EQ(m_model.findRow(QStringLiteral("id"), QStringLiteral("4")), 1);
    // ID 1 is filtered out and an unknown field finds nothing; both give -1.
    EXPECT_EQ(m_model.findRow(QStringLiteral("ID"), 1), -1);
    EXPECT_EQ(m_model.findRow(QStringLiteral("NOPE"), 4), -1);
}

}  // namespace
