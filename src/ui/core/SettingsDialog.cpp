/*
 * Edits three shared settings through a ParamsEditor over the module's database: the default
 * institution, the web-service password and the default signing certificate. The constructor
 * builds the form, calls load to fill it, and only then connects the change signals, so filling
 * never enables Apply. Any edit enables Apply; apply, run directly or through OK, writes all three
 * values at once and marks the dialog stored, which execute returns. The certificate is chosen
 * through a CertificateChoice over a Certificates store whose folder is derived from the settings
 * file path.
 */
#include "ui/core/SettingsDialog.h"

#include "core/AppError.h"
#include "core/DataModule.h"
#include "core/Prompts.h"
#include "core/SettingKeys.h"
#include "exchange/signature/CertificateChoice.h"
#include "exchange/signature/Certificates.h"
#include "exchange/signature/PersonalStoreFolder.h"
#include "ui/widgets/ButtonRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

SettingsDialog::SettingsDialog(core::DataModule& module, QWidget* parent)
    : QDialog(parent),
      institutionCombo(new QComboBox(this)),
      servicePasswordEdit(new QLineEdit(this)),
      showPasswordBox(new QCheckBox(QStringLiteral("Показать пароль"), this)),
      certificateEdit(new QLineEdit(this)),
      certificateButton(new QPushButton(QStringLiteral("..."), this)),
      okButton(new QPushButton(QStringLiteral("OK"), this)),
      applyButton(new QPushButton(QStringLiteral("При&менить"), this)),
      m_module(module),
      m_editor(module.database()),
      m_certificates(std::make_unique<exchange::signature::Certificates>(
          module.prompts(), exchange::signature::personalStoreFolder(module.paths().settingsFile))),
      m_certificateChoice(std::make_unique<exchange::signature::CertificateChoice>(
          *m_certificates, module.prompts(), module.state(), module.database(), module.settings()))
{
    setObjectName(QStringLiteral("SettingsDialog"));
    setWindowTitle(QStringLiteral("Параметры"));
    // The dialog is opened with others looking on: the password shows only when asked for.
    servicePasswordEdit->setEchoMode(QLineEdit::Password);
    showPasswordBox->setToolTip(QStringLiteral("Показывает введённый пароль доступа к веб-сервису"));
    certificateEdit->setReadOnly(true);
    certificateEdit->setToolTip(QStringLiteral("Укажите сертификат по умолчанию для ЭЦП"));
    certificateButton->setAutoDefault(false);
    okButton->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);

    auto* certificate = new QHBoxLayout;
    certificate->addWidget(certificateEdit, 1);
    certificate->addWidget(certificateButton);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Учреждение ввода по умолчанию"), institutionCombo);
    fields->addRow(QStringLiteral("Пароль доступа к веб-сервису"), servicePasswordEdit);
    fields->addRow(QString(), showPasswordBox);
    fields->addRow(QStringLiteral("Сертификат"), certificate);
    QHBoxLayout* buttons = buttonRow({okButton, cancel, applyButton});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Must run before the connects below, or loading the combo and the password would mark the
    // dialog changed.
    load();
    connect(institutionCombo, &QComboBox::currentIndexChanged, this, &SettingsDialog::changed);
    connect(servicePasswordEdit, &QLineEdit::textEdited, this, &SettingsDialog::changed);
    connect(showPasswordBox, &QCheckBox::toggled, this, &SettingsDialog::showPassword);
    connect(certificateButton, &QPushButton::clicked, this, &SettingsDialog::chooseCertificate);
    connect(applyButton, &QPushButton::clicked, this, &SettingsDialog::apply);
    connect(okButton, &QPushButton::clicked, this, &SettingsDialog::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

SettingsDialog::~SettingsDialog() = default;

bool SettingsDialog::execute(core::DataModule& module, QWidget* parent)
{
    SettingsDialog dialog(module, parent);
    // The exec result is ignored: values stored by Apply stay stored even if the user then
    // cancels.
    dialog.exec();
    return dialog.stored();
}

void SettingsDialog::load()
{
    // The shared query is opened only when it is not open yet, so the list shows whatever rows it
    // already holds. Each item gets the name as text and the trimmed ID as data.
    core::SharedQuery& institutions = m_module.queries().requestInstitutions;
    if (!institutions.isOpen())
        institutions.open(m_module.database());
    const db::Dataset& rows = institutions.data();
    for (int row = 0; row < rows.rowCount(); ++row)
        institutionCombo->addItem(rows.value(row, QStringLiteral("NAME")).toString(), rows.value(row, QStringLiteral("ID")).toString().trimmed());
    institutionCombo->setCurrentIndex(-1);

    m_editor.load();
    const QString lpu = m_editor.value(core::setting::kInstitution);
    // findData gives -1 for an ID no longer in the list, so a stale institution leaves the combo
    // blank rather than selecting something else.
    if (!lpu.isEmpty())
        institutionCombo->setCurrentIndex(institutionCombo->findData(lpu));
    servicePasswordEdit->setText(m_editor.value(core::setting::kServicePassword));
    // A store that cannot be read must not keep the other settings from being edited.
    try {
        // On a store error the message is shown and the certificate field stays empty.
        certificateEdit->setText(m_certificateChoice->currentOwner());
    } catch (const core::AppError& error) {
        m_module.prompts().error(error.message());
    }
    applyButton->setEnabled(false);
}

void SettingsDialog::changed()
{
    applyButton->setEnabled(true);
}

void SettingsDialog::apply()
{
    // No selection stores an empty institution. The serial is read from the module state, which
    // the certificate choice updates, not from any field of this dialog.
    m_editor.storeDialogValues(institutionCombo->currentIndex() >= 0 ? institutionCombo->currentData().toString() : QString(),
                               servicePasswordEdit->text(), m_module.state().certificateSerial);
    m_stored = true;
    applyButton->setEnabled(false);
}

void SettingsDialog::okClicked()
{
    okButton->setFocus();
    // Applies only unsaved changes; with Apply disabled, OK just closes and leaves m_stored as it
    // was.
    if (applyButton->isEnabled())
        apply();
    accept();
}

void SettingsDialog::showPassword(bool shown)
{
    servicePasswordEdit->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
}

void SettingsDialog::chooseCertificate()
{
    // Remembered so that picking a different certificate of the same owner still counts as a
    // change.
    const QString serial = m_module.state().certificateSerial;
    try {
        m_certificateChoice->chooseCertificate(true);
    } catch (const core::AppError& error) {
        // The error is shown and the comparison still runs, so whatever the choice managed to
        // change is reflected.
        m_module.prompts().error(error.message());
    }
    const QString owner = m_certificateChoice->ownerName();
    // Example: owner unchanged but serial changed from one value to another still updates the
    // field and enables Apply.
    if (owner != certificateEdit->text() || serial != m_module.state().certificateSerial) {
        certificateEdit->setText(owner);
        changed();
    }
}

}  // namespace ui
