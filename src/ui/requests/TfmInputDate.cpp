/*
 * A modal date prompt that will not close with OK until a date is chosen. An invalid date is shown
 * as a blank by mapping it to the edit's minimum date, whose special value text is a single space.
 * date() maps that back, so callers only ever see a valid date or QDate(). execute returns nullopt
 * when the dialog is cancelled.
 */
#include "ui/requests/TfmInputDate.h"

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

TfmInputDate::TfmInputDate(core::Prompts& prompts, const QString& caption, const QString& prompt, const QDate& date,
                           QWidget* parent)
    : QDialog(parent), m_prompts(prompts)
{
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Укажите дату") : caption);
    lblPrompt = new QLabel(prompt.isEmpty() ? QStringLiteral("Дата:") : prompt, this);
    edDate = new QDateEdit(this);
    edDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edDate->setCalendarPopup(true);
    // With the minimum set to kNoDate, the special value text replaces only that one date, so
    // 01.01.1900 cannot be entered as a real date.
    edDate->setMinimumDate(kNoDate);
    edDate->setSpecialValueText(QStringLiteral(" "));
    setDate(date);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    connect(btnOK, &QPushButton::clicked, this, &TfmInputDate::okClicked);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    QHBoxLayout* buttons = buttonRow({btnOK, btnCancel});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addWidget(edDate);
    layout->addStretch();
    layout->addLayout(buttons);
    scaleDialog(this, btnCancel, 25, QSize(260, 120));
}

QDate TfmInputDate::date() const
{
    // For example, a blank field gives QDate(), which okClicked rejects.
    return edDate->date() == kNoDate ? QDate() : edDate->date();
}

void TfmInputDate::setDate(const QDate& date)
{
    // QDateEdit cannot hold an invalid date, so a null one is stored as kNoDate.
    edDate->setDate(date.isValid() ? date : kNoDate);
}

void TfmInputDate::okClicked()
{
    if (!date().isValid()) {
        m_prompts.error(QStringLiteral("Укажите дату!"));
        edDate->setFocus();
        return;
    }
    accept();
}

std::optional<QDate> TfmInputDate::execute(core::Prompts& prompts, const QString& caption, const QString& prompt,
                                           const QDate& date, QWidget* parent)
{
    TfmInputDate dialog(prompts, caption, prompt, date, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.date();
}

}  // namespace ui
