#pragma once

#include <QDate>
#include <QDialog>

class QDateEdit;

namespace ui {

// A date with a calendar, in the workstation's dd.MM.yyyy form.
class DateInputDialog : public QDialog {
    Q_OBJECT
public:
    DateInputDialog(const QString& title, const QString& label, const QDate& initial, QWidget* parent = nullptr);
    QDate date() const;

private:
    QDateEdit* m_edit;
};

}  // namespace ui
