/*
 * A modal dialog lists the files held in an AttachmentStore and lets the user add, remove and view
 * them, then save the store on OK. execute builds and opens the store under a busy cursor, warns
 * about archive entries the store refused, and runs the dialog. Every change goes through the
 * store and is redrawn by fillList, so list rows match the store's files in order. A failing save
 * is passed to the error sink and keeps the dialog open.
 */
#include "ui/requests/TfmAttach.h"

#include "core/AppErrorHandler.h"
#include "core/BusyCursor.h"
#include "core/DataModule.h"
#include "core/Prompts.h"
#include "reports/OfficeDocumentOpener.h"
#include "requests/AttachmentStore.h"
#include "ui/widgets/ButtonRow.h"
#include "ui/widgets/DialogScaling.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace ui {

TfmAttach::TfmAttach(requests::AttachmentStore& store, bool editable, core::Prompts& prompts,
                     reports::OfficeDocumentOpener& opener, ErrorSink showError, QWidget* parent)
    : QDialog(parent), m_store(store), m_prompts(prompts), m_opener(opener), m_showError(std::move(showError))
{
    setObjectName(QStringLiteral("fmAttach"));
    setWindowTitle(QStringLiteral("Присоединённые файлы"));
    lbFiles = new QListWidget(this);
    lbFiles->setObjectName(QStringLiteral("lbFiles"));
    btnAdd = new QPushButton(QStringLiteral("Добавить"), this);
    btnDel = new QPushButton(QStringLiteral("Удалить"), this);
    btnView = new QPushButton(QStringLiteral("Просмотр"), this);
    btnOK = new QPushButton(QStringLiteral("ОК"), this);
    btnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    // Without edit rights neither adding nor OK is available, so nothing reaches save(); Удалить
    // and Просмотр stay enabled.
    btnAdd->setEnabled(editable);
    btnOK->setEnabled(editable);
    btnOK->setDefault(editable);

    auto* commands = new QVBoxLayout;
    commands->addWidget(btnAdd);
    commands->addWidget(btnDel);
    commands->addWidget(btnView);
    commands->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(lbFiles, 1);
    body->addLayout(commands);
    QHBoxLayout* buttons = buttonRow({btnOK, btnCancel});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    connect(btnAdd, &QPushButton::clicked, this, &TfmAttach::btnAddClick);
    connect(btnDel, &QPushButton::clicked, this, &TfmAttach::btnDelClick);
    connect(btnView, &QPushButton::clicked, this, &TfmAttach::btnViewClick);
    connect(lbFiles, &QListWidget::itemDoubleClicked, this, &TfmAttach::btnViewClick);
    connect(btnOK, &QPushButton::clicked, this, &TfmAttach::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Row 0 is selected at start when the store holds any file; an empty store leaves no current
    // row.
    fillList(0);
    scaleDialog(this, btnCancel, 25, QSize(480, 300));
}

bool TfmAttach::execute(core::DataModule& module, reports::OfficeDocumentOpener& opener,
                        const requests::AttachmentTarget& target, bool editable, QWidget* parent)
{
    // The store lives in an optional so it can be built inside the busy-cursor scope yet outlive
    // it for the dialog, which holds it by reference.
    std::optional<requests::AttachmentStore> store;
    {
        core::BusyCursor busy(module.prompts());
        store.emplace(module.database(), target);
        store->open();
    }
    if (!store->refusedEntries().isEmpty())
        module.prompts().warning(QStringLiteral("Файлы с недопустимыми именами не извлечены из архива:\n") +
                                 store->refusedEntries().join(u'\n'));
    core::AppErrorHandler& handler = module.errorHandler();
    // The sink forwards save failures to the module's application error handler, which the dialog
    // itself does not know.
    TfmAttach dialog(*store, editable, module.prompts(), opener,
                     [&handler](const std::exception& error) { handler.AppEventsException(error); }, parent);
    return dialog.exec() == QDialog::Accepted;
}

void TfmAttach::fillList(int selected)
{
    lbFiles->clear();
    for (const requests::AttachedFile& file : m_store.files())
        lbFiles->addItem(file.caption);
    // An index outside 0..count-1 selects nothing.
    if (selected >= 0 && selected < lbFiles->count())
        lbFiles->setCurrentRow(selected);
}

void TfmAttach::btnAddClick()
{
    const QStringList paths = QFileDialog::getOpenFileNames(this, QStringLiteral("Добавить"), {}, QStringLiteral("*.*"));
    if (!paths.isEmpty())
        addFiles(paths);
}

void TfmAttach::addFiles(const QStringList& paths)
{
    // The count before adding is the row of the first new file: with 3 files present, the first
    // added one ends up selected at row 3.
    const int first = static_cast<int>(m_store.files().size());
    m_store.add(paths);
    fillList(first);
}

void TfmAttach::btnDelClick()
{
    const int row = lbFiles->currentRow();
    if (row < 0)
        return;
    // remove returns the row to select next; fillList ignores it when it is out of range.
    fillList(m_store.remove(row));
}

void TfmAttach::btnViewClick()
{
    const int row = lbFiles->currentRow();
    // A double-click also lands here, so the row is checked against the store's size as well as
    // the list's.
    if (row < 0 || row >= m_store.files().size())
        return;
    const requests::AttachedFile& file = m_store.files()[row];
    // A copy taken out of the archive is made read-only: changes to it would not be stored. A
    // file the user added stays as it is on its own disk.
    if (!file.added)
        QFile::setPermissions(file.path, QFile::permissions(file.path) &
                                             ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther));
    m_opener.open(file.path);
}

void TfmAttach::btnOKClick()
{
    // A dialog opened without edit rights never saves.
    if (!btnOK->isEnabled())
        return;
    try {
        // The busy cursor ends when the try block closes, before any error is shown.
        core::BusyCursor busy(m_prompts);
        m_store.save();
    } catch (const std::exception& error) {
        m_showError(error);
        return;
    }
    accept();
}

}  // namespace ui
