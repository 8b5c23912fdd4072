/*
 * Shows a journal history in a read-only table fed by a DatasetModel whose text rule asks
 * RequestHistory for every cell. RequestHistory owns the query and its order. A click on a
 * sortable title changes that order, reopen reads the rows again, and showSortMarks puts the
 * header indicator on whichever column the history reports as sorted. Printing exports the rows
 * with the columns in their on-screen order. An event filter on the grid lets the keyboard resize
 * and move columns.
 */
#include "ui/requests/RequestHistoryDialog.h"

#include "core/BusyCursor.h"
#include "core/grid/DatasetModel.h"
#include "reports/RtfGridExport.h"
#include "ui/widgets/ButtonRow.h"
#include "ui/widgets/DialogScaling.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ui {
namespace {

// These are the design-time button height and window size that scaleDialog scales from.
constexpr int kDesignButtonHeight = 25;
const QSize kDesignSize(720, 420);

const QString kTitle = QStringLiteral("История изменений");

// Time and user keep the default title button and are sortable. DESCR and TEXT turn it off, so
// titleClicked ignores clicks on them and showSortMarks skips them.
QVector<core::grid::GridColumn> journalColumns()
{
    core::grid::GridColumn time;
    time.field = requests::RequestHistory::kTimeField;
    time.title = QStringLiteral("Время");
    time.width = 130;
    core::grid::GridColumn descr;
    descr.field = QStringLiteral("DESCR");
    descr.title = QStringLiteral("Примечание");
    descr.width = 230;
    descr.titleButton = false;
    core::grid::GridColumn text;
    text.field = QStringLiteral("TEXT");
    text.title = QStringLiteral("Подробнее");
    text.width = 220;
    text.titleButton = false;
    core::grid::GridColumn user;
    user.field = requests::RequestHistory::kUserField;
    user.title = QStringLiteral("Имя пользователя");
    user.width = 110;
    return {time, descr, text, user};
}

}  // namespace

const QString RequestHistoryDialog::kPrintFolderSuffix = QStringLiteral("Journal");

// Delegates to the history constructor, passing a history of the given request read from the
// database.
RequestHistoryDialog::RequestHistoryDialog(db::Database& database, core::Prompts& prompts, reports::OfficeDocumentOpener& opener,
                       qint64 requestId, const QString& heading, QWidget* parent)
    : RequestHistoryDialog(requests::RequestHistory(database, requestId), prompts, opener, heading, parent)
{
}

RequestHistoryDialog::RequestHistoryDialog(requests::RequestHistory history, core::Prompts& prompts,
                                           reports::OfficeDocumentOpener& opener, const QString& heading, QWidget* parent)
    : QDialog(parent),
      m_prompts(prompts),
      m_opener(opener),
      m_history(std::move(history)),
      m_heading(heading),
      m_model(new core::grid::DatasetModel(this))
{
    setObjectName(QStringLiteral("RequestHistoryDialog"));
    setWindowTitle(kTitle);
    buildControls();
    scaleDialog(this, closeButton, kDesignButtonHeight, kDesignSize);
    // Reads the rows at once, so the dialog is already filled when it opens.
    reopen();
}

RequestHistoryDialog::~RequestHistoryDialog() = default;

void RequestHistoryDialog::execute(db::Database& database, core::Prompts& prompts, reports::OfficeDocumentOpener& opener,
                         qint64 requestId, const QString& heading, QWidget* parent)
{
    RequestHistoryDialog window(database, prompts, opener, requestId, heading, parent);
    window.exec();
}

void RequestHistoryDialog::buildControls()
{
    // Carriage returns are dropped from the heading on screen only. Printing passes m_heading as
    // it was given.
    headingLabel = new QLabel(QString(m_heading).remove(u'\r'), this);
    headingLabel->setObjectName(QStringLiteral("lblHeading"));
    headingLabel->setWordWrap(true);

    m_model->setColumns(journalColumns());
    core::grid::GridRules rules;
    // Every cell's text comes from RequestHistory::cellText for that dataset row and column field,
    // not straight from the dataset.
    rules.text = [](const core::grid::GridRow& row, const core::grid::GridColumn& column) -> std::optional<QString> {
        return requests::RequestHistory::cellText(row.model().dataset(), row.index(), column.field);
    };
    m_model->setRules(std::move(rules));

    historyGrid = new QTableView(this);
    historyGrid->setObjectName(QStringLiteral("gJournal"));
    historyGrid->setModel(m_model);
    historyGrid->setWordWrap(true);
    historyGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    historyGrid->verticalHeader()->hide();
    // Rows grow to fit their text.
    historyGrid->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    QHeaderView* titles = historyGrid->horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setSectionsMovable(true);
    titles->setSortIndicatorShown(true);
    // The last visible column takes whatever width is left over.
    titles->setStretchLastSection(true);
    const QVector<core::grid::GridColumn>& columns = m_model->columns();
    for (int c = 0; c < columns.size(); ++c)
        historyGrid->setColumnWidth(c, columns[c].width);
    // Title clicks go to titleClicked, which sorts through RequestHistory and reopens. Qt's own
    // view sorting is never switched on.
    connect(titles, &QHeaderView::sectionClicked, this, &RequestHistoryDialog::titleClicked);
    // The grid's key presses pass through eventFilter, so Shift or Ctrl with the arrows reach
    // handleKeyResize before the view sees them.
    historyGrid->installEventFilter(this);

    printButton = new QPushButton(QStringLiteral("Печать"), this);
    printButton->setObjectName(QStringLiteral("btnPrint"));
    closeButton = new QPushButton(QStringLiteral("Закрыть"), this);
    closeButton->setObjectName(QStringLiteral("btnClose"));
    connect(printButton, &QPushButton::clicked, this, &RequestHistoryDialog::printClicked);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);

    QHBoxLayout* buttons = buttonRow({printButton, closeButton});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(headingLabel);
    layout->addWidget(historyGrid, 1);
    layout->addLayout(buttons);
}

