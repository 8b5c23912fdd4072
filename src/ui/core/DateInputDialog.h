#pragma once

#include <QDate>
#include <QDialog>

#include <optional>

class QDateEdit;
class QLabel;
class QPushButton;

namespace core {
class Prompts;
}

namespace ui {

// "Укажите дату": one date with a calendar, in the workstation's dd.MM.yyyy form. A date that is
// not given yet shows empty, and "OK" then asks for it. Every date the program asks for (the
// prompts' enterDate included) is asked with this dialog.
class DateInputDialog : public QDialog {
    Q_OBJECT

public:
    // An empty caption keeps "Укажите дату", an empty prompt the dialog's own.
    DateInputDialog(core::Prompts& prompts, const QString& caption, const QString& prompt, const QDate& date,
                    QWidget* parent = nullptr);

    // The date shown; invalid while none is given.
    QDate date() const;
    void setDate(const QDate& date);

    static std::optional<QDate> execute(core::Prompts& prompts, const QString& caption, const QString& prompt,
                                        const QDate& date, QWidget* parent = nullptr);

    QLabel* promptLabel;
    QDateEdit* dateEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;

private:
    void okClicked();

    core::Prompts& m_prompts;
};

}  // namespace ui
