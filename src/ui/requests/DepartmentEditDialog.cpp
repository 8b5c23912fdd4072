/*
 * Shows a department's name and institution in a form built from a copy of the department, and
 * hands the edited copy to the caller's save function when "OK" is pressed. department() starts
 * from that copy, so fields the form does not show are returned unchanged. A save that throws
 * keeps the dialog open: the error goes to the application's handler and accept() is skipped.
 */
#include "ui/requests/DepartmentEditDialog.h"

#include "core/AppErrorHandler.h"
#include "ui/widgets/ButtonRow.h"
#include "ui/widgets/DialogScaling.h"
#include "ui/widgets/KeyedComboBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

DepartmentEditDialog::DepartmentEditDialog(core::AppErrorHandler& errors, requests::Department department, Mode mode,
                         const core::grid::LookupList& institutions, Save save, QWidget* parent)
    : QDialog(parent), m_errors(errors), m_department(std::move(department)), m_save(std::move(save))
{
    setWindowTitle(mode == Mode::Insert ? QStringLiteral("Новое подразделение ЛПУ") : m_department.name);
    nameEdit = new QLineEdit(m_department.name, this);
    nameEdit->setMaxLength(250);
    institutionCombo = new KeyedComboBox(this);
    institutionCombo->setItems(institutions);
    // When the department's key matches no institution in the list, the combo is left with no
    // selection instead of showing an institution the department does not have.
    if (!institutionCombo->setKey(m_department.lpu))
        institutionCombo->setCurrentIndex(-1);
    const bool viewOnly = mode == Mode::View;
    nameEdit->setReadOnly(viewOnly);
    institutionCombo->setEnabled(!viewOnly);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setDefault(true);
    okButton->setVisible(!viewOnly);
    cancelButton = new QPushButton(viewOnly ? QStringLiteral("Закрыть") : QStringLiteral("Отмена"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Наименование:"), nameEdit);
    form->addRow(QStringLiteral("ЛПУ, к которому относится:"), institutionCombo);
    QHBoxLayout* buttons = buttonRow({okButton, cancelButton});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, &DepartmentEditDialog::okClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    scaleDialog(this, cancelButton, 25, QSize(440, 130));
}

requests::Department DepartmentEditDialog::department() const
{
    // Starts from the stored copy, so every field the form does not show, such as the id, comes
    // back as it was.
    requests::Department result = m_department;
    result.name = nameEdit->text();
    result.lpu = institutionCombo->keyText();
    return result;
}

void DepartmentEditDialog::okClicked()
{
    okButton->setFocus();  // an editor that still holds the focus hands its text over first
    // The handler writes a server error to the error log, words lock conflicts and checks in
    // Russian and ends the program when the server is gone, as for every other window.
    try {
        m_save(department());
    } catch (const std::exception& error) {
        m_errors.handle(error);
        return;
    }
    // Reached only when save returned without throwing, so exec() reports Accepted only for a
    // stored department.
    accept();
}

}  // namespace ui
