#pragma once

#include "files/import/ImportProgress.h"

#include <QDialog>
#include <QElapsedTimer>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace core {
class DataModule;
}

namespace files {
class ReferenceImport;
}

namespace reports {
class OfficeDocumentOpener;
}

namespace ui {

// "Загрузка данных из файла": loads a reference table from a DBF file named after it, shows the
// counters, the time and the result text while it runs, and keeps the log of past loads. In its
// automatic mode it shows the start-up load of the folder "import" and closes when it ends.
class ImportWindow : public QDialog, private files::ImportProgress {
    Q_OBJECT
public:
    ImportWindow(core::DataModule& module, bool automatic, QWidget* parent = nullptr);
    ~ImportWindow() override;

    // The command "Загрузка": administrators only. Shows the window modally; after it closes the
    // shared references are reopened. True when a load ran.
    static bool execute(core::DataModule& module, QWidget* parent = nullptr);
    // The start-up load: the window shows the load without waiting for the user, after
    // `hideSplash` cleared the screen, and is freed when the load ends.
    static void runAutomatic(core::DataModule& module, const std::function<void()>& hideSplash);

    // The log is opened with the desktop's application; tests give their own opener.
    void setDocumentOpener(reports::OfficeDocumentOpener* opener) { m_opener = opener; }
    bool loaded() const { return m_loaded; }
    bool loading() const { return m_loading; }

    void startClicked();
    void showLogClicked();
    void sourceChoiceChanged();

    QRadioButton* databaseRadio;
    QRadioButton* referencesRadio;
    QLabel* fileLabel;
    QLineEdit* folderEdit;
    QToolButton* folderButton;
    QLineEdit* fileEdit;
    QToolButton* fileButton;
    QPushButton* startButton;
    QPushButton* logButton;
    QLabel* addedLabel;
    QLabel* updatedLabel;
    QLabel* errorsLabel;
    QProgressBar* progressBar;
    QLabel* elapsedLabel;
    QLabel* remainingLabel;
    QLabel* percentLabel;
    QCheckBox* saveLogBox;
    QLabel* resultLabel;
    QPlainTextEdit* resultText;
    QPushButton* closeButton;

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void resultCleared() override;
    void lineAdded(const QString& line) override;
    void tableStarted(const QString& caption, int records) override;
    void recordDone(int position, int maximum) override;
    bool stopRequested() override { return m_stopRequested; }
    void beep() override;

    void buildLayout();
    void chooseFolder();
    void chooseFile();
    void showTimeProgress(int position, int maximum);
    void showCounters();
    void setLoading(bool loading);
    void runLoad(const std::function<void(files::ReferenceImport&)>& load);
    void loadAutomatic();
    void saveSettings();

    core::DataModule& m_module;
    const bool m_automatic;
    std::unique_ptr<reports::OfficeDocumentOpener> m_desktopOpener;
    reports::OfficeDocumentOpener* m_opener;
    files::ReferenceImport* m_import = nullptr;
    QElapsedTimer m_clock;
    QString m_elapsedShown;
    bool m_loading = false;
    bool m_stopRequested = false;
    bool m_loaded = false;
};

}  // namespace ui
