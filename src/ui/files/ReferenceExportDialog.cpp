/*
 * Shows a dialog that exports chosen reference tables to a folder. It builds one checkbox per
 * entry of files::exportedReferences() and restores the target folder from the settings file. On
 * OK it passes the checked tables' names and the trimmed folder to files::exportReferences,
 * reports the totals and closes. A failed export goes to the error handler and leaves the dialog
 * open. done() writes the folder back to the settings however the dialog closes.
 */
#include "ui/files/ReferenceExportDialog.h"

#include "core/BusyCursor.h"
#include "core/DataModule.h"
#include "core/IniFile.h"
#include "core/Prompts.h"
#include "files/export/ReferenceExport.h"
#include "ui/widgets/ButtonRow.h"
#include "ui/widgets/DialogScaling.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {
namespace {

// Written into every workstation's settings by earlier versions: the key keeps its text.
const QString kSection = QStringLiteral("TfmExport");
const QString kFolderKey = QStringLiteral("DirectoryEdit1_Text");
// Passed to scaleDialog with okButton as the reference button height, together with a 420-pixel
// design width.
constexpr int kDesignButtonHeight = 25;

}  // namespace

ReferenceExportDialog::ReferenceExportDialog(core::DataModule& module, QWidget* parent)
    : QDialog(parent),
      folderEdit(new QLineEdit(this)),
      folderButton(new QToolButton(this)),
      okButton(new QPushButton(QStringLiteral("Выгрузить"), this)),
      cancelButton(new QPushButton(QStringLiteral("Отмена"), this)),
      m_module(module)
{
    setObjectName(QStringLiteral("ReferenceExportDialog"));
    setWindowTitle(QStringLiteral("Выгрузка данных справочников"));
    folderButton->setText(QStringLiteral("..."));
    okButton->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    // The boxes are created in the order of exportedReferences(), and okClicked maps box i to
    // exportedReferences()[i], so both must keep the same order. The object name "chk" plus the
    // table name lets the boxes be found by name.
    for (const files::ExportedReference& reference : files::exportedReferences()) {
        auto* box = new QCheckBox(reference.caption, this);
        box->setObjectName(QStringLiteral("chk") + reference.table);
        chkTables << box;
        layout->addWidget(box);
    }
    layout->addWidget(new QLabel(QStringLiteral("Папка для выгрузки:"), this));
    auto* folder = new QHBoxLayout;
    folder->addWidget(folderEdit, 1);
    folder->addWidget(folderButton);
    layout->addLayout(folder);
    QHBoxLayout* buttons = buttonRow({okButton, cancelButton});
    layout->addLayout(buttons);

    // When the settings file has no value for the key, the folder starts as the user's home
    // directory.
    folderEdit->setText(core::readIniValue(m_module.paths().settingsFile, kFolderKey, defaultFolder(), kSection));
    connect(folderButton, &QToolButton::clicked, this, &ReferenceExportDialog::chooseFolder);
    connect(okButton, &QPushButton::clicked, this, &ReferenceExportDialog::okClicked);
    connect(cancelButton, &QPushButton::clicked, this, &ReferenceExportDialog::reject);
    scaleDialog(this, okButton, kDesignButtonHeight, QSize(420, sizeHint().height()));
}

void ReferenceExportDialog::execute(core::DataModule& module, QWidget* parent)
{
    ReferenceExportDialog dialog(module, parent);
    dialog.exec();
}

QString ReferenceExportDialog::defaultFolder()
{
    return QDir::homePath();
}

void ReferenceExportDialog::chooseFolder()
{
    const std::optional<QString> folder =
        m_module.prompts().chooseFolder(QStringLiteral("Папка для выгрузки"), folderEdit->text());
    // A cancelled choice returns no value and leaves the typed folder as it was.
    if (folder)
        folderEdit->setText(QDir::toNativeSeparators(*folder));
}

void ReferenceExportDialog::okClicked()
{
    QStringList tables;
    // With no box checked, an empty table list is passed on to exportReferences.
    for (int i = 0; i < chkTables.size(); ++i) {
        if (chkTables[i]->isChecked())
            tables << files::exportedReferences()[i].table;
    }
    files::ReferenceExportResult total;
    try {
        // The busy cursor is scoped to the try block, so it is gone before the error handler or
        // the result message shows.
        core::BusyCursor busy(m_module.prompts());
        total = files::exportReferences(m_module.database(), folderEdit->text().trimmed(), tables);
    } catch (const std::exception& error) {
        // The files written before the failing table stay; the dialog stays open.
        m_module.errorHandler().handle(error);
        return;
    }
    m_module.prompts().info(files::referenceExportMessage(total));
    // accept() goes through done(), which stores the folder.
    accept();
}

void ReferenceExportDialog::done(int result)
{
    // This runs on every close, including cancel, Esc and closing after a failed export, so the
    // last typed folder is always kept.
    core::writeIniValue(m_module.paths().settingsFile, kFolderKey, folderEdit->text(), kSection);
    QDialog::done(result);
}

}  // namespace ui
