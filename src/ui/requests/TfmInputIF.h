#pragma once

#include <QDialog>
#include <QVector>

class QGroupBox;
class QPushButton;
class QRadioButton;

namespace ui {

// "Выбор источника финансирования": the three financing sources as radio buttons under the
// caller's prompt.
class TfmInputIF : public QDialog {
    Q_OBJECT

public:
    TfmInputIF(const QString& prompt, const QString& preselectedName, QWidget* parent = nullptr);

    // The chosen source's code, 0 when nothing is chosen.
    int chosenCode() const;

    // Shows the dialog: the code on OK, 0 on "Отмена" or when closed.
    static int execute(const QString& prompt, const QString& preselectedName, QWidget* parent = nullptr);

    QGroupBox* rgIF;
    QVector<QRadioButton*> sources;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

}  // namespace ui
