/*
 * Drives the DataGrid widget over the GRID_ROWS table. Each slot builds a GridQuery, hands it to a
 * grid with setQuery, sets the columns and opens the grid. It then sorts by titles, clicks, types
 * keys, moves the cursor, saves and restores layouts, edits, or grabs pixels. The database is
 * created once in initTestCase and every slot reads it. Slots that need real geometry or painting
 * show the widget and wait until it is exposed before measuring.
 */
#include "GridTestData.h"

#include "core/grid/DatasetModel.h"
#include "core/grid/GridQuery.h"
#include "support/TestDatabase.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GridDelegate.h"
#include "ui/widgets/GridFooter.h"
#include "ui/widgets/GridItemModel.h"
#include "ui/widgets/GroupHeader.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QHelpEvent>
#include <QMainWindow>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <memory>

using core::grid::GridColumn;
using core::grid::GridQuery;
using core::grid::GridRow;
using core::grid::GridRules;
using core::grid::SortMark;
using ui::DataGrid;

namespace {

using gridtest::column;
using gridtest::lineColumns;

// Reads a model row's ID straight from the grid model's dataset, so tests can follow a row by key
// across reorders.
QVariant idAt(const DataGrid& grid, int row)
{
    return grid.gridModel().dataset().value(row, QStringLiteral("ID"));
}

// Returns the IDs of the selected rows in sorted order, so comparisons do not depend on row
// positions after a sort.
QVector<int> selectedIds(const DataGrid& grid)
{
    QVector<int> ids;
    for (int row : grid.selectedRows())
        ids.append(idAt(grid, row).toInt());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// With groups the header has two bands: a quarter of its height hits the upper group band and
// three quarters hits the lower column-title band, at the middle of the section in viewport
// coordinates.
QPoint titlePoint(const DataGrid& grid, int column, bool upperBand)
{
    const ui::GroupHeader& header = grid.groupHeader();
    const int x = header.sectionViewportPosition(column) + header.sectionSize(column) / 2;
    return QPoint(x, upperBand ? header.height() / 4 : header.height() * 3 / 4);
}

}  // namespace

class GridWidgetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Created once for the whole test case, so every slot reads the same five rows.
        m_db = std::make_unique<testsupport::TestDatabase>(testsupport::TestDatabase::Kind::Empty);
        gridtest::createRows(m_db->database());
    }

    void titleSortKeepsCurrentAndSelectedRowsById()
    {
        GridQuery query(m_db->database(), gridtest::selectRows());
        DataGrid grid;
        // Multi-select lets the selection cover rows 1 and 2, which are IDs 2 and 3.
        grid.setMultiSelect(true);
        grid.setColumns(lineColumns());
        grid.setQuery(&query);
        grid.open();
        QCOMPARE(grid.gridModel().rowCount(), 5);
        auto* selection = grid.selectionModel();
        selection->select(QItemSelection(grid.gridModel().index(1, 0), grid.gridModel().index(2, 3)),
                          QItemSelectionModel::ClearAndSelect);
        // NoUpdate moves the current cell to row 2, ID 3, without changing the selection.
        selection->setCurrentIndex(grid.gridModel().index(2, 1), QItemSelectionModel::NoUpdate);
        QCOMPARE(idAt(grid, grid.currentRow()).toInt(), 3);

        const struct {
            QString lastLine;
            SortMark mark;
            QString firstName;
        } clicks[] = {
            {QStringLiteral("order by 2"), SortMark::Ascending, QStringLiteral("Аспирин")},
            {QStringLiteral("order by 2 descending"), SortMark::Descending, QStringLiteral("Димедрол")},
            {QStringLiteral("order by 2"), SortMark::Ascending, QStringLiteral("Аспирин")},
        };
        // Each titleSort(1) rewrites the last line and reopens. The statement starts at "order by
        // 1", so the first call sorts NAME ascending, the next one descending and the third
        // ascending again. After every reopen the current row, its column and the selected rows
        // are found again by ID, not by position.
        for (const auto& click : clicks) {
            grid.titleSort(1);
            QCOMPARE(query.lastLine(), click.lastLine);
            QCOMPARE(grid.gridModel().sortMark(1), click.mark);
            QCOMPARE(grid.gridModel().sortMark(0), SortMark::None);
            QCOMPARE(grid.gridModel().cellText(0, 1), click.firstName);
            QCOMPARE(idAt(grid, grid.currentRow()).toInt(), 3);
            QCOMPARE(grid.currentIndex().column(), 1);
            QCOMPARE(selectedIds(grid), (QVector<int>{2, 3}));
        }
    }

    void titleClicksSortOnlyWhileRowsExistAndNotOnGroupTitles()
    {
        GridQuery query(m_db->database(), gridtest::selectRows());
        DataGrid grid;
        grid.resize(700, 300);
        grid.setColumns(lineColumns());
        grid.setQuery(&query);
        grid.open();
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QVERIFY(grid.groupHeader().hasGroups());
        QWidget* titles = grid.groupHeader().viewport();

        // A click on NAME's lower band sorts by select-list position 2.
        QTest::mouseClick(titles, Qt::LeftButton, {}, titlePoint(grid, 1, false));
        QCOMPARE(query.lastLine(), QStringLiteral("order by 2"));
        QTest::mouseClick(titles, Qt::LeftButton, {}, titlePoint(grid, 2, true));  // the group title "Заявка"
        // The group band spans KO and CENA, so no single column is sorted and the statement stays
        // as it was.
        QCOMPARE(query.lastLine(), QStringLiteral("order by 2"));
        QTest::mouseClick(titles, Qt::LeftButton, {}, titlePoint(grid, 2, false));
        // KO's lower band sorts by position 3.
        QCOMPARE(query.lastLine(), QStringLiteral("order by 3"));

        // Titles that lose their groups take one level.
        const int twoLevels = grid.groupHeader().height();
        // Titles without "|" remove the last groups, and the header drops to one band; QTRY
        // retries until the new height shows.
        grid.gridModel().setColumnTitle(2, QStringLiteral("Количество, уп."));
        grid.gridModel().setColumnTitle(3, QStringLiteral("Цена, руб."));
        QVERIFY(!grid.groupHeader().hasGroups());
        QTRY_VERIFY(grid.groupHeader().height() < twoLevels);

        // No row has an ID above 100. With an empty dataset the titles stop being clickable, and
        // neither a click nor titleSort changes the statement.
        query.setLine(1, QStringLiteral("where ID > 100"));
        query.setLine(2, QStringLiteral("order by 1"));
        grid.reopen();
        QCOMPARE(grid.gridModel().rowCount(), 0);
        QVERIFY(!grid.groupHeader().sectionsClickable());
        QTest::mouseClick(titles, Qt::LeftButton, {}, titlePoint(grid, 1, false));
        grid.titleSort(1);
        QCOMPARE(query.lastLine(), QStringLiteral("order by 1"));
    }

    void setupColumnsSkipsUnknownCaptionsAndNarrowsTo150()
    {
        // Captions and field names sit at the same positions. The entries follow caption order, so
        // the grid columns come out as NAME, ID, KO, MEMO, and the unknown caption is skipped.
        const core::grid::FieldCaptionList captions{
            {QStringLiteral("Код"), QStringLiteral("Количество"), QStringLiteral("Наименование"),
             QStringLiteral("Примечание")},
            {QStringLiteral("ID"), QStringLiteral("KO"), QStringLiteral("NAME"), QStringLiteral("MEMO")}};
        const QStringList entries{QStringLiteral("Наименование"), QStringLiteral("Неизвестный"), QStringLiteral("Код"),
                                  QStringLiteral("Количество=300"), QStringLiteral("Примечание=широкий")};
        GridQuery query(m_db->database(), gridtest::selectRows());
        // Calling setupColumns before open and after open must give the same columns and widths.
        for (const bool columnsFirst : {true, false}) {
            DataGrid grid;
            grid.setQuery(&query);
            if (columnsFirst) {
                grid.setupColumns(entries, captions);
                grid.open();
            } else {
                grid.open();
                grid.setupColumns(entries, captions);
            }
            QCOMPARE(grid.gridModel().columnCount(), 4);
            const ui::GroupHeader& header = grid.groupHeader();
            // NAME's entry has no width, so its default above 150 is cut to 150, while ID's
            // smaller default is kept.
            QVERIFY(grid.defaultColumnWidth(0) > 150);  // VARCHAR(100) would start wider
            QCOMPARE(header.sectionSize(0), 150);
            QVERIFY(grid.defaultColumnWidth(1) < 150);
            QCOMPARE(header.sectionSize(1), grid.defaultColumnWidth(1));
            // KO's "=300" sets the width exactly.
            QCOMPARE(header.sectionSize(2), 300);
            // A width that is not a number keeps the default, which "=" exempts from the limit.
            QVERIFY(grid.defaultColumnWidth(3) > 150);
            QCOMPARE(header.sectionSize(3), grid.defaultColumnWidth(3));
        }
        // An empty list clears the columns, even on a grid with no query.
        DataGrid grid;
        grid.setupColumns(entries, captions);
        grid.setupColumns({}, captions);
        QCOMPARE(grid.gridModel().columnCount(), 0);
    }

    void layoutIsSavedAndRestoredPerUser()
    {
        QTemporaryDir dir;
        // An INI file in a temporary directory keeps the test away from real settings.
        QSettings settings(dir.filePath(QStringLiteral("Parvenox.conf")), QSettings::IniFormat);
        GridQuery query(m_db->database(), gridtest::selectRows());
        // Every grid is named gMain, which serves as the grid key in the settings, and opens the
        // same statement.
        auto makeGrid = [&](QWidget* parent = nullptr) {
            auto grid = std::make_unique<DataGrid>(parent);
            grid->setObjectName(QStringLiteral("gMain"));
            grid->setColumns(lineColumns());
            grid->setQuery(&query);
            grid->open();
            return grid;
        };
        {
            auto ivanov = makeGrid();
            // The first user's visual order becomes NAME, ID, KO, CENA, and it is saved with KO at
            // 111 pixels.
            ivanov->groupHeader().moveSection(1, 0);  // NAME first
            ivanov->groupHeader().resizeSection(2, 111);
            QVERIFY(ivanov->saveLayout(settings, QStringLiteral("TfmMain"), QStringLiteral("Иванов")));
            auto petrov = makeGrid();
            // The second user's layout puts CENA first with ID at 77 pixels, under its own user
            // group.
            petrov->groupHeader().moveSection(3, 0);  // CENA first
            petrov->groupHeader().resizeSection(0, 77);
            QVERIFY(petrov->saveLayout(settings, QStringLiteral("TfmMain"), QStringLiteral("Петров")));
        }
        auto grid = makeGrid();
        const QVector<int> initial = grid->columnsInOrder();
        // An unknown user has nothing saved, so restoreLayout returns false and leaves the order
        // alone.
        QVERIFY(!grid->restoreLayout(settings, QStringLiteral("TfmMain"), QStringLiteral("Сидоров")));
        QCOMPARE(grid->columnsInOrder(), initial);
        QVERIFY(grid->restoreLayout(settings, QStringLiteral("TfmMain"), QStringLiteral("Иванов")));
        // columnsInOrder lists logical columns in visual order, so NAME first gives {1, 0, 2, 3}.
        QCOMPARE(grid->columnsInOrder(), (QVector<int>{1, 0, 2, 3}));
        QCOMPARE(grid->groupHeader().sectionSize(2), 111);
        // Restoring the second user fully replaces the first user's order and widths.
        QVERIFY(grid->restoreLayout(settings, QStringLiteral("TfmMain"), QStringLiteral("Петров")));
        QCOMPARE(grid->columnsInOrder(), (QVector<int>{3, 0, 1, 2}));
        QCOMPARE(grid->groupHeader().sectionSize(0), 77);

        // Reopening and sorting keep what the user arranged.
        grid->reopen();
        grid->titleSort(1);
        QCOMPARE(grid->columnsInOrder(), (QVector<int>{3, 0, 1, 2}));
        QCOMPARE(grid->groupHeader().sectionSize(0), 77);

        // Settings that cannot be written, and values that make no layout, are ignored.
        const QString unwritable = QStringLiteral("/proc/parvenox-no-such/Parvenox.conf");
        {
            QSettings broken(unwritable, QSettings::IniFormat);
            // A QSettings whose file cannot be written makes saveLayout report false.
            QVERIFY(!grid->saveLayout(broken, QStringLiteral("TfmMain"), QStringLiteral("Иванов")));
        }
        QSettings reread(unwritable, QSettings::IniFormat);
        // The same path reads back nothing, so there is no layout to restore.
        QVERIFY(!grid->restoreLayout(reread, QStringLiteral("TfmMain"), QStringLiteral("Иванов")));
        // A value under the third user's key that holds no usable entries counts as found, yet it
        // changes neither the order nor the widths.
        settings.setValue(QStringLiteral("TfmMain/Сидоров/vvod/gMain"), QStringLiteral("мусор"));
        QVERIFY(grid->restoreLayout(settings, QStringLiteral("TfmMain"), QStringLiteral("Сидоров")));
        QCOMPARE(grid->columnsInOrder(), (QVector<int>{3, 0, 1, 2}));
        QCOMPARE(grid->groupHeader().sectionSize(0), 77);
    }

    void keyboardResizesAndMovesColumns()
    {
        GridQuery query(m_db->database(), gridtest::selectRows());
        DataGrid grid;
        grid.setColumns(lineColumns());
        grid.setQuery(&query);
        grid.open();
        // Key handling acts on the current cell's column, NAME.
        grid.setCurrentIndex(grid.gridModel().index(0, 1));
        ui::GroupHeader& header = grid.groupHeader();
        const int width = header.sectionSize(1);
        // Shift+arrows resize the current column by one pixel per press instead of moving the
        // cell.
        QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(header.sectionSize(1), width + 1);
        QTest::keyClick(&grid, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(&grid, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(header.sectionSize(1), width - 1);
        // From 3 pixels, two narrowing presses stop at 2, the smallest width they allow.
        header.resizeSection(1, 3);
        QTest::keyClick(&grid, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(&grid, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(header.sectionSize(1), 2);
        QCOMPARE(grid.currentIndex(), grid.gridModel().index(0, 1));  // Shift+arrows did not move the cell

        // Ctrl+arrows move the current column one visual place, and the current index keeps its
        // logical column.
        QTest::keyClick(&grid, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(header.visualIndex(1), 2);
        QCOMPARE(grid.currentIndex().column(), 1);  // the focus moved with the column
        // Three presses left from visual place 2 reach 0, and the third finds no place further
        // left.
        QTest::keyClick(&grid, Qt::Key_Left, Qt::ControlModifier);
        QTest::keyClick(&grid, Qt::Key_Left, Qt::ControlModifier);
        QTest::keyClick(&grid, Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(header.visualIndex(1), 0);

        // With whole-row selection Shift+arrows no longer resize, and with column resizing off
        // Ctrl+arrows no longer move.
        grid.setRowSelect(true);
        QTest::keyClick(&grid, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(header.sectionSize(1), 2);
        grid.setRowSelect(false);
        grid.setColumnResizing(false);
        QTest::keyClick(&grid, Qt::Key_Right, Qt::ControlModifier);
        QCOMPARE(header.visualIndex(1), 0);
    }

    void mouseOverDataOnlyOverRows()
    {
        GridQuery query(m_db->database(), gridtest::selectRows());
        DataGrid grid;
        grid.resize(500, 400);
        grid.setColumns(lineColumns());
        grid.setQuery(&query);
        grid.open();
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // The centre of row 1, column 1 in global coordinates, because QCursor works in screen
        // positions.
        const QPoint overRow = grid.viewport()->mapToGlobal(grid.visualRect(grid.gridModel().index(1, 1)).center());
        QCursor::setPos(overRow);
        // If the platform ignores setPos, the slot is skipped rather than failed.
        if (QCursor::pos() != overRow)
            QSKIP("this platform does not move the mouse cursor");
        QVERIFY(grid.isMouseOverData());
        // The header, the empty viewport below the last row and the footer all count as outside
        // the data.
        QCursor::setPos(grid.groupHeader().mapToGlobal(QPoint(20, 5)));
        QVERIFY(!grid.isMouseOverData());
        const QRect last = grid.visualRect(grid.gridModel().index(4, 0));
        QCursor::setPos(grid.viewport()->mapToGlobal(QPoint(10, last.bottom() + 30)));  // below the rows
        QVERIFY(!grid.isMouseOverData());
        QCursor::setPos(grid.footer().mapToGlobal(QPoint(10, 3)));
        QVERIFY(!grid.isMouseOverData());
    }

    void footerStaysBelowTheRows()
    {
        // The cross join repeats each of the five rows five times with distinct IDs g*10 + r,
        // giving 25 rows, more than fit in the window.
        GridQuery query(m_db->database(), QStringLiteral(
            "select g.ID * 10 + r.ID ID, r.NAME, r.KO, r.CENA from GRID_ROWS g cross join GRID_ROWS r\n"
            "order by 1"));
        DataGrid grid;
        grid.resize(500, 200);
        grid.setColumns(lineColumns());
        grid.setQuery(&query);
        grid.open();
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const ui::GridFooter& footer = grid.footer();
        QVERIFY(footer.isVisible());
        QCOMPARE(footer.text(1), QStringLiteral("Итого"));
        QCOMPARE(footer.text(2), QStringLiteral("69"));  // five times 13.80
        // CENA totals five times 120.50.
        QCOMPARE(footer.text(3), QStringLiteral("602,50"));
        // The footer sits directly under the viewport and matches its width.
        QCOMPARE(footer.geometry().top(), grid.viewport()->geometry().bottom() + 1);
        QCOMPARE(footer.width(), grid.viewport()->width());

        // After scrolling to the end, row 24 must lie fully inside the viewport, which the footer
        // does not cover.
        grid.scrollToBottom();
        QTest::qWait(20);
        const QRect last = grid.visualRect(grid.gridModel().index(24, 0));
        QVERIFY(last.isValid());
        QVERIFY2(last.bottom() < grid.viewport()->height(), "the last row is not hidden under the footer");
        // A resize must keep the footer attached below the viewport.
        grid.resize(420, 260);
        QTest::qWait(20);
        QCOMPARE(footer.geometry().top(), grid.viewport()->geometry().bottom() + 1);

        const int heightWithFooter = grid.viewport()->height();
        // Columns without footers hide the footer and give its height back to the viewport.
        grid.setColumns({column("ID", "Код"), column("NAME", "Наименование")});
        QVERIFY(!footer.isVisible());
        QVERIFY(grid.viewport()->height() >= heightWithFooter + footer.rowHeight());
    }

    void ellipsisButtonReportsRowAndColumn()
    {
        GridQuery query(m_db->database(), gridtest::selectRows());
        QVector<GridColumn> columns = lineColumns();
        // NAME gets an ellipsis button; the other columns have none.
        columns[1].ellipsis = true;
        DataGrid grid;
        grid.resize(600, 300);
        grid.setColumns(columns);
        grid.setQuery(&query);
        grid.open();
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy clicked(&grid, &DataGrid::ellipsisClicked);
        const QRect cell = grid.visualRect(grid.gridModel().index(2, 1));
        // A click inside the cell but away from the button emits nothing.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.topLeft() + QPoint(5, 5));
        QCOMPARE(clicked.count(), 0);
        // A click on the button reports row 2 and column 1 and makes row 2 current.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, ui::GridDelegate::buttonRect(cell).center());
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked.at(0).at(0).toInt(), 2);
        QCOMPARE(clicked.at(0).at(1).toInt(), 1);
        QCOMPARE(grid.currentRow(), 2);
        grid.setCurrentIndex(grid.gridModel().index(4, 1));
        // Ctrl+Return on a current cell with a button emits the same signal for that row.
        QTest::keyClick(&grid, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(clicked.count(), 2);
        QCOMPARE(clicked.at(1).at(0).toInt(), 4);
        grid.setCurrentIndex(grid.gridModel().index(4, 2));  // no button in this column
        QTest::keyClick(&grid, Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(clicked.count(), 2);
    }

    void lookupColumnEditsWithAComboOfTexts()
    {
        // Keys 1 to 3 with their texts; the combo lists the texts in this order, so its index 2 is
        // key 3.
        auto reasons = std::make_shared<core::grid::LookupList>();
        reasons->append(1, QStringLiteral("Льготники"));
        reasons->append(2, QStringLiteral("Стационар"));
        reasons->append(3, QStringLiteral("Резерв"));
        GridColumn reason = column("REASON", "Обоснование");
        reason.lookup = reasons;
        reason.readOnly = false;
        QVector<GridColumn> columns = lineColumns();
        columns.append(reason);

        QVector<QPair<int, QVariant>> saved;
        GridRules rules;
        // The commit rule only records the row's ID and the chosen key.
        rules.commit = [&saved](const GridRow& row, const GridColumn&, const QVariant& value) {
            saved.append({row.value(QStringLiteral("ID")).toInt(), value});
        };
        GridQuery query(m_db->database(), gridtest::selectRows());
        DataGrid grid;
        grid.resize(700, 300);
        grid.setColumns(columns);
        grid.gridModel().setRules(rules);
        grid.setQuery(&query);
        grid.open();
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // The lookup column's default width fits its longest text, nine characters.
        QVERIFY(grid.defaultColumnWidth(4) >= grid.fontMetrics().averageCharWidth() * 9);  // fits "Льготники"

        const QModelIndex cell = grid.gridModel().index(0, 4);
        QCOMPARE(cell.data().toString(), QStringLiteral("Льготники"));
        grid.setCurrentIndex(cell);
        // Editing the lookup column opens a QComboBox named gridLookupEditor in the viewport,
        // preselected on the cell's text.
        grid.edit(cell);
        auto* combo = grid.viewport()->findChild<QComboBox*>(QStringLiteral("gridLookupEditor"));
        QVERIFY(combo);
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->currentText(), QStringLiteral("Льготники"));
        combo->setCurrentIndex(2);
        // activated is emitted by hand, as a user's choice would emit it; it commits key 3 for ID
        // 1 and closes the editor, which QTRY waits for.
        emit combo->activated(2);
        QTRY_VERIFY(!grid.viewport()->findChild<QComboBox*>(QStringLiteral("gridLookupEditor")));
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved[0].first, 1);
        QCOMPARE(saved[0].second.toInt(), 3);
        QCOMPARE(cell.data().toString(), QStringLiteral("Резерв"));
        QCOMPARE(cell.data(Qt::EditRole).toInt(), 3);
    }

    void cutTextShowsAsTooltip()
    {
        GridQuery query(m_db->database(), gridtest::selectRows());
        DataGrid grid;
        grid.resize(600, 300);
        grid.setColumns(lineColumns());
        GridRules rules;
        rules.toolTip = [](const GridRow& row, const GridColumn& c) {
            return c.field == QStringLiteral("CENA") && row.text(QStringLiteral("ID")) == QStringLiteral("5")
                       ? QStringLiteral("Цена из актуального списка")
                       : QString();
        };
        grid.gridModel().setRules(rules);
        grid.setQuery(&query);
        grid.open();
        // NAME is narrowed to 90 pixels so the long name in row 1 no longer fits.
        grid.groupHeader().resizeSection(1, 90);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));

        // Hides any earlier tooltip and waits until it is gone, then sends a ToolTip help event at
        // the cell's centre and reads the text shown.
        auto tooltipAt = [&grid](int row, int column) {
            QToolTip::hideText();
            if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
                return QStringLiteral("(an earlier tooltip did not go away)");
            const QPoint pos = grid.visualRect(grid.gridModel().index(row, column)).center();
            QHelpEvent event(QEvent::ToolTip, pos, grid.viewport()->mapToGlobal(pos));
            QApplication::sendEvent(grid.viewport(), &event);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        // Cut text shows in full as the tooltip and fitting text shows none; for the CENA cell of
        // ID 5 the rules' toolTip is shown even though the text fits.
        QCOMPARE(tooltipAt(1, 1), grid.gridModel().cellText(1, 1));  // the long name is cut
        QCOMPARE(tooltipAt(0, 1), QString());                         // "Аспирин" fits
        QCOMPARE(tooltipAt(4, 3), QStringLiteral("Цена из актуального списка"));
    }

    // A small window as the program's lists are: a real dataset with two-level titles, sums in
    // the footer, colours, bold rows and an ellipsis column, drawn offscreen.
    void demoWindowDrawsColoursAndBold()
    {
        GridQuery query(m_db->database(), gridtest::selectRows());
        QMainWindow window;
        window.setWindowTitle(QStringLiteral("Заявки"));
        // The window owns the grid, so the grid is destroyed with the window.
        auto* grid = new DataGrid(&window);
        grid->setObjectName(QStringLiteral("gMain"));
        window.setCentralWidget(grid);
        window.statusBar()->showMessage(QStringLiteral("Лекарственных средств: 5"));
        QVector<GridColumn> columns = lineColumns();
        columns[1].ellipsis = true;
        auto reasons = std::make_shared<core::grid::LookupList>();
        reasons->append(1, QStringLiteral("Льготники"));
        reasons->append(2, QStringLiteral("Стационар"));
        GridColumn reason = column("REASON", "Обоснование");
        reason.lookup = reasons;
        reason.readOnly = false;
        columns.append(reason);
        // QtTest mode reports model problems as test failures while the grid is filled.
        QAbstractItemModelTester tester(&grid->gridModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        grid->setMultiSelect(true);
        GridRules rules;
        // Bold for COMMON "+", red text for a null KO, a silver background for CENA and the info
        // colour for ID.
        rules.style = [](const GridRow& row, const GridColumn& c) {
            core::grid::CellStyle style;
            style.bold = row.text(QStringLiteral("COMMON")) == QStringLiteral("+");
            if (row.isNull(QStringLiteral("KO")))
                style.foreground = core::grid::colors::red;
            if (c.field == QStringLiteral("CENA"))
                style.background = core::grid::colors::silver;
            if (c.field == QStringLiteral("ID"))
                style.background = core::grid::GridColor::info();
            return style;
        };
        grid->setColumns(columns);
        grid->gridModel().setRules(rules);
        grid->setQuery(&query);
        grid->open();
        grid->setCurrentIndex(grid->gridModel().index(0, 1));
        window.resize(700, 320);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Grabbing the viewport paints it offscreen. Pixels are sampled two pixels inside a cell
        // to stay clear of its grid lines.
        const QImage image = grid->viewport()->grab().toImage();
        QVERIFY(!image.isNull());
        const QRect price = grid->visualRect(grid->gridModel().index(3, 3));
        // Row 3's CENA cell has the silver background C0C0C0.
        QCOMPARE(QColor(image.pixel(price.left() + 2, price.top() + 2)), QColor(0xC0, 0xC0, 0xC0));
        const QRect id = grid->visualRect(grid->gridModel().index(2, 0));
        // The info colour paints as the palette's ToolTipBase.
        QCOMPARE(QColor(image.pixel(id.left() + 2, id.top() + 2)), grid->palette().color(QPalette::ToolTipBase));
        const QModelIndex gematogen = grid->gridModel().index(3, 1);
        // Row 3, ID 4, has COMMON "+" and a null KO, so it is bold and red.
        QVERIFY(gematogen.data(Qt::FontRole).value<QFont>().bold());
        QCOMPARE(gematogen.data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
        // A row that is not bold gives no FontRole value at all.
        QVERIFY(!grid->gridModel().index(1, 1).data(Qt::FontRole).isValid());

        const QImage footer = grid->footer().grab().toImage();
        // The footer's ID cell, four pixels into the section, is painted with the same info
        // background as the column.
        const int idCell = grid->groupHeader().sectionViewportPosition(0) + 4;
        QCOMPARE(QColor(footer.pixel(idCell, footer.height() / 2)), grid->palette().color(QPalette::ToolTipBase));
        // Row 1 holds key 2, shown as its text.
        QCOMPARE(grid->gridModel().index(1, 4).data().toString(), QStringLiteral("Стационар"));
        QVERIFY(!window.grab().isNull());
    }

private:
    std::unique_ptr<testsupport::TestDatabase> m_db;
};

// QTEST_MAIN creates the application and runs each private slot; the moc include is needed because
// the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(GridWidgetTest)
#include "GridWidgetTest.moc"
