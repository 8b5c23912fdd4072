/*
 * Shows the financing sources from core::realFinanceSources() as radio buttons, each carrying its
 * code as an integer "code" property, and preselects one by its shown name. execute() runs the
 * dialog modally and turns the checked button into that code, with 0 standing for a cancelled
 * dialog.
 */
#include "ui/requests/FinanceSourceDialog.h"

#include "core/FinanceSources.h"
#include "ui/widgets/ButtonRow.h"
#include "ui/widgets/DialogScaling.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ui {

FinanceSourceDialog::FinanceSourceDialog(const QString& prompt, const QString& preselectedName, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Выбор источника финансирования"));
    sourceBox = new QGroupBox(prompt, this);
    auto* group = new QVBoxLayout(sourceBox);
    for (const core::FinanceSource& source : core::realFinanceSources()) {
        auto* button = new QRadioButton(source.name, sourceBox);
        button->setProperty("code", source.code.toInt());
        group->addWidget(button);
        sources.append(button);
    }
    // The first source is checked unless a button's text equals preselectedName; with several
    // matches the last one wins. sources.first() needs at least one source in the list.
    QRadioButton* chosen = sources.first();
    for (QRadioButton* button : sources) {
        if (!preselectedName.isEmpty() && button->text() == preselectedName)
            chosen = button;
    }
    chosen->setChecked(true);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    QHBoxLayout* buttons = buttonRow({okButton, cancelButton});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sourceBox);
    layout->addLayout(buttons);
    scaleDialog(this, cancelButton, 25, QSize(300, 180));
}

// Returns the code of the checked button; the buttons share one group box, so at most one is
// checked.
int FinanceSourceDialog::chosenCode() const
{
    for (const QRadioButton* button : sources) {
        if (button->isChecked())
            return button->property("code").toInt();
    }
    return 0;
}

int FinanceSourceDialog::execute(const QString& prompt, const QString& preselectedName, QWidget* parent)
{
    FinanceSourceDialog dialog(prompt, preselectedName, parent);
    // For example, OK with a source whose code is 2 gives 2; "Отмена" or closing the window gives
    // 0 without reading the buttons.
    return dialog.exec() == QDialog::Accepted ? dialog.chosenCode() : 0;
}

}  // namespace ui
