#pragma once

#include <QDialog>
#include <QVector>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace ui {

// "Выбор источника финансирования": the three financing sources as radio buttons under the
// caller's prompt.
class FinanceSourceDialog : public QDialog {
    Q_OBJECT

public:
    FinanceSourceDialog(const QString& prompt, const QString& preselectedName, QWidget* parent = nullptr);

    // The chosen source's code, 0 when nothing is chosen.
    int chosenCode() const;

    // Shows the dialog: the code on OK, 0 on "Отмена" or when closed.
    static int execute(const QString& prompt, const QString& preselectedName, QWidget* parent = nullptr);

    QGroupBox* sourceBox;
    QVector<QRadioButton*> sources;
    QPushButton* okButton;
    QPushButton* cancelButton;
};

}  // namespace ui
