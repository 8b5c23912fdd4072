/*
 * A radio-button dialog for choosing a financing source, built from core::realFinanceSources. Each
 * button carries its source's numeric code as a property. chosenCode scans the buttons for the
 * checked one, and execute returns that code on OK and 0 otherwise.
 */
#include "ui/requests/TfmInputIF.h"

#include "core/FinanceSources.h"
#include "ui/widgets/ButtonRow.h"
#include "ui/widgets/DialogScaling.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ui {

TfmInputIF::TfmInputIF(const QString& prompt, const QString& preselectedName, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Выбор источника финансирования"));
    rgIF = new QGroupBox(prompt, this);
    auto* group = new QVBoxLayout(rgIF);
    for (const core::FinanceSource& source : core::realFinanceSources()) {
        auto* button = new QRadioButton(source.name, rgIF);
        // A code that is not a number converts to 0, the same value as no choice.
        button->setProperty("code", source.code.toInt());
        group->addWidget(button);
        sources.append(button);
    }
    // The first source is checked unless some button's text equals the given name; with duplicate
    // texts the last match wins, and an empty name always keeps the first.
    QRadioButton* chosen = sources.first();
    for (QRadioButton* button : sources) {
        if (!preselectedName.isEmpty() && button->text() == preselectedName)
            chosen = button;
    }
    chosen->setChecked(true);

    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    QHBoxLayout* buttons = buttonRow({btnOK, btnCancel});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rgIF);
    layout->addLayout(buttons);
    scaleDialog(this, btnCancel, 25, QSize(300, 180));
}

int TfmInputIF::chosenCode() const
{
    for (const QRadioButton* button : sources) {
        if (button->isChecked())
            return button->property("code").toInt();
    }
    return 0;
}

int TfmInputIF::execute(const QString& prompt, const QString& preselectedName, QWidget* parent)
{
    TfmInputIF dialog(prompt, preselectedName, parent);
    return dialog.exec() == QDialog::Accepted ? dialog.chosenCode() : 0;
}

}  // namespace ui
