#pragma once

#include "core/grid/LookupList.h"
#include "requests/NewRequestForm.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace core {
class Prompts;
class SettingsList;
}  // namespace core

namespace ui {

class KeyedComboBox;

// The new-request dialog: a department request ("Новая заявка для пользователя") or the
// institution's summary ("Итоговая заявка по ЛПУ"), with the actual period start and version
// date, the source and the name.
class NewRequestDialog : public QDialog {
    Q_OBJECT

public:
    // `institutions`: the institutions a summary may be entered for (summary mode only).
    NewRequestDialog(core::Prompts& prompts, const core::SettingsList& settings, requests::NewRequestValues values,
                    const core::grid::LookupList& institutions, QWidget* parent = nullptr);

    // The values after OK.
    const requests::NewRequestValues& values() const { return m_form.values(); }

    // Shows the dialog; true and the final values on OK.
    static bool execute(core::Prompts& prompts, const core::SettingsList& settings, requests::NewRequestValues& values,
                        const core::grid::LookupList& institutions, QWidget* parent = nullptr);

    QComboBox* periodCombo;
    QComboBox* versionCombo;
    QLabel* userLabel;
    QLineEdit* userEdit;
    QLabel* institutionLabel;
    KeyedComboBox* institutionCombo;
    KeyedComboBox* sourceFilter;
    QLineEdit* nameEdit;
    QPushButton* okButton;
    QPushButton* cancelButton;

private:
    void dateChosen(int index);
    void okClicked();

    core::Prompts& m_prompts;
    requests::NewRequestForm m_form;
};

}  // namespace ui
