#pragma once

#include "register/CategoryCard.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QDateEdit;
class QPushButton;

namespace core {
class DataModule;
}

namespace ui {

class DiagnosisComboBox;
class KeyedComboBox;

// "Заполение категории ": one benefit category of a person with its diagnosis and dates. The
// checks and the save are the CategoryCard's; the dialog binds them to its controls.
class CategoryDialog : public QDialog {
    Q_OBJECT

public:
    CategoryDialog(core::DataModule& module, int windowSource, beneficiaries::CategoryRecord record, QWidget* parent = nullptr);

    // Opens the category `idpc` of person `idp` (0: a new one) and waits until it is closed; the
    // category's key when it was saved.
    static std::optional<qint64> execute(core::DataModule& module, qint64 idpc, qint64 idp, int windowSource, QWidget* parent);

    beneficiaries::CategoryRecord record() const;
    // "ОК": the save; the dialog closes when the category was saved, else stays open as it is.
    void okClicked();
    qint64 savedCategory() const { return m_saved; }

    KeyedComboBox* categoryList;
    QPushButton* pensionFundButton;
    DiagnosisComboBox* diagnosisList;
    QDateEdit* startEdit;
    QCheckBox* excludedBox;
    QDateEdit* endEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;

private:
    void showRecord();
    void fillFromPensionFund();

    core::DataModule& m_module;
    beneficiaries::CategoryCard m_card;
    beneficiaries::CategoryRecord m_record;
    qint64 m_saved = 0;
};

}  // namespace ui
