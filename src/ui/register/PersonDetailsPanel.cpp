/*
 * Builds the panel of three read-only grids (benefit categories, presences in registers, treatment
 * schemes) for one person and keeps them following the selected person. personChanged only stores
 * the key and restarts a single-shot timer, so a run of quick moves ends in one loadNow. loadNow
 * binds the key as IDP into all three queries, refills each grid through load and emits loaded.
 * load keeps a grid's selected row when it already shows the same person; reloadOn also moves one
 * grid onto a given row, and closeAll empties all three grids and forgets the person.
 */
#include "ui/register/PersonDetailsPanel.h"

#include "core/Clock.h"
#include "register/RegisterColumns.h"
#include "register/RegisterQueries.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GridItemModel.h"

#include <QGroupBox>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace ui {

PersonDetailsPanel::PersonDetailsPanel(db::Database& database, QWidget* parent)
    : QWidget(parent),
      m_categories(database, beneficiaries::categoriesSql()),
      m_presences(database, beneficiaries::presencesSql()),
      m_schemes(database, beneficiaries::schemesSql())
{
    setObjectName(QStringLiteral("pDetails"));
    // One date taken once, so all three rule sets are built against the same day.
    const QDate today = core::today();
    // Every grid is built alike: whole-row selection, no editing, its own columns and rules, and a
    // pointer to one of the panel's query members, which live as long as the panel.
    auto makeGrid = [this](const QString& name, core::grid::GridQuery* query, QVector<core::grid::GridColumn> columns,
                           core::grid::GridRules rules) {
        auto* grid = new DataGrid(this);
        grid->setObjectName(name);
        grid->setQuery(query);
        grid->setRowSelect(true);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setColumns(std::move(columns));
        grid->gridModel().setRules(std::move(rules));
        return grid;
    };
    categoriesGrid = makeGrid(QStringLiteral("gCatl"), &m_categories, beneficiaries::categoriesColumns(),
                              beneficiaries::categoriesRules(today));
    presencesGrid = makeGrid(QStringLiteral("gReg"), &m_presences, beneficiaries::presencesColumns(),
                             beneficiaries::presencesRules(today));
    schemesGrid = makeGrid(QStringLiteral("gLS"), &m_schemes, beneficiaries::schemesColumns(),
                           beneficiaries::schemesRules(today));
    schemesGrid->gridModel().setIcon(beneficiaries::kSchemeFilesIcon, style()->standardIcon(QStyle::SP_FileIcon));
    categoriesToolBar = new QToolBar(this);
    presencesToolBar = new QToolBar(this);
    schemesToolBar = new QToolBar(this);
    for (QToolBar* bar : {categoriesToolBar, presencesToolBar, schemesToolBar})
        bar->setIconSize(QSize(16, 16));

    // Categories and presences share an inner splitter, which sits above the schemes group in the
    // outer one; stretch factor 1 on index 1 gives any extra height to the schemes.
    groupsSplitter = new QSplitter(Qt::Vertical, this);
    groupsSplitter->setObjectName(QStringLiteral("splGroups"));
    groupsSplitter->addWidget(group(QStringLiteral("Категории льготности"), categoriesGrid, categoriesToolBar));
    groupsSplitter->addWidget(group(QStringLiteral("Присутствие в регистрах"), presencesGrid, presencesToolBar));
    groupsSplitter->setChildrenCollapsible(false);
    splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splDetails"));
    splitter->addWidget(groupsSplitter);
    splitter->addWidget(group(QStringLiteral("Схемы лечения"), schemesGrid, schemesToolBar));
    splitter->setChildrenCollapsible(false);
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);

    // Single-shot, so each personChanged restarts the countdown and only the last change within
    // the delay calls loadNow.
    m_timer.setSingleShot(true);
    m_timer.setInterval(kLoadDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &PersonDetailsPanel::loadNow);
}

QWidget* PersonDetailsPanel::group(const QString& title, DataGrid* grid, QToolBar* toolBar)
{
    auto* box = new QGroupBox(title, this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(grid);
    return box;
}

void PersonDetailsPanel::personChanged(const QVariant& idp)
{
    m_idp = idp;
    // start() on a running timer restarts it: moves at 0, 150 and 300 ms give a single load at 500
    // ms.
    m_timer.start();
}

void PersonDetailsPanel::loadNow()
{
    // A direct call (reloadOn, a refresh) cancels a pending delayed load, so the lists are not
    // read twice.
    m_timer.stop();
    // Counted even when the person is invalid and the lists are only closed.
    ++m_loads;
    if (!m_idp.isValid()) {
        closeAll();
        return;
    }
    // All three queries get the key before any of them is opened.
    for (core::grid::GridQuery* query : {&m_categories, &m_presences, &m_schemes})
        query->bind(QStringLiteral("IDP"), m_idp);
    load(*categoriesGrid, m_categories);
    load(*presencesGrid, m_presences);
    load(*schemesGrid, m_schemes);
    emit loaded();
}

void PersonDetailsPanel::load(DataGrid& grid, core::grid::GridQuery& query)
{
    // The same person again (a refresh) keeps the selected row; another starts on the first.
    const bool samePerson = grid.gridModel().isOpen() && grid.gridModel().rowCount() > 0
                            && grid.gridModel().dataset().value(0, QStringLiteral("IDP")) == m_idp;
    // Only a grid already showing this person remembers its current row's ID; row 0's IDP stands
    // for the whole dataset, since every row was read for one bound IDP.
    const QVariant selected = samePerson && grid.currentRow() >= 0
                                  ? grid.gridModel().dataset().value(grid.currentRow(), QStringLiteral("ID"))
                                  : QVariant();
    // A person without rows here still has the list open, empty ("Лекарственных схем: 0").
    db::Dataset rows = query.open();
    // Tested before setDataset, because rows is moved away; an empty list stays open but gets no
    // current row.
    const bool found = !rows.isEmpty();
    grid.gridModel().setDataset(std::move(rows));
    if (!found)
        return;
    // The remembered row is looked up again by ID; when it is gone or there was none, the first
    // row becomes current.
    if (!selected.isValid() || !grid.goToId(selected))
        grid.setCurrentRow(0);
}

void PersonDetailsPanel::reloadOn(DataGrid* grid, const QVariant& id)
{
    // loadNow has already emitted loaded once; the second emit comes only when the grid found the
    // row, so listeners see the new selection.
    loadNow();
    if (grid->gridModel().isOpen() && grid->goToId(id))
        emit loaded();  // the commands follow the row now selected
}

void PersonDetailsPanel::closeAll()
{
    // Stops a pending load, which would otherwise reopen the lists for the person just forgotten.
    m_timer.stop();
    m_idp = QVariant();
    categoriesGrid->closeData();
    presencesGrid->closeData();
    schemesGrid->closeData();
    emit loaded();
}

void PersonDetailsPanel::setActualSchemesOnly(bool on)
{
    // Switching off sets the line kSchemesActualLine to an empty string.
    m_schemes.setLine(beneficiaries::kSchemesActualLine, on ? beneficiaries::actualSchemesLine() : QString());
}

}  // namespace ui
