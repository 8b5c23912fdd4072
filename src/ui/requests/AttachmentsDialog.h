#pragma once

#include "requests/AttachmentTarget.h"

#include <QDialog>

#include <exception>
#include <functional>

class QListWidget;
class QPushButton;

namespace core {
class DataModule;
class Prompts;
}  // namespace core
namespace reports {
class OfficeDocumentOpener;
}
namespace requests {
class AttachmentStore;
}

namespace ui {

// "Присоединённые файлы": the files attached to a summary request, to one of its medicines or to
// a register line. Files are added, removed and opened; "ОК" stores the list, "Отмена" leaves
// the stored files as they were. A dialog that is not editable only shows and opens the files.
class AttachmentsDialog : public QDialog {
    Q_OBJECT

public:
    // Shows the error of a failed save; the dialog stays open with the user's list.
    using ErrorSink = std::function<void(const std::exception&)>;

    // `store` must be opened already and outlive the dialog.
    AttachmentsDialog(requests::AttachmentStore& store, bool editable, core::Prompts& prompts,
              reports::OfficeDocumentOpener& opener, ErrorSink showError, QWidget* parent = nullptr);

    // Reads the target's files and shows them; true when the user stored them with "ОК".
    static bool execute(core::DataModule& module, reports::OfficeDocumentOpener& opener,
                        const requests::AttachmentTarget& target, bool editable, QWidget* parent = nullptr);

    // "Добавить" with the files already chosen.
    void addFiles(const QStringList& paths);
    void deleteClicked();
    void viewClicked();
    void okClicked();

    QListWidget* fileList;
    QPushButton* addButton;
    QPushButton* deleteButton;
    QPushButton* viewButton;
    QPushButton* okButton;
    QPushButton* cancelButton;

private:
    void addClicked();
    void fillList(int selected);

    requests::AttachmentStore& m_store;
    core::Prompts& m_prompts;
    reports::OfficeDocumentOpener& m_opener;
    ErrorSink m_showError;
};

}  // namespace ui