void RequestHistoryDialog::reopen()
{
    {
        core::BusyCursor busy(m_prompts);
        // The busy cursor covers only the query. It is restored before the sort marks are set.
        m_model->setDataset(m_history.open());
    }
    showSortMarks();
}

void RequestHistoryDialog::showSortMarks()
{
    QHeaderView* titles = historyGrid->horizontalHeader();
    const QVector<core::grid::GridColumn>& columns = m_model->columns();
    for (int c = 0; c < columns.size(); ++c) {
        if (!columns[c].titleButton)
            continue;
        // The first sortable column with a mark wins. If no column has a mark, section -1 clears
        // the indicator.
        const core::grid::SortMark mark = m_history.sortMark(columns[c].field);
        if (mark != core::grid::SortMark::None) {
            titles->setSortIndicator(c, mark == core::grid::SortMark::Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
            return;
        }
    }
    titles->setSortIndicator(-1, Qt::AscendingOrder);
}

void RequestHistoryDialog::titleClicked(int column)
{
    // Clicks outside the columns, or on a column without a title button, are ignored.
    // RequestHistory::sortBy decides whether a repeated click reverses the order.
    if (column < 0 || column >= m_model->columnCount() || !m_model->column(column).titleButton)
        return;
    m_history.sortBy(m_model->column(column).field);
    reopen();
}

QVector<reports::PrintColumn> RequestHistoryDialog::printColumns() const
{
    QVector<reports::PrintColumn> columns;
    const QHeaderView* titles = historyGrid->horizontalHeader();
    // The columns are printed in visual order. If the user has dragged "Примечание" ahead of
    // "Время", visual 0 maps to logical 1 and the printed table starts with that column.
    for (int visual = 0; visual < titles->count(); ++visual) {
        const core::grid::GridColumn& column = m_model->column(titles->logicalIndex(visual));
        columns.append({column.caption(), column.field});
    }
    return columns;
}

void RequestHistoryDialog::printClicked()
{
    // The exported document's path is kept so lastDocument can return it.
    m_lastDocument = reports::exportGridToWord(kTitle, printColumns(), m_model->dataset(), m_heading, kPrintFolderSuffix,
                                               m_prompts, m_opener);
}

bool RequestHistoryDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the grid are examined. Any key that handleKeyResize declines goes on to
    // the base class filter.
    if (watched == historyGrid && event->type() == QEvent::KeyPress && handleKeyResize(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Shift with the arrows narrows or widens the current column by a pixel, Ctrl with the arrows
// moves it one place; the key is consumed.
bool RequestHistoryDialog::handleKeyResize(QKeyEvent* event)
{
    const bool left = event->key() == Qt::Key_Left;
    if (!left && event->key() != Qt::Key_Right)
        return false;
    const int column = historyGrid->currentIndex().column();
    // With no current cell there is no column to act on, so the arrow moves as usual.
    if (column < 0)
        return false;
    QHeaderView* titles = historyGrid->horizontalHeader();
    // Modifiers must match exactly. Shift+Ctrl with an arrow falls through to normal navigation.
    if (event->modifiers() == Qt::ShiftModifier) {
        const int width = titles->sectionSize(column);
        if (!left)
            titles->resizeSection(column, width + 1);
        else if (width > 2)
            titles->resizeSection(column, width - 1);
        return true;
    }
    if (event->modifiers() == Qt::ControlModifier) {
        const int visual = titles->visualIndex(column);
        const int target = left ? visual - 1 : visual + 1;
        // Moving past either end is consumed and changes nothing.
        if (target >= 0 && target < titles->count())
            titles->moveSection(visual, target);
        return true;
    }
    return false;
}

}  // namespace ui
