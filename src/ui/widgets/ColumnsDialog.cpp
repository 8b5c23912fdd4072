/*
 * Implements the column chooser on top of a two-list chooser. The constructor splits the captions
 * into an available list and the chosen list. accept refuses an empty choice, and the static
 * choose runs the dialog modally and returns the right-hand list.
 */
#include "ui/widgets/ColumnsDialog.h"

#include "ui/widgets/TwoListChooser.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

ColumnsDialog::ColumnsDialog(const QStringList& all, const QStringList& chosen, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ColumnsDialog"));
    setWindowTitle(QStringLiteral("Столбцы"));
    m_list = new TwoListChooser(this);
    // The available list keeps the order of `all` without the chosen captions; a chosen caption
    // missing from `all` still shows on the right.
    QStringList available;
    for (const QString& caption : all) {
        if (!chosen.contains(caption))
            available.append(caption);
    }
    m_list->setItems(available, chosen);
    // Captions that come back to the left list find their alphabetical place again.
    m_list->setAvailableSorted(true);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &ColumnsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ColumnsDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    // A fixed dialog: its size follows its contents, the user cannot change it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QStringList ColumnsDialog::chosen() const
{
    return m_list->chosenItems();
}

void ColumnsDialog::accept()
{
    // Returning without calling the base accept keeps the dialog open, so exec ends with Accepted
    // only when at least one column is chosen.
    if (m_list->chosenItems().isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Ошибка"), QStringLiteral("Вы не выбрали ни одного столбца !"));
        return;
    }
    QDialog::accept();
}

std::optional<QStringList> ColumnsDialog::choose(const QStringList& all, const QStringList& chosen, QWidget* parent)
{
    // The dialog lives on the stack, so the chosen list is read before it is destroyed on return.
    ColumnsDialog dialog(all, chosen, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosen();
}

}  // namespace ui
