#pragma once

#include <QDialog>
#include <QVector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace core {
class DataModule;
}

namespace ui {

// "Выгрузка данных справочников": the chosen references written as DBF files in the DOS code
// page, one per table, into a folder the dialog remembers.
class ReferenceExportDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReferenceExportDialog(core::DataModule& module, QWidget* parent = nullptr);

    static void execute(core::DataModule& module, QWidget* parent = nullptr);

    // The folder when the settings name none.
    static QString defaultFolder();

    void okClicked();

    QVector<QCheckBox*> chkTables;  // in the order of files::exportedReferences()
    QLineEdit* folderEdit;
    QToolButton* folderButton;
    QPushButton* okButton;
    QPushButton* cancelButton;

protected:
    void done(int result) override;

private:
    void chooseFolder();

    core::DataModule& m_module;
};

}  // namespace ui
