#pragma once

#include "register/SchemeCard.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace core {
class DataModule;
}

namespace ui {

class KeyedComboBox;

// "Заполнение карточки схемы лечения": one treatment scheme of a person, new, copied from
// another or edited. The rules and the save are the SchemeCard's; the dialog binds them to its
// controls and keeps its data when a save is refused.
class SchemeDialog : public QDialog {
    Q_OBJECT

public:
    enum class Opening { New, Copy, Edit };

    // The selected presence of the register window (for a new scheme and a copy).
    struct Presence {
        qint64 idpreg = 0;
        int idreg = 0;
        int source = 0;
    };

    // `idl` is the scheme edited or the scheme copied; unused for a new one.
    SchemeDialog(core::DataModule& module, Opening opening, qint64 idp, const Presence& presence, qint64 idl,
                 QWidget* parent = nullptr);

    // Opens the card and waits until it is closed; the scheme's key when it was saved.
    static std::optional<qint64> execute(core::DataModule& module, Opening opening, qint64 idp, const Presence& presence,
                                         qint64 idl, QWidget* parent);

    beneficiaries::SchemeRecord record() const;
    void okClicked();
    qint64 savedScheme() const { return m_saved; }

    KeyedComboBox* presenceList;
    QLabel* sourceLabel;
    KeyedComboBox* medicineList;
    QLabel* dailyLabel;
    QLineEdit* dailyEdit;
    QLabel* unitLabel;
    QLineEdit* monthEdit;
    QLineEdit* untilYearEndEdit;
    QLineEdit* twelveMonthsEdit;
    QDateEdit* startEdit;
    QCheckBox* actualBox;
    QDateEdit* endEdit;
    KeyedComboBox* reasonList;
    QLineEdit* issuedEdit;
    QLabel* copyNote;
    QPushButton* okButton;
    QPushButton* cancelButton;

private:
    void buildControls();
    void showRecord();
    void fillPresences();
    void fillMedicines(int source, qint64 ownMedicine);
    void presenceChosen();
    void medicineChanged();
    void actualToggled(bool actual);
    void startChanged();
    void showSource();
    void showDailyDose();

    core::DataModule& m_module;
    beneficiaries::SchemeCard m_card;
    beneficiaries::SchemeRecord m_record;
    qint64 m_saved = 0;
};

}  // namespace ui
