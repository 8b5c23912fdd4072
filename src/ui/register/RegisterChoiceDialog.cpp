/*
 * Shows the registers a PresenceCard offers for a window source as a list and returns the key of
 * the picked one as an int. The static choose builds the card from the module's database and
 * state, runs the dialog modally and reads chosen only after acceptance. OK, the default-button
 * Enter key and a double click on an item all accept, and cancelling gives nothing.
 */
#include "ui/register/RegisterChoiceDialog.h"

#include "core/DataModule.h"
#include "register/PresenceCard.h"
#include "ui/widgets/ButtonRow.h"
#include "ui/widgets/DialogScaling.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

RegisterChoiceDialog::RegisterChoiceDialog(core::grid::LookupList registers, QWidget* parent)
    : QDialog(parent), m_registers(std::move(registers))
{
    setObjectName(QStringLiteral("RegisterChoiceDialog"));
    setWindowTitle(QStringLiteral("Выбрите регистр"));
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("gReg"));
    for (int i = 0; i < m_registers.size(); ++i)
        list->addItem(m_registers.text(i));
    // Preselecting the first row means OK without a click still picks a register; with an empty
    // list the row stays -1, which chosen turns into nullopt even after acceptance.
    if (list->count() > 0)
        list->setCurrentRow(0);
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list);
    layout->addLayout(buttonRow({okButton, cancelButton}));
    resize(460, 280);
    scaleDialog(this, cancelButton, 25);
}

std::optional<int> RegisterChoiceDialog::chosen() const
{
    const int row = list->currentRow();
    // Guards against no selection (-1) and against a row past the lookup list, so an accepted but
    // empty dialog yields nullopt.
    if (row < 0 || row >= m_registers.size())
        return std::nullopt;
    return m_registers.key(row).toInt();
}

std::optional<int> RegisterChoiceDialog::choose(core::DataModule& module, int windowSource, QWidget* parent)
{
    const beneficiaries::PresenceCard card(module.database(), module.state());
    RegisterChoiceDialog dialog(card.registerChoices(windowSource), parent);
    // chosen is consulted only on acceptance, so a cancelled dialog never reports the preselected
    // row.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

}  // namespace ui
