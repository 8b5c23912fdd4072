#pragma once

#include "register/PersonCard.h"
#include "register/PersonRecord.h"
#include "ui/register/DiagnosisComboBox.h"
#include "ui/register/PersonCardOutcome.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace core {
class DataModule;
}

namespace ui {

class KeyedComboBox;

// "Заполнение карточки пациента": the identity documents, names, birth date and address of one
// person of the register and, for a person without any category, the first benefit category.
// The checks and the save are the PersonCard's; the dialog binds them to its controls.
class PersonCardDialog : public QDialog {
    Q_OBJECT

public:
    PersonCardDialog(core::DataModule& module, int windowSource, beneficiaries::PersonRecord record, QWidget* parent = nullptr);

    // Opens the card for person `idp` (0: a new one, prefilled from the Pension Fund register's
    // row `pensionKey` when one is given) and waits until it is closed.
    static PersonCardOutcome execute(core::DataModule& module, qint64 idp, int windowSource, const QString& pensionKey,
                                     QWidget* parent);

    // The record as the controls hold it now.
    beneficiaries::PersonRecord record() const;
    // "ОК": the checks and the save; the card closes when the person was saved.
    void okClicked();
    qint64 savedPerson() const { return m_saved; }

    KeyedComboBox* sourceList;
    QLineEdit* snilsEdit;
    QPushButton* checkSnilsButton;
    QPushButton* compareSnilsButton;
    QLineEdit* policyEdit;
    KeyedComboBox* militaryList;
    QLineEdit* seriesRomanEdit;
    QLineEdit* seriesLettersEdit;
    QLineEdit* numberEdit;
    QDateEdit* certificateDateEdit;
    QLineEdit* surnameEdit;
    QLineEdit* nameEdit;
    QLineEdit* patronymicEdit;
    QComboBox* sexList;
    QDateEdit* birthDateEdit;
    QPlainTextEdit* addressEdit;
    QLineEdit* commentEdit;
    QGroupBox* categoryGroup;
    KeyedComboBox* categoryList;
    QPushButton* pensionCategoryButton;
    DiagnosisComboBox* diagnosisList;
    QDateEdit* categoryStartEdit;
    QCheckBox* excludedBox;
    QDateEdit* categoryEndEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;

private:
    using PersonRecord = beneficiaries::PersonRecord;
    QWidget* mainGroup();
    QWidget* categoryBox();
    void fillCategoryLists();
    void showRecord(const PersonRecord& record);
    void checkSnils();
    void compareSnils();
    void fillCategoryFromPensionFund();

    core::DataModule& m_module;
    beneficiaries::PersonCard m_card;
    PersonRecord m_record;
    int m_windowSource;
    qint64 m_saved = 0;
};

}  // namespace ui
