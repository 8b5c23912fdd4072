/*
 * Asks for one date in a QDateEdit whose minimum date doubles as "no date". The special value text
 * shows a blank there, date() turns that minimum into an invalid QDate, and setDate turns an
 * invalid QDate back into it. OK refuses to close while the date is blank, so execute yields
 * either nothing on cancel or a valid date.
 */
#include "ui/core/DateInputDialog.h"

#include "core/Prompts.h"
#include "ui/widgets/ButtonRow.h"
#include "ui/widgets/DialogScaling.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {
namespace {

// The date edit's lowest date stands for "no date": it shows nothing.
const QDate kNoDate(1900, 1, 1);

}  // namespace

DateInputDialog::DateInputDialog(core::Prompts& prompts, const QString& caption, const QString& prompt, const QDate& date,
                                 QWidget* parent)
    : QDialog(parent), m_prompts(prompts)
{
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Укажите дату") : caption);
    promptLabel = new QLabel(prompt.isEmpty() ? QStringLiteral("Дата:") : prompt, this);
    dateEdit = new QDateEdit(this);
    dateEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    dateEdit->setCalendarPopup(true);
    // QDateEdit shows the special value text at its minimum, so 1.1.1900 itself can never be
    // returned as a real date.
    dateEdit->setMinimumDate(kNoDate);
    dateEdit->setSpecialValueText(QStringLiteral(" "));
    setDate(date);
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    connect(okButton, &QPushButton::clicked, this, &DateInputDialog::okClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    QHBoxLayout* buttons = buttonRow({okButton, cancelButton});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(promptLabel);
    layout->addWidget(dateEdit);
    layout->addStretch();
    layout->addLayout(buttons);
    scaleDialog(this, cancelButton, 25, QSize(260, 120));
}

QDate DateInputDialog::date() const
{
    // Any date other than the minimum is returned as is.
    return dateEdit->date() == kNoDate ? QDate() : dateEdit->date();
}

void DateInputDialog::setDate(const QDate& date)
{
    // For example, setDate(QDate()) stores 1.1.1900 and shows a blank; date() then returns QDate()
    // again.
    dateEdit->setDate(date.isValid() ? date : kNoDate);
}

void DateInputDialog::okClicked()
{
    if (!date().isValid()) {
        m_prompts.error(QStringLiteral("Укажите дату!"));
        // The dialog stays open with focus on the date until one is given or the dialog is
        // cancelled.
        dateEdit->setFocus();
        return;
    }
    accept();
}

std::optional<QDate> DateInputDialog::execute(core::Prompts& prompts, const QString& caption, const QString& prompt,
                                         const QDate& date, QWidget* parent)
{
    DateInputDialog dialog(prompts, caption, prompt, date, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Only reached after okClicked has accepted, so this date is valid.
    return dialog.date();
}

}  // namespace ui
