/*
 * Dialog that exports the chosen reference tables into a folder. The constructor builds one check
 * box per entry of files::exportedReferences() and fills the folder edit from the settings file.
 * btnOKClick collects the checked tables by position and hands them, with the folder, to
 * files::ExportReferences under a busy cursor, then reports the record count. done() writes the
 * folder back to the settings however the dialog closes, so the next opening starts there.
 */
#include "ui/files/TfmSprExp.h"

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

// The settings section and key under which the export folder is remembered between openings.
const QString kSection = QStringLiteral("TfmExport");
const QString kFolderKey = QStringLiteral("DirectoryEdit1_Text");
constexpr int kDesignButtonHeight = 25;

}  // namespace

TfmSprExp::TfmSprExp(core::DataModule& module, QWidget* parent)
    : QDialog(parent),
      DirectoryEdit1(new QLineEdit(this)),
      btnDirectory(new QToolButton(this)),
      btnOK(new QPushButton(QStringLiteral("Выгрузить"), this)),
      btnCancel(new QPushButton(QStringLiteral("Отмена"), this)),
      m_module(module)
{
    setObjectName(QStringLiteral("TfmSprExp"));
    setWindowTitle(QStringLiteral("Выгрузка данных справочников"));
    btnDirectory->setText(QStringLiteral("..."));
    btnOK->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    // Boxes are appended in the order of exportedReferences(). btnOKClick maps box i back to entry
    // i of that list, so both must see the same order.
    for (const files::ExportedReference& reference : files::exportedReferences()) {
        auto* box = new QCheckBox(reference.caption, this);
        box->setObjectName(QStringLiteral("chk") + reference.table);
        chkTables << box;
        layout->addWidget(box);
    }
    layout->addWidget(new QLabel(QStringLiteral("Папка для выгрузки:"), this));
    auto* folder = new QHBoxLayout;
    folder->addWidget(DirectoryEdit1, 1);
    folder->addWidget(btnDirectory);
    layout->addLayout(folder);
    QHBoxLayout* buttons = buttonRow({btnOK, btnCancel});
    layout->addLayout(buttons);

    // With no stored value the home folder is shown.
    DirectoryEdit1->setText(core::ReadIniValue(m_module.paths().settingsFile, kFolderKey, defaultFolder(), kSection));
    connect(btnDirectory, &QToolButton::clicked, this, &TfmSprExp::chooseFolder);
    connect(btnOK, &QPushButton::clicked, this, &TfmSprExp::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmSprExp::reject);
    scaleDialog(this, btnOK, kDesignButtonHeight, QSize(420, sizeHint().height()));
}

void TfmSprExp::execute(core::DataModule& module, QWidget* parent)
{
    TfmSprExp dialog(module, parent);
    dialog.exec();
}

QString TfmSprExp::defaultFolder()
{
    return QDir::homePath();
}

void TfmSprExp::chooseFolder()
{
    const std::optional<QString> folder =
        m_module.prompts().chooseFolder(QStringLiteral("Папка для выгрузки"), DirectoryEdit1->text());
    // An empty result means the user cancelled the choice, and the edit keeps its text.
    if (folder)
        DirectoryEdit1->setText(QDir::toNativeSeparators(*folder));
}

void TfmSprExp::btnOKClick()
{
    QStringList tables;
    for (int i = 0; i < chkTables.size(); ++i) {
        if (chkTables[i]->isChecked())
            tables << files::exportedReferences()[i].table;
    }
    int total = 0;
    try {
        core::BusyCursor busy(m_module.prompts());
        // The folder is trimmed of surrounding spaces. The result is the number of records
        // written, which is reported below.
        total = files::ExportReferences(m_module.database(), DirectoryEdit1->text().trimmed(), tables);
    } catch (const std::exception& error) {
        // The files written before the failing table stay; the dialog stays open.
        m_module.errorHandler().AppEventsException(error);
        return;
    }
    m_module.prompts().info(QStringLiteral("Выгружено записей: %1").arg(total));
    accept();
}

void TfmSprExp::done(int result)
{
    // done runs for both accept and reject, so the folder typed or chosen is saved even when the
    // user cancels.
    core::WriteIniValue(m_module.paths().settingsFile, kFolderKey, DirectoryEdit1->text(), kSection);
    QDialog::done(result);
}

}  // namespace ui
