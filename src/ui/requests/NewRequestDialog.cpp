/*
 * Builds the new-request form over a NewRequestForm that owns the values and the rules. The
 * widgets are filled from the form. A date choice is passed back into the form, and the period,
 * version and name widgets are then reread from it. OK asks the form to accept the typed name and
 * the institution key, and it shows the refusal if there is one. Summary mode hides the read-only
 * user field and shows the institution choice instead. execute runs the dialog modally and copies
 * the values out only on OK.
 */
#include "ui/requests/NewRequestDialog.h"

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

NewRequestDialog::NewRequestDialog(core::Prompts& prompts, const core::SettingsList& settings,
                                 requests::NewRequestValues values, const core::grid::LookupList& institutions,
                                 QWidget* parent)
    : QDialog(parent), m_prompts(prompts), m_form(settings, std::move(values))
{
    setWindowTitle(m_form.caption());
    const bool summary = m_form.values().summary;

    periodCombo = new QComboBox(this);
    periodCombo->addItems(m_form.periods());
    periodCombo->setCurrentIndex(m_form.periodIndex());
    versionCombo = new QComboBox(this);
    versionCombo->addItems(m_form.versions());
    versionCombo->setCurrentIndex(m_form.versionIndex());
    userLabel = new QLabel(QStringLiteral("Пользователь"), this);
    userEdit = new QLineEdit(m_form.values().userName, this);
    userEdit->setReadOnly(true);
    institutionLabel = new QLabel(QStringLiteral("Учреждение ввода"), this);
    institutionCombo = new KeyedComboBox(this);
    institutionCombo->setItems(institutions);
    // When the stored institution is not in the list, the combo is left with no selection rather
    // than the first item, so the user has to pick one.
    if (!institutionCombo->setKey(m_form.values().lpu))
        institutionCombo->setCurrentIndex(-1);
    sourceFilter = new KeyedComboBox(this);
    for (const core::FinanceSource& source : core::FinanceSources())
        sourceFilter->addKeyed(source.name, source.code);
    sourceFilter->setKey(m_form.sourceCode());
    // A source the form marks as fixed is shown but cannot be changed.
    sourceFilter->setEnabled(!m_form.sourceFixed());
    nameEdit = new QLineEdit(m_form.name(), this);
    // Limits the name to 200 characters while it is being typed.
    nameEdit->setMaxLength(200);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Дата начала периода"), periodCombo);
    form->addRow(QStringLiteral("Дата актуальности"), versionCombo);
    form->addRow(userLabel, userEdit);
    form->addRow(institutionLabel, institutionCombo);
    form->addRow(QStringLiteral("Источник финансирования"), sourceFilter);
    form->addRow(QStringLiteral("Комментарий (название)"), nameEdit);
    userLabel->setVisible(!summary);
    userEdit->setVisible(!summary);
    institutionLabel->setVisible(summary);
    institutionCombo->setVisible(summary);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    QHBoxLayout* buttons = buttonRow({okButton, cancelButton});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);

    // Both combos share one handler. activated fires only on a user's choice, not on the
    // setCurrentIndex calls made in dateChosen, so refreshing the combos there does not call
    // dateChosen again.
    connect(periodCombo, &QComboBox::activated, this, &NewRequestDialog::dateChosen);
    connect(versionCombo, &QComboBox::activated, this, &NewRequestDialog::dateChosen);
    connect(okButton, &QPushButton::clicked, this, &NewRequestDialog::okClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    scaleDialog(this, cancelButton, 25, QSize(420, 230));
}

// The form decides how picking a period or a version moves the other index and the default name.
// All three widgets are reread from the form after each choice, so a name the user typed is
// replaced by the form's name.
void NewRequestDialog::dateChosen(int index)
{
    m_form.chooseDate(index);
    periodCombo->setCurrentIndex(m_form.periodIndex());
    versionCombo->setCurrentIndex(m_form.versionIndex());
    nameEdit->setText(m_form.name());
}

void NewRequestDialog::okClicked()
{
    // The institution key is passed even outside summary mode, where the combo is hidden. The
    // form's refusal carries the message and says whether the name field is at fault.
    const std::optional<requests::NewRequestForm::Refusal> refusal = m_form.accept(nameEdit->text(), institutionCombo->keyText());
    if (!refusal) {
        accept();
        return;
    }
    m_prompts.error(refusal->message);
    // Focus goes to the field at fault, and the dialog stays open for another try.
    if (refusal->nameField)
        nameEdit->setFocus();
    else
        institutionCombo->setFocus();
}

bool NewRequestDialog::execute(core::Prompts& prompts, const core::SettingsList& settings,
                              requests::NewRequestValues& values, const core::grid::LookupList& institutions,
                              QWidget* parent)
{
    // The constructor takes the values by value, so the dialog works on its own copy. Cancel
    // therefore leaves the caller's values untouched.
    NewRequestDialog dialog(prompts, settings, values, institutions, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    values = dialog.values();
    return true;
}

}  // namespace ui
