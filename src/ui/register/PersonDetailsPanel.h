#pragma once

#include "core/grid/GridQuery.h"

#include <QTimer>
#include <QVariant>
#include <QWidget>

class QGroupBox;
class QSplitter;
class QToolBar;

namespace db {
class Database;
}

namespace ui {

class DataGrid;

// The three lists of the selected person in the register window: benefit categories,
// presences in registers and treatment schemes (with the sums of the schemes' amounts below).
// The lists follow the selected person 200 ms after the last move, so that scrolling through
// the persons reads only the person the user stops on.
class PersonDetailsPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int kLoadDelayMs = 200;

    PersonDetailsPanel(db::Database& database, QWidget* parent = nullptr);

    // The selected person changed (an invalid key: none); the lists follow after the delay.
    void personChanged(const QVariant& idp);
    // Loads the lists of the person now, keeping the selected rows where they still exist.
    void loadNow();
    // Loads the lists now and puts `grid` (one of the three) on the row of key `id`: the row just
    // saved from a card.
    void reloadOn(DataGrid* grid, const QVariant& id);
    // Closes the lists (the persons list closed).
    void closeAll();
    void setActualSchemesOnly(bool on);

    bool isLoadPending() const { return m_timer.isActive(); }
    // How many times the lists were loaded, for the window tests.
    int loadCount() const { return m_loads; }
    QVariant person() const { return m_idp; }

    DataGrid* categoriesGrid;
    DataGrid* presencesGrid;
    DataGrid* schemesGrid;
    QToolBar* categoriesToolBar;
    QToolBar* presencesToolBar;
    QToolBar* schemesToolBar;
    QSplitter* groupsSplitter;  // categories above presences
    QSplitter* splitter;        // the two groups above the schemes

signals:
    // The lists were loaded (or closed): the window re-enables its commands.
    void loaded();

private:
    QWidget* group(const QString& title, DataGrid* grid, QToolBar* toolBar);
    void load(DataGrid& grid, core::grid::GridQuery& query);

    core::grid::GridQuery m_categories;
    core::grid::GridQuery m_presences;
    core::grid::GridQuery m_schemes;
    QTimer m_timer;
    QVariant m_idp;
    int m_loads = 0;
};

}  // namespace ui
