/*
 * Hosts the medicine-line grid of the current request with its filter bar, and reloads the lines
 * when the request or a filter changes. The request comes from m_requestSource; requestChanged()
 * only starts a single-shot timer, so a burst of changes causes one loadLines(). Edits are gated
 * by checkRequestEdit, and each cell commit is stored through saveReason; a failed commit is shown
 * by the application's error handler and the grid keeps its editor open through refuseCommit().
 * m_state and m_reasons are shared with the column rules, so loads and reference updates change
 * them in place instead of replacing them.
 */
#include "ui/requests/LinesView.h"

#include "core/BusyCursor.h"
#include "core/DataModule.h"
#include "core/grid/GridRow.h"
#include "requests/EditGuard.h"
#include "requests/LineEditing.h"
#include "requests/RequestLinesColumns.h"
#include "ui/requests/LinesGrid.h"
#include "ui/widgets/GridItemModel.h"
#include "ui/widgets/KeyedComboBox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace ui {
namespace {

// Key of the "<Все>" entry in both filter combos; "-1" keys the entries without a group or an МНН.
const QString kAll = QStringLiteral("0");

// Reads the reason rows by position: column 0 is the key, column 1 the shown name.
core::grid::LookupList reasonList(core::DataModule& module)
{
    core::grid::LookupList reasons;
    const db::Dataset& rows = module.queries().requestReasons.data();
    for (int row = 0; row < rows.rowCount(); ++row)
        reasons.append(rows.value(row, 0), rows.value(row, 1).toString());
    return reasons;
}

}  // namespace

LinesView::LinesView(core::DataModule& module, QWidget* parent)
    : QWidget(parent),
      m_module(module),
      m_lines(module.database(), module.state().institutionId),
      m_state(std::make_shared<requests::LinesState>()),
      m_reasons(std::make_shared<core::grid::LookupList>(reasonList(module)))
{
    buildFilterBar();
    linesGrid = new LinesGrid(this);
    linesGrid->setObjectName(QStringLiteral("gMain"));
    linesGrid->setQuery(&m_lines.query());
    linesGrid->setColumns(requests::requestLinesColumns(m_reasons));
    setUpEditing();
    linesGrid->gridModel().setIcon(requests::kLineFilesIcon, style()->standardIcon(QStyle::SP_FileIcon));
    // The two release columns stay hidden until a load says they are shown.
    showRelease(false, 0);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->addWidget(filterBox, 1);
    bar->addWidget(filesToolBar);
    bar->addSpacing(8);
    layout->addLayout(bar);
    layout->addWidget(linesGrid, 1);

    // requestChanged starts this timer only while it is idle, so the load comes kLoadDelayMs after
    // the first change of a burst; loadLines stops it.
    m_loadTimer.setInterval(kLoadDelayMs);
    m_loadTimer.setSingleShot(true);
    connect(&m_loadTimer, &QTimer::timeout, this, [this] { guarded([this] { loadLines(); }); });
    // The start-up reference update, the command and the dialogs all bring new or renamed
    // reasons after this view was built.
    m_referencesReopened = module.referenceListeners().listen([this] { refreshReasons(); });
}

LinesView::~LinesView() = default;

void LinesView::buildFilterBar()
{
    filterBox = new QGroupBox(this);
    groupFilter = new KeyedComboBox(filterBox);
    groupFilter->setObjectName(QStringLiteral("cbGroup"));
    groupFilter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    groupFilter->setMinimumContentsLength(25);
    mnnFilter = new KeyedComboBox(filterBox);
    mnnFilter->setObjectName(QStringLiteral("cbMNN"));
    mnnFilter->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    mnnFilter->setMinimumContentsLength(20);
    mnnFilter->addKeyed(QStringLiteral("<Все>"), kAll);
    mnnFilter->addKeyed(QStringLiteral("<Без МНН>"), QStringLiteral("-1"));
    hideEmptyBox = new QCheckBox(QStringLiteral("Скрыть пустые"), filterBox);
    expensiveBox = new QCheckBox(QStringLiteral("Дорогостоящие"), filterBox);
    deleteMissingButton = new QPushButton(QStringLiteral("Удалить ЛС"), filterBox);
    deleteMissingButton->setToolTip(QStringLiteral("Удалить ЛС, которого нет в актуальном списке ЛС заявки"));
    deleteMissingButton->setStatusTip(deleteMissingButton->toolTip());
    filesToolBar = new QToolBar(this);
    filesToolBar->setIconSize(QSize(16, 16));

    auto* row = new QHBoxLayout(filterBox);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(new QLabel(QStringLiteral("Фильтр по группе:"), filterBox));
    row->addWidget(groupFilter, 2);
    row->addWidget(new QLabel(QStringLiteral("Фильтр по МНН:"), filterBox));
    row->addWidget(mnnFilter, 1);
    row->addWidget(hideEmptyBox);
    row->addWidget(expensiveBox);
    row->addWidget(deleteMissingButton);

    // clicked fires only on the user's clicks, not on setChecked, so only user actions reload the
    // lines.
    connect(groupFilter, &KeyedComboBox::keyChanged, this, &LinesView::filterChanged);
    connect(mnnFilter, &KeyedComboBox::keyChanged, this, &LinesView::filterChanged);
    connect(hideEmptyBox, &QCheckBox::clicked, this, &LinesView::filterChanged);
    connect(expensiveBox, &QCheckBox::clicked, this, &LinesView::filterChanged);
    connect(deleteMissingButton, &QPushButton::clicked, this, [this] { guarded([this] { deleteMissingLine(); }); });
}

