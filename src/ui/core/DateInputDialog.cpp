#include "ui/core/DateInputDialog.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

DateInputDialog::DateInputDialog(const QString& title, const QString& label, const QDate& initial, QWidget* parent)
    : QDialog(parent), m_edit(new QDateEdit(initial.isValid() ? initial : QDate::currentDate(), this))
{
    setWindowTitle(title);
    m_edit->setCalendarPopup(true);
    m_edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(label, this));
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
}

QDate DateInputDialog::date() const
{
    return m_edit->date();
}

}  // namespace ui
