/*
 * Edits three shared settings through a ParamsEditor over the module's database: the default
 * institution under "LPU", the web-service password under "ServicePassword" and the default
 * signing certificate. The constructor builds the form, calls load, and connects the change
 * signals only afterwards, so filling never enables Apply. Any edit enables Apply; apply, run
 * directly or through OK, writes all three values and sets the stored flag that execute returns.
 */
#include "ui/core/TfmParams.h"

#include "core/AppError.h"
#include "core/DataModule.h"
#include "core/Prompts.h"
#include "exchange/signature/CertificateChoice.h"
#include "exchange/signature/Certificates.h"
#include "exchange/signature/PersonalStoreFolder.h"
#include "ui/widgets/ButtonRow.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

TfmParams::TfmParams(core::DataModule& module, QWidget* parent)
    : QDialog(parent),
      cbLPU(new QComboBox(this)),
      edServicePassword(new QLineEdit(this)),
      edCertificate(new QLineEdit(this)),
      btnCertificate(new QPushButton(QStringLiteral("..."), this)),
      btnOK(new QPushButton(QStringLiteral("OK"), this)),
      btnApply(new QPushButton(QStringLiteral("При&менить"), this)),
      m_module(module),
      m_editor(module.database()),
      m_certificates(std::make_unique<exchange::signature::Certificates>(
          module.prompts(), exchange::signature::personalStoreFolder(module.paths().settingsFile))),
      m_certificateChoice(std::make_unique<exchange::signature::CertificateChoice>(
          *m_certificates, module.prompts(), module.state(), module.database(), module.settings()))
{
    setObjectName(QStringLiteral("TfmParams"));
    setWindowTitle(QStringLiteral("Параметры"));
    edCertificate->setReadOnly(true);
    edCertificate->setToolTip(QStringLiteral("Укажите сертификат по умолчанию для ЭЦП"));
    btnCertificate->setAutoDefault(false);
    btnOK->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);

    auto* certificate = new QHBoxLayout;
    certificate->addWidget(edCertificate, 1);
    certificate->addWidget(btnCertificate);
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Учреждение ввода по умолчанию"), cbLPU);
    fields->addRow(QStringLiteral("Пароль доступа к веб-сервису"), edServicePassword);
    fields->addRow(QStringLiteral("Сертификат"), certificate);
    QHBoxLayout* buttons = buttonRow({btnOK, cancel, btnApply});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Must come before the connects, or filling the controls would enable Apply.
    load();
    connect(cbLPU, &QComboBox::currentIndexChanged, this, &TfmParams::changed);
    connect(edServicePassword, &QLineEdit::textEdited, this, &TfmParams::changed);
    connect(btnCertificate, &QPushButton::clicked, this, &TfmParams::chooseCertificate);
    connect(btnApply, &QPushButton::clicked, this, &TfmParams::apply);
    connect(btnOK, &QPushButton::clicked, this, &TfmParams::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfmParams::~TfmParams() = default;

bool TfmParams::execute(core::DataModule& module, QWidget* parent)
{
    TfmParams dialog(module, parent);
    // Values stored by Apply stay stored even when the dialog is then cancelled; the exec result
    // is not used.
    dialog.exec();
    return dialog.stored();
}

void TfmParams::load()
{
    // Opened only when not yet open; each row adds its name as text and its trimmed ID as item
    // data.
    core::SharedQuery& institutions = m_module.queries().qSP_REQLPU;
    if (!institutions.isOpen())
        institutions.open(m_module.database());
    const db::Dataset& rows = institutions.data();
    for (int row = 0; row < rows.rowCount(); ++row)
        cbLPU->addItem(rows.value(row, QStringLiteral("NAME")).toString(), rows.value(row, QStringLiteral("ID")).toString().trimmed());
    cbLPU->setCurrentIndex(-1);

    m_editor.load();
    const QString lpu = m_editor.value(QStringLiteral("LPU"));
    if (!lpu.isEmpty())
        cbLPU->setCurrentIndex(cbLPU->findData(lpu));
    edServicePassword->setText(m_editor.value(QStringLiteral("ServicePassword")));
    // A store that cannot be read must not keep the other settings from being edited.
    try {
        // A store error is shown and leaves the certificate field empty; the other fields remain
        // editable.
        edCertificate->setText(m_certificateChoice->currentOwner());
    } catch (const core::AppError& error) {
        m_module.prompts().error(error.message());
    }
    btnApply->setEnabled(false);
}

void TfmParams::changed()
{
    btnApply->setEnabled(true);
}

void TfmParams::apply()
{
    // An empty selection stores an empty institution; the serial comes from the module state that
    // the certificate choice updates.
    m_editor.storeDialogValues(cbLPU->currentIndex() >= 0 ? cbLPU->currentData().toString() : QString(),
                               edServicePassword->text(), m_module.state().CertSerial);
    m_stored = true;
    btnApply->setEnabled(false);
}

void TfmParams::okClicked()
{
    btnOK->setFocus();
    // Only pending changes are written; otherwise OK closes and m_stored keeps its value.
    if (btnApply->isEnabled())
        apply();
    accept();
}

void TfmParams::chooseCertificate()
{
    // Kept to detect a new certificate of the same owner, where the name alone would not change.
    const QString serial = m_module.state().CertSerial;
    try {
        m_certificateChoice->ChooseCertificate(true);
    } catch (const core::AppError& error) {
        m_module.prompts().error(error.message());
    }
    const QString owner = m_certificateChoice->CertOwner();
    // Example: the same owner with a new serial still updates the field and enables Apply.
    if (owner != edCertificate->text() || serial != m_module.state().CertSerial) {
        edCertificate->setText(owner);
        changed();
    }
}

}  // namespace ui
