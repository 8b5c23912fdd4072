/*
 * Lists the files of one AttachmentStore and lets the user add, delete and view them, and save
 * them when the list is editable. execute opens the store under a busy cursor, warns about archive
 * entries it refused, and runs the dialog. Every change goes through the store, after which
 * fillList redraws from m_store.files(), so list rows and store indexes stay equal. okClicked
 * packs the store behind a progress box and accepts only when the save returned.
 */
#include "ui/requests/AttachmentsDialog.h"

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
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace ui {
namespace {

// Packing that ends sooner shows no box at all.
constexpr int kPackingBoxDelayMs = 500;

}  // namespace

AttachmentsDialog::AttachmentsDialog(requests::AttachmentStore& store, bool editable, core::Prompts& prompts,
                     reports::OfficeDocumentOpener& opener, ErrorSink showError, QWidget* parent)
    : QDialog(parent), m_store(store), m_prompts(prompts), m_opener(opener), m_showError(std::move(showError))
{
    setObjectName(QStringLiteral("fmAttach"));
    setWindowTitle(QStringLiteral("Присоединённые файлы"));
    fileList = new QListWidget(this);
    fileList->setObjectName(QStringLiteral("lbFiles"));
    addButton = new QPushButton(QStringLiteral("Добавить"), this);
    deleteButton = new QPushButton(QStringLiteral("Удалить"), this);
    viewButton = new QPushButton(QStringLiteral("Просмотр"), this);
    okButton = new QPushButton(QStringLiteral("ОК"), this);
    cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    // Add and OK work only on an editable list, and OK is the default button for Enter only then.
    addButton->setEnabled(editable);
    okButton->setEnabled(editable);
    okButton->setDefault(editable);

    auto* commands = new QVBoxLayout;
    commands->addWidget(addButton);
    commands->addWidget(deleteButton);
    commands->addWidget(viewButton);
    commands->addStretch();
    auto* body = new QHBoxLayout;
    body->addWidget(fileList, 1);
    body->addLayout(commands);
    QHBoxLayout* buttons = buttonRow({okButton, cancelButton});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    connect(addButton, &QPushButton::clicked, this, &AttachmentsDialog::addClicked);
    connect(deleteButton, &QPushButton::clicked, this, &AttachmentsDialog::deleteClicked);
    connect(viewButton, &QPushButton::clicked, this, &AttachmentsDialog::viewClicked);
    connect(fileList, &QListWidget::itemDoubleClicked, this, &AttachmentsDialog::viewClicked);
    connect(okButton, &QPushButton::clicked, this, &AttachmentsDialog::okClicked);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Row 0 is selected when there is any file.
    fillList(0);
    scaleDialog(this, cancelButton, 25, QSize(480, 300));
}

bool AttachmentsDialog::execute(core::DataModule& module, reports::OfficeDocumentOpener& opener,
                        const requests::AttachmentTarget& target, bool editable, QWidget* parent)
{
    // The store is held in an optional so that it is built inside the busy cursor's scope yet
    // outlives that scope for the dialog.
    std::optional<requests::AttachmentStore> store;
    {
        core::BusyCursor busy(module.prompts());
        store.emplace(module.database(), target);
        store->setUnpackLimits(requests::attachmentUnpackLimits(module.settings()));
        store->open();
    }
    // Refused names are listed one per line.
    if (!store->refusedEntries().isEmpty())
        module.prompts().warning(QStringLiteral("Файлы с недопустимыми именами не извлечены из архива:\n") +
                                 store->refusedEntries().join(u'\n'));
    core::AppErrorHandler& handler = module.errorHandler();
    // Errors shown by the dialog reach the module's handler through this lambda, which captures
    // the handler by reference.
    AttachmentsDialog dialog(*store, editable, module.prompts(), opener,
                     [&handler](const std::exception& error) { handler.handle(error); }, parent);
    return dialog.exec() == QDialog::Accepted;
}

void AttachmentsDialog::fillList(int selected)
{
    fileList->clear();
    for (const requests::AttachedFile& file : m_store.files())
        fileList->addItem(file.caption);
    // A row outside the list leaves nothing selected.
    if (selected >= 0 && selected < fileList->count())
        fileList->setCurrentRow(selected);
}

void AttachmentsDialog::addClicked()
{
    const QStringList paths = QFileDialog::getOpenFileNames(this, QStringLiteral("Добавить"), {}, QStringLiteral("*.*"));
    if (!paths.isEmpty())
        addFiles(paths);
}

void AttachmentsDialog::addFiles(const QStringList& paths)
{
    // The count before adding is the row of the first new file; for example, with 3 files, adding
    // 2 selects row 3.
    const int first = static_cast<int>(m_store.files().size());
    m_store.add(paths);
    fillList(first);
}

void AttachmentsDialog::deleteClicked()
{
    const int row = fileList->currentRow();
    if (row < 0)
        return;
    // The store's remove returns the row to select next.
    fillList(m_store.remove(row));
}

void AttachmentsDialog::viewClicked()
{
    const int row = fileList->currentRow();
    // The row is also checked against the store, since it is used as an index into
    // m_store.files().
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

void AttachmentsDialog::okClicked()
{
    // Nothing is saved while OK is disabled, that is, on a list that is not editable.
    if (!okButton->isEnabled())
        return;
    try {
        core::BusyCursor busy(m_prompts);
        // Large files take a while to pack: the box shows how far it has come and keeps the
        // windows painted; being modal, it lets nothing else start meanwhile.
        QProgressDialog packing(QStringLiteral("Упаковка присоединённых файлов..."), QString(), 0, 100, this);
        packing.setWindowTitle(windowTitle());
        packing.setWindowModality(Qt::WindowModal);
        // With no cancel button, packing always runs to its end or to an error.
        packing.setCancelButton(nullptr);
        packing.setMinimumDuration(kPackingBoxDelayMs);
        m_store.save([&packing](qint64 done, qint64 total) {
            // done is 64-bit, so done * 100 does not overflow for large files. For example, 150
            // done of 600 gives 25, and a total of 0 shows 0.
            packing.setValue(total > 0 ? static_cast<int>(done * 100 / total) : 0);
        });
    } catch (const std::exception& error) {
        // On failure the error is shown and the dialog stays open with its list.
        m_showError(error);
        return;
    }
    // Reached only after save has returned, when the busy cursor and the progress box have already
    // been destroyed.
    accept();
}

}  // namespace ui
