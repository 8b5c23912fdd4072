#pragma once

#include "register/PresenceCard.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace core {
class DataModule;
}

namespace ui {

class DiagnosisComboBox;

// "Заполнение данных о регистре": one presence of a person in a disease register, with the
// groups its register shows (the medical commission for register 2, the endocrinologist for 3,
// the pulmonologist for 4). The checks and the save are the PresenceCard's.
class PresenceDialog : public QDialog {
    Q_OBJECT

public:
    PresenceDialog(core::DataModule& module, beneficiaries::PresenceRecord record, QWidget* parent = nullptr);

    // Opens presence `idpreg` (0: a new one of person `idp`, whose source is `personSource`, in
    // register `idreg`) and waits until it is closed; the presence's key when it was saved.
    static std::optional<qint64> execute(core::DataModule& module, qint64 idpreg, int personSource, qint64 idp, int idreg,
                                         QWidget* parent);

    beneficiaries::PresenceRecord record() const;
    void okClicked();
    qint64 savedPresence() const { return m_saved; }

    DiagnosisComboBox* diagnosisList;
    QDateEdit* diagnosedEdit;
    QDateEdit* startEdit;
    QCheckBox* excludedBox;
    QDateEdit* endEdit;
    QGroupBox* commissionGroup;
    QCheckBox* commissionBox;
    QDateEdit* commissionDateEdit;
    QLineEdit* commissionNumberEdit;
    QCheckBox* residenceBox;
    QGroupBox* specialistGroup;  // the pulmonologist's or the endocrinologist's
    QLineEdit* doctorSurnameEdit;
    QLineEdit* doctorNameEdit;
    QLineEdit* doctorPatronymicEdit;
    QDateEdit* consultationEdit;
    QLineEdit* hospitalisationsEdit;
    QLineEdit* hba1cEdit;
    QLineEdit* glucoseEdit;
    QLineEdit* bodyMassIndexEdit;
    QLineEdit* enmgEdit;
    QCheckBox* enmgBox;
    QDateEdit* enmgDateEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;

private:
    QGroupBox* patientGroup();
    QGroupBox* commissionBoxGroup();
    QGroupBox* specialistBoxGroup(bool endocrinologist);
    void showRecord();

    core::DataModule& m_module;
    beneficiaries::PresenceCard m_card;
    beneficiaries::PresenceRecord m_record;
    qint64 m_saved = 0;
};

}  // namespace ui
