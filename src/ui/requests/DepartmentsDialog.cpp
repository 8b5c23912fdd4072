/*
 * Shows the departments in a read-only grid and sends add, change and delete through
 * requests::Departments, reloading the grid after each change. Button clicks and double clicks run
 * inside guarded(), so an exception goes to the application's error handler instead of leaving the
 * slot. The edit window is reached through m_editor, which the constructor sets to open
 * DepartmentEditDialog and setEditor can replace. The save function handed to the editor does the
 * storing, and the reload then selects the department that was touched where it can. Buttons
 * follow canChange() and whether the grid has rows.
 */
#include "ui/requests/DepartmentsDialog.h"

#include "core/DataModule.h"
#include "core/grid/GridColumn.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/DialogScaling.h"
#include "ui/widgets/GridItemModel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {
namespace {

// Builds the edit dialog's institution choices from the institutions query, with ID as the key and
// NAME as the shown text; it is built again each time the editor opens.
core::grid::LookupList institutionList(core::DataModule& module)
{
    core::grid::LookupList institutions;
    const db::Dataset& rows = module.queries().requestInstitutions.data();
    for (int row = 0; row < rows.rowCount(); ++row)
        institutions.append(rows.value(row, QStringLiteral("ID")), rows.value(row, QStringLiteral("NAME")).toString());
    return institutions;
}

// The grid shows only NAME and NAME_LPU; the ID and LPU values that current() reads come from the
// dataset rows, not from columns.
QVector<core::grid::GridColumn> departmentColumns()
{
    core::grid::GridColumn name;
    name.field = QStringLiteral("NAME");
    name.title = QStringLiteral("Наименование");
    core::grid::GridColumn lpu;
    lpu.field = QStringLiteral("NAME_LPU");
    lpu.title = QStringLiteral("ЛПУ");
    return {name, lpu};
}

}  // namespace

DepartmentsDialog::DepartmentsDialog(core::DataModule& module, QWidget* parent)
    : QDialog(parent),
      m_module(module),
      m_departments({module.database(), module.state(), module.settings(), module.prompts()})
{
    setWindowTitle(QStringLiteral("Подразделения ЛПУ"));
    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("gPodr"));
    grid->setRowSelect(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setColumns(departmentColumns());
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);  // fitted to the window
    addButton = new QPushButton(QStringLiteral("Добавить"), this);
    editButton = new QPushButton(QStringLiteral("Изменить"), this);
    editButton->setDefault(true);
    deleteButton = new QPushButton(QStringLiteral("Удалить"), this);
    closeButton = new QPushButton(QStringLiteral("Закрыть"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {addButton, editButton, deleteButton})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);

    // The default editor builds a new modal DepartmentEditDialog for each call; it returns true
    // only on Accepted, which that dialog reaches only after save succeeded.
    m_editor = [this](const requests::Department& department, DepartmentEditDialog::Mode mode, const DepartmentEditDialog::Save& save) {
        DepartmentEditDialog dialog(m_module.errorHandler(), department, mode, institutionList(m_module), save, this);
        return dialog.exec() == QDialog::Accepted;
    };
    connect(addButton, &QPushButton::clicked, this, [this] { guarded([this] { addClicked(); }); });
    connect(editButton, &QPushButton::clicked, this, [this] { guarded([this] { editClicked(); }); });
    connect(deleteButton, &QPushButton::clicked, this, [this] { guarded([this] { deleteClicked(); }); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] { guarded([this] { editClicked(); }); });
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DepartmentsDialog::updateButtons);
    scaleDialog(this, closeButton, 25, QSize(520, 360));
    // Loads the list at construction; a failing load is reported by the handler rather than
    // escaping the constructor.
    guarded([this] { reopen(); });
}

void DepartmentsDialog::execute(core::DataModule& module, QWidget* parent)
{
    DepartmentsDialog dialog(module, parent);
    dialog.exec();
}

void DepartmentsDialog::guarded(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& error) {
        m_module.errorHandler().handle(error);
    }
}

void DepartmentsDialog::reopen(std::optional<qint64> selectId)
{
    grid->gridModel().setDataset(m_departments.list());
    // Falls back to the first row when no id was given or goToId did not find it, as after a
    // delete.
    if (!selectId || !grid->goToId(*selectId))
        grid->setCurrentRow(0);
    updateButtons();
}

void DepartmentsDialog::updateButtons()
{
    // Adding needs only the right to change; editing and deleting also need at least one row to
    // act on.
    const bool administrator = m_departments.canChange();
    const bool listed = grid->gridModel().rowCount() > 0;
    addButton->setEnabled(administrator);
    editButton->setEnabled(administrator && listed);
    deleteButton->setEnabled(administrator && listed);
}

std::optional<requests::Department> DepartmentsDialog::current() const
{
    const int row = grid->currentRow();
    // A current row of -1, or one past the model's rows, gives no department.
    if (row < 0 || row >= grid->gridModel().rowCount())
        return std::nullopt;
    const core::grid::GridRow values = grid->gridModel().row(row);
    return requests::Department{values.value(QStringLiteral("ID")).toLongLong(), values.text(QStringLiteral("NAME")),
                                values.text(QStringLiteral("LPU"))};
}

void DepartmentsDialog::addClicked()
{
    // Checked again so a call while the button is disabled, without the right to change, does
    // nothing.
    if (!addButton->isEnabled())
        return;
    const requests::Department department = m_departments.newDepartment();
    // The save function records the stored id so the reloaded list can select the new department;
    // on cancel, confirmed is false and no reload happens.
    qint64 saved = 0;
    const bool confirmed = m_editor(department, DepartmentEditDialog::Mode::Insert, [this, &saved](const requests::Department& d) {
        m_departments.save(d, true, d.id);
        saved = d.id;
    });
    if (confirmed)
        reopen(saved);
}

void DepartmentsDialog::editClicked()
{
    const std::optional<requests::Department> department = current();
    if (!department)
        return;
    // Without the right to change, a double click only shows the department.
    const DepartmentEditDialog::Mode mode = editButton->isEnabled() ? DepartmentEditDialog::Mode::Edit : DepartmentEditDialog::Mode::View;
    // The id from before editing is given to save together with the edited department, and it
    // reselects the row afterwards.
    const qint64 oldId = department->id;
    m_editor(*department, mode, [this, oldId](const requests::Department& d) { m_departments.save(d, false, oldId); });
    // Reloads whether the dialog was confirmed or cancelled, so the grid always shows what is
    // stored.
    reopen(oldId);
}

void DepartmentsDialog::deleteClicked()
{
    const std::optional<requests::Department> department = current();
    if (!department || !deleteButton->isEnabled())
        return;
    // Reloads only when remove reports true; the grid then returns to its first row.
    if (m_departments.remove(*department))
        reopen();
}

}  // namespace ui
