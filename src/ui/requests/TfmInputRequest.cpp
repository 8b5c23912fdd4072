/*
 * A dialog collects the values for a new request: period start, version date, financing source and
 * a name, plus either the user or the entry institution. Its choices and defaults come from
 * requests::NewRequestForm, which the widgets mirror. Date picks go to the form and the widgets
 * are then reset from it. OK asks the form to accept the name and institution, shows any refusal
 * and focuses the field the refusal names. execute copies the accepted values back to the caller.
 */
#include "ui/requests/TfmInputRequest.h"

#include "core/FinanceSources.h"
#include "core/Prompts.h"
#include "ui/widgets/ButtonRow.h"
#include "ui/widgets/DialogScaling.h"
#include "ui/widgets/KeyedComboBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

TfmInputRequest::TfmInputRequest(core::Prompts& prompts, const core::SettingsList& settings,
                                 requests::NewRequestValues values, const core::grid::LookupList& institutions,
                                 QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_form(settings, std::move(values))
{
    setWindowTitle(m_form.caption());
    // A summary request shows the institution chooser and an ordinary one shows the read-only user
    // name; both rows are built and only their visibility differs.
    const bool summary = m_form.values().summary;

    cbDateReq = new QComboBox(this);
    cbDateReq->addItems(m_form.periods());
    cbDateReq->setCurrentIndex(m_form.periodIndex());
    cbDateVer = new QComboBox(this);
    cbDateVer->addItems(m_form.versions());
    cbDateVer->setCurrentIndex(m_form.versionIndex());
    lblUser = new QLabel(QStringLiteral("Пользователь"), this);
    edUser = new QLineEdit(m_form.values().userName, this);
    edUser->setReadOnly(true);
    lblLpu = new QLabel(QStringLiteral("Учреждение ввода"), this);
    cbLpu = new KeyedComboBox(this);
    cbLpu->setItems(institutions);
    if (!cbLpu->setKey(m_form.values().lpu))
        cbLpu->setCurrentIndex(-1);
    cbLTYPE = new KeyedComboBox(this);
    for (const core::FinanceSource& source : core::FinanceSources())
        cbLTYPE->addKeyed(source.name, source.code);
    cbLTYPE->setKey(m_form.sourceCode());
    // A source fixed by the form cannot be changed, though its key is still shown.
    cbLTYPE->setEnabled(!m_form.sourceFixed());
    edName = new QLineEdit(m_form.name(), this);
    edName->setMaxLength(200);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Дата начала периода"), cbDateReq);
    form->addRow(QStringLiteral("Дата актуальности"), cbDateVer);
    form->addRow(lblUser, edUser);
    form->addRow(lblLpu, cbLpu);
    form->addRow(QStringLiteral("Источник финансирования"), cbLTYPE);
    form->addRow(QStringLiteral("Комментарий (название)"), edName);
    lblUser->setVisible(!summary);
    edUser->setVisible(!summary);
    lblLpu->setVisible(summary);
    cbLpu->setVisible(summary);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    QHBoxLayout* buttons = buttonRow({btnOK, btnCancel});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);

    // Both combos hand their index to the same chooseDate, and then all three widgets are reread
    // from the form, so the form alone settles how periods, versions and name stay matched.
    connect(cbDateReq, &QComboBox::activated, this, &TfmInputRequest::dateChosen);
    connect(cbDateVer, &QComboBox::activated, this, &TfmInputRequest::dateChosen);
    connect(btnOK, &QPushButton::clicked, this, &TfmInputRequest::okClicked);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    scaleDialog(this, btnCancel, 25, QSize(420, 230));
}

void TfmInputRequest::dateChosen(int index)
{
    m_form.chooseDate(index);
    cbDateReq->setCurrentIndex(m_form.periodIndex());
    cbDateVer->setCurrentIndex(m_form.versionIndex());
    edName->setText(m_form.name());
}

void TfmInputRequest::okClicked()
{
    // The institution key is passed even when its chooser is hidden; the form decides whether it
    // matters.
    const std::optional<requests::NewRequestForm::Refusal> refusal = m_form.accept(edName->text(), cbLpu->keyText());
    if (!refusal) {
        accept();
        return;
    }
    m_prompts.error(refusal->message);
    if (refusal->nameField)
        edName->setFocus();
    else
        cbLpu->setFocus();
}

bool TfmInputRequest::execute(core::Prompts& prompts, const core::SettingsList& settings,
                              requests::NewRequestValues& values, const core::grid::LookupList& institutions,
                              QWidget* parent)
{
    TfmInputRequest dialog(prompts, settings, values, institutions, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // values is written only on acceptance; a cancelled dialog leaves the caller's values
    // untouched.
    values = dialog.values();
    return true;
}

}  // namespace ui
