#pragma once

#include "core/ParamsEditor.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace core {
class DataModule;
}

namespace exchange::signature {
class CertificateChoice;
class Certificates;
}  // namespace exchange::signature

namespace ui {

// "Параметры": the institution requests are entered for, the web-service password and the
// default signing certificate, stored in the shared settings table.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SettingsDialog(core::DataModule& module, QWidget* parent = nullptr);
    ~SettingsDialog() override;

    // Shows the dialog; true when anything was stored (the caller then runs reopenReferences).
    static bool execute(core::DataModule& module, QWidget* parent = nullptr);

    bool stored() const { return m_stored; }

    QComboBox* institutionCombo;
    QLineEdit* servicePasswordEdit;  // masked unless showPasswordBox is checked
    QCheckBox* showPasswordBox;
    QLineEdit* certificateEdit;
    QPushButton* certificateButton;
    QPushButton* okButton;
    QPushButton* applyButton;

private:
    void load();
    void changed();
    void apply();
    void okClicked();
    void chooseCertificate();
    void showPassword(bool shown);

    core::DataModule& m_module;
    core::ParamsEditor m_editor;
    std::unique_ptr<exchange::signature::Certificates> m_certificates;
    std::unique_ptr<exchange::signature::CertificateChoice> m_certificateChoice;
    bool m_stored = false;
};

}  // namespace ui