namespace {

// An edit the error handler has already explained: the grid only keeps the old value.
class EditRefused : public std::exception {
public:
    // Empty text, since the handler has already shown the real error before this is thrown.
    const char* what() const noexcept override { return ""; }
};

}  // namespace

void LinesView::setUpEditing()
{
    core::grid::GridRules rules = requests::requestLinesRules(m_state);
    // Replaces whatever editable rule requestLinesRules set: every cell is editable unless the
    // database is read-only.
    rules.editable = [this](const core::grid::GridRow&, const core::grid::GridColumn&) {
        return !m_module.state().readOnlyDatabase;
    };
    // On failure the handler shows the error first, then refuseCommit tells LinesGrid to keep the
    // editor open, and EditRefused makes the commit fail in the model as well.
    rules.commit = [this](const core::grid::GridRow& row, const core::grid::GridColumn&, const QVariant& value) {
        try {
            saveReason(row, value);
        } catch (const std::exception& error) {
            // The line stays in edit with the user's choice until it is corrected or cancelled.
            m_module.errorHandler().handle(error);
            linesGrid->refuseCommit();
            throw EditRefused();
        }
    };
    linesGrid->gridModel().setRules(std::move(rules));
    // Refusals are shown by the application's handler, not by the grid.
    disconnect(&linesGrid->gridModel(), &core::grid::DatasetModel::editFailed, linesGrid, nullptr);
    // The guard ignores the row: every line is checked against the current request.
    linesGrid->setEditGuard([this](int) { return startEdit(); });
}

bool LinesView::startEdit()
{
    try {
        const std::optional<requests::RequestRow> request = currentRequest();
        // With no current request the check gets nullptr; an exception from it counts as a refusal
        // after the handler has shown it.
        return requests::checkRequestEdit(context(), request ? &*request : nullptr);
    } catch (const std::exception& error) {
        m_module.errorHandler().handle(error);
        return false;
    }
}

void LinesView::saveReason(const core::grid::GridRow& row, const QVariant& reason)
{
    requests::saveLineReason(context(), row.value(QStringLiteral("REQUESTID")).toLongLong(),
                             row.value(QStringLiteral("REQID")).toLongLong(), reason);
}

void LinesView::deleteMissingLine()
{
    // Commits an open editor before deleting; its result is not checked, so a refused edit does
    // not stop the delete.
    postEdit();
    const std::optional<requests::RequestRow> request = currentRequest();
    const int row = linesGrid->currentRow();
    if (!request || !isOpen() || row < 0)
        return;
    const core::grid::GridRow line = linesGrid->gridModel().row(row);
    requests::LineToRemove target;
    target.reqId = line.value(QStringLiteral("REQID")).toLongLong();
    // A line counts as in the allowed list when its CHANGEDATE is not null.
    target.inAllowedList = !line.isNull(QStringLiteral("CHANGEDATE"));
    target.quantity = line.value(QStringLiteral("KO")).toDouble();
    // Reloads only when removeLine reports that a line was removed.
    if (requests::removeLine(context(), *request, target))
        loadLines();
}

requests::RequestContext LinesView::context()
{
    return {m_module.database(), m_module.state(), m_module.settings(), m_module.prompts()};
}

std::optional<requests::RequestRow> LinesView::currentRequest() const
{
    // No source set means no current request.
    return m_requestSource ? m_requestSource() : std::nullopt;
}

void LinesView::guarded(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        m_module.errorHandler().handle(error);
    }
}

void LinesView::fillGroups()
{
    // Blocked so clearing and refilling do not call filterChanged for each item; the filter ends
    // on "<Все>".
    const QSignalBlocker blocker(groupFilter);
    groupFilter->clear();
    groupFilter->addKeyed(QStringLiteral("<Все>"), kAll);
    groupFilter->addKeyed(QStringLiteral("<Без группы>"), QStringLiteral("-1"));
    const db::Dataset& groups = m_module.queries().requestGroups.data();
    for (int row = 0; row < groups.rowCount(); ++row)
        groupFilter->addKeyed(groups.value(row, QStringLiteral("NAME")).toString(),
                          groups.value(row, QStringLiteral("ID")).toString());
    groupFilter->setKey(kAll);
}

