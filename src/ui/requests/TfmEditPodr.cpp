/*
 * A dialog edits one department's name and the institution it belongs to, in insert, edit or view
 * mode. On OK the caller's save callback receives an edited copy of the department. A thrown
 * AppError or DbError is shown and keeps the dialog open, while success closes it as accepted.
 */
#include "ui/requests/TfmEditPodr.h"

#include "core/AppError.h"
#include "core/Prompts.h"
#include "db/DbError.h"
#include "ui/widgets/ButtonRow.h"
#include "ui/widgets/DialogScaling.h"
#include "ui/widgets/KeyedComboBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

TfmEditPodr::TfmEditPodr(core::Prompts& prompts, requests::Department department, Mode mode,
                         const core::grid::LookupList& institutions, Save save, QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_department(std::move(department)), m_save(std::move(save))
{
    setWindowTitle(mode == Mode::Insert ? QStringLiteral("Новое подразделение ЛПУ") : m_department.name);
    edName = new QLineEdit(m_department.name, this);
    edName->setMaxLength(250);
    cbLPU = new KeyedComboBox(this);
    cbLPU->setItems(institutions);
    // An institution key missing from the list clears the combo instead of leaving its first item
    // looking chosen.
    if (!cbLPU->setKey(m_department.lpu))
        cbLPU->setCurrentIndex(-1);
    const bool viewOnly = mode == Mode::View;
    edName->setReadOnly(viewOnly);
    cbLPU->setEnabled(!viewOnly);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    // In view mode OK is hidden and Cancel reads Закрыть, so the dialog can only be closed.
    btnOK->setVisible(!viewOnly);
    btnCancel = new QPushButton(viewOnly ? QStringLiteral("Закрыть") : QStringLiteral("Отмена"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Наименование:"), edName);
    form->addRow(QStringLiteral("ЛПУ, к которому относится:"), cbLPU);
    QHBoxLayout* buttons = buttonRow({btnOK, btnCancel});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TfmEditPodr::okClicked);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    scaleDialog(this, btnCancel, 25, QSize(440, 130));
}

requests::Department TfmEditPodr::department() const
{
    // Starts from the stored department so fields this dialog does not edit are carried over
    // unchanged.
    requests::Department result = m_department;
    result.name = edName->text();
    result.lpu = cbLPU->keyText();
    return result;
}

void TfmEditPodr::okClicked()
{
    btnOK->setFocus();  // an editor that still holds the focus hands its text over first
    try {
        // Exception types other than these two are not caught here and leave okClicked.
        m_save(department());
    } catch (const core::AppError& error) {
        m_prompts.error(error.message(), error.caption());
        return;
    } catch (const db::DbError& error) {
        m_prompts.error(error.message());
        return;
    }
    accept();
}

}  // namespace ui
