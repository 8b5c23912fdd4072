/*
 * A modal window shows the change journal of one request as a read-only table, with sortable
 * columns, keyboard column resizing and export to a Word document. Rows come from
 * requests::RequestHistory, which also owns the sort order. Clicking a sortable title tells the
 * history to sort; reopen then reloads the dataset, and showSortMarks redraws the header indicator
 * from the history's state. Cell text is drawn through the history's cellText rule rather than
 * read from the raw dataset. Printing follows the columns in their current on-screen order.
 */
#include "ui/requests/TfmJournal.h"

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

// Design sizes handed to scaleDialog together with the close button.
constexpr int kDesignButtonHeight = 25;
const QSize kDesignSize(720, 420);

const QString kTitle = QStringLiteral("История изменений");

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
    // Columns with titleButton cleared ignore title clicks and never carry the sort indicator.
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

const QString TfmJournal::kPrintFolderSuffix = QStringLiteral("Journal");

TfmJournal::TfmJournal(db::Database& database, core::Prompts& prompts, reports::OfficeDocumentOpener& opener,
                       qint64 requestId, const QString& heading, QWidget* parent)
    : QDialog(parent),
      m_prompts(prompts),
      m_opener(opener),
      m_history(database, requestId),
      m_heading(heading),
      m_model(new core::grid::DatasetModel(this))
{
    setObjectName(QStringLiteral("TfmJournal"));
    setWindowTitle(kTitle);
    buildControls();
    scaleDialog(this, btnClose, kDesignButtonHeight, kDesignSize);
    // reopen uses gJournal and the model's columns, so the controls are built first.
    reopen();
}

TfmJournal::~TfmJournal() = default;

void TfmJournal::execute(db::Database& database, core::Prompts& prompts, reports::OfficeDocumentOpener& opener,
                         qint64 requestId, const QString& heading, QWidget* parent)
{
    TfmJournal window(database, prompts, opener, requestId, heading, parent);
    window.exec();
}

void TfmJournal::buildControls()
{
    // Carriage returns are dropped so CRLF text in the heading wraps on single line breaks.
    lblHeading = new QLabel(QString(m_heading).remove(u'\r'), this);
    lblHeading->setObjectName(QStringLiteral("lblHeading"));
    lblHeading->setWordWrap(true);

    m_model->setColumns(journalColumns());
    core::grid::GridRules rules;
    rules.text = [](const core::grid::GridRow& row, const core::grid::GridColumn& column) -> std::optional<QString> {
        return requests::RequestHistory::cellText(row.model().dataset(), row.index(), column.field);
    };
    m_model->setRules(std::move(rules));

    gJournal = new QTableView(this);
    gJournal->setObjectName(QStringLiteral("gJournal"));
    gJournal->setModel(m_model);
    gJournal->setWordWrap(true);
    gJournal->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gJournal->verticalHeader()->hide();
    // Rows grow to fit their text.
    gJournal->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    QHeaderView* titles = gJournal->horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setSectionsMovable(true);
    titles->setSortIndicatorShown(true);
    titles->setStretchLastSection(true);
    const QVector<core::grid::GridColumn>& columns = m_model->columns();
    for (int c = 0; c < columns.size(); ++c)
        gJournal->setColumnWidth(c, columns[c].width);
    connect(titles, &QHeaderView::sectionClicked, this, &TfmJournal::titleClicked);
    // The filter lets handleKeyResize see arrow keys before the table moves its cursor.
    gJournal->installEventFilter(this);

    btnPrint = new QPushButton(QStringLiteral("Печать"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnClose = new QPushButton(QStringLiteral("Закрыть"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnPrint, &QPushButton::clicked, this, &TfmJournal::btnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    QHBoxLayout* buttons = buttonRow({btnPrint, btnClose});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHeading);
    layout->addWidget(gJournal, 1);
    layout->addLayout(buttons);
}

void TfmJournal::reopen()
{
    {
        core::BusyCursor busy(m_prompts);
        // The busy cursor covers only the query; sort marks are set after it goes.
        m_model->setDataset(m_history.open());
    }
    showSortMarks();
}

void TfmJournal::showSortMarks()
{
    QHeaderView* titles = gJournal->horizontalHeader();
    const QVector<core::grid::GridColumn>& columns = m_model->columns();
    for (int c = 0; c < columns.size(); ++c) {
        if (!columns[c].titleButton)
            continue;
        // The first sortable column the history marks gets the indicator and the scan stops there;
        // with none marked, the indicator is cleared through section -1.
        const core::grid::SortMark mark = m_history.sortMark(columns[c].field);
        if (mark != core::grid::SortMark::None) {
            titles->setSortIndicator(c, mark == core::grid::SortMark::Ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
            return;
        }
    }
    titles->setSortIndicator(-1, Qt::AscendingOrder);
}

void TfmJournal::titleClicked(int column)
{
    // Out-of-range columns and columns without a title button are ignored, so the history is only
    // ever asked to sort by sortable fields.
    if (column < 0 || column >= m_model->columnCount() || !m_model->column(column).titleButton)
        return;
    m_history.sortBy(m_model->column(column).field);
    reopen();
}

QVector<reports::PrintColumn> TfmJournal::printColumns() const
{
    QVector<reports::PrintColumn> columns;
    const QHeaderView* titles = gJournal->horizontalHeader();
    // Visual order is mapped back to logical columns, so a column moved by drag or by Ctrl+arrow
    // prints where the user placed it.
    for (int visual = 0; visual < titles->count(); ++visual) {
        const core::grid::GridColumn& column = m_model->column(titles->logicalIndex(visual));
        columns.append({column.caption(), column.field});
    }
    return columns;
}

void TfmJournal::btnPrintClick()
{
    // The document returned by the export is kept in m_lastDocument.
    m_lastDocument = reports::ExportGridToWord(kTitle, printColumns(), m_model->dataset(), m_heading, kPrintFolderSuffix,
                                               m_prompts, m_opener);
}

bool TfmJournal::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the table are handled; a key that handleKeyResize consumes never reaches
    // the table.
    if (watched == gJournal && event->type() == QEvent::KeyPress && handleKeyResize(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

// Shift with the arrows narrows or widens the current column by a pixel, Ctrl with the arrows
// moves it one place; the key is consumed.
bool TfmJournal::handleKeyResize(QKeyEvent* event)
{
    const bool left = event->key() == Qt::Key_Left;
    if (!left && event->key() != Qt::Key_Right)
        return false;
    const int column = gJournal->currentIndex().column();
    // With no current cell there is nothing to resize, so the key goes on to the table.
    if (column < 0)
        return false;
    QHeaderView* titles = gJournal->horizontalHeader();
    // The modifiers must match exactly; Shift+Ctrl with an arrow falls through to the table.
    if (event->modifiers() == Qt::ShiftModifier) {
        // Narrowing stops at 2 pixels: a 3-pixel column becomes 2 and then stays, but the key is
        // still consumed.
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
        // Moving past either end is refused; Ctrl+Left on the first visual column does nothing but
        // still consumes the key.
        if (target >= 0 && target < titles->count())
            titles->moveSection(visual, target);
        return true;
    }
    return false;
}

}  // namespace ui