void LinesView::refreshReasons()
{
    // Clears names cached in m_lines, then refills the shared reason list in place so the reason
    // column shows current names.
    m_lines.forgetAllowedNames();
    *m_reasons = reasonList(m_module);
    linesGrid->gridModel().refreshAll();  // the names shown in the reason column
}

requests::LineFilter LinesView::filter() const
{
    requests::LineFilter filter;
    filter.groupKey = groupFilter->keyText();
    filter.mnnKey = mnnFilter->keyText();
    filter.hideEmpty = hideEmptyBox->isChecked();
    filter.expensive = expensiveBox->isChecked();
    return filter;
}

bool LinesView::isOpen() const
{
    return linesGrid->gridModel().isOpen();
}

int LinesView::lineCount() const
{
    // 0 while no dataset is open, whatever the model holds.
    return isOpen() ? linesGrid->gridModel().rowCount() : 0;
}

qint64 LinesView::currentReqId() const
{
    const int row = linesGrid->currentRow();
    // 0 means no current line, as with no row or closed data.
    if (row < 0 || !isOpen())
        return 0;
    return linesGrid->gridModel().row(row).value(QStringLiteral("REQID")).toLongLong();
}

void LinesView::requestChanged()
{
    // Not restarting an active timer keeps the delay counted from the first change.
    if (!m_loadTimer.isActive())
        m_loadTimer.start();
}

void LinesView::postEdit()
{
    linesGrid->postEdit();
}

void LinesView::filterChanged()
{
    // Commits an open editor before the data under it is closed; reloads only when lines are
    // already open, so a filter change before the first load does nothing.
    postEdit();
    if (isOpen())
        guarded([this] { loadLines(); });
}

void LinesView::loadLines()
{
    m_loadTimer.stop();
    const std::optional<requests::RequestRow> request = currentRequest();
    const requests::RequestRow* current = request ? &*request : nullptr;
    core::BusyCursor busy(m_module.prompts());
    // The current medicine's REQID is read before closeData so the same medicine can be selected
    // after the reload; without it the first row is chosen.
    const qint64 reqId = currentReqId();
    linesGrid->closeData();
    *m_state = requests::LinesState();
    rebuildNameFilter(current);

    // A request without a valid request date resets the versioned titles before the load.
    if (current && !current->dateReq.isValid())
        setVersionTitles({});
    m_lines.setInstitution(m_module.state().institutionId);
    requests::LinesLoad load = m_lines.load(current, filter());
    // Only an opened load replaces the state, titles and dataset; otherwise the grid stays closed.
    if (load.open) {
        *m_state = std::move(load.state);
        setVersionTitles(load.versionTitle);
        showRelease(load.releaseShown, load.previousYear);
        linesGrid->gridModel().setDataset(std::move(load.lines));
        const int row = linesGrid->gridModel().findRow(QStringLiteral("REQID"), reqId);
        linesGrid->setCurrentRow(row >= 0 ? row : 0);
    }
    // Emitted whether or not lines were opened, with the request the load used, possibly none.
    emit linesLoaded(request);
}

void LinesView::rebuildNameFilter(const requests::RequestRow* request)
{
    // Remembered by text because the items are rebuilt; when the text is gone the first new item
    // is chosen, and the blocker keeps this from triggering a reload.
    const QString remembered = mnnFilter->currentText();
    const QSignalBlocker blocker(mnnFilter);
    mnnFilter->setItems(m_lines.nameFilterItems(request));
    const int index = mnnFilter->findText(remembered);
    mnnFilter->setCurrentIndex(index >= 0 ? index : 0);
}

void LinesView::setVersionTitles(const QString& versionTitle)
{
    for (const requests::LineCaption& caption : requests::versionedLineCaptions()) {
        const int column = columnOf(caption.field);
        // Captions whose field is not a grid column are skipped.
        if (column >= 0)
            linesGrid->gridModel().setColumnTitle(column, requests::lineColumnTitle(versionTitle, caption.caption));
    }
}

void LinesView::showRelease(bool shown, int previousYear)
{
    const int people = columnOf("ReleasePeople");
    const int up = columnOf("ReleaseUp");
    // Titles are set only when shown, since they depend on the previous year from the load.
    if (shown) {
        linesGrid->gridModel().setColumnTitle(people, requests::releasePeopleTitle(previousYear));
        linesGrid->gridModel().setColumnTitle(up, requests::releaseUpTitle(previousYear));
    }
    linesGrid->setColumnHidden(people, !shown);
    linesGrid->setColumnHidden(up, !shown);
}

int LinesView::columnOf(const char* field) const
{
    return linesGrid->gridModel().columnOfField(QString::fromLatin1(field));
}

bool LinesView::selectMedicine(qint64 reqId)
{
    // A pending load runs first so the search looks in the new request's lines.
    if (m_loadTimer.isActive())
        loadLines();
    const int row = linesGrid->gridModel().findRow(QStringLiteral("REQID"), reqId);
    // On false the current row stays where it was.
    if (row < 0)
        return false;
    linesGrid->setCurrentRow(row);
    return true;
}

}  // namespace ui
