/*
 * Loads data into the database from a folder of files or from a single reference file, showing
 * counters, a progress bar, times and a result log. The window passes itself to
 * files::ReferenceImport, and methods such as tableStarted, recordDone and lineAdded update the
 * display. runLoad sets the loading state and runs the load; a LoadingGuard restores the idle
 * state however the load exits. While a load runs, the start button turns into a stop request.
 * execute shows the window as a modal dialog for administrators; runAutomatic shows a locked
 * window that loads the import folder without asking.
 */
#include "ui/files/ImportWindow.h"

#include "core/DataModule.h"
#include "core/IniFile.h"
#include "core/Prompts.h"
#include "core/UserRegistry.h"
#include "files/import/ImportTiming.h"
#include "files/import/ReferenceImport.h"
#include "ui/core/DesktopDocumentOpener.h"
#include "ui/widgets/DialogScaling.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {
namespace {

// Written into every workstation's settings by earlier versions: the key keeps its text.
const QString kSection = QStringLiteral("TfmImport");
// These keys in the settings file's TfmImport section hold the last file and the last folder. They
// are read in the constructor and written by saveSettings.
const QString kFileKey = QStringLiteral("FilenameEdit1_Text");
const QString kFolderKey = QStringLiteral("DirectoryEdit1_Text");
const QString kGeometryKey = QStringLiteral("TfmImport/geometry");
const QString kCaption = QStringLiteral("Загрузка данных из файла");
// The design button height and window size are passed to scaleDialog together with the start
// button.
constexpr int kDesignButtonHeight = 25;
const QSize kDesignSize(560, 520);

// Restores the buttons of an idle window however a load ends.
class LoadingGuard {
public:
    // The destructor runs the callback, so the idle state comes back both on a normal return and
    // when an exception leaves runLoad.
    explicit LoadingGuard(std::function<void()> done) : m_done(std::move(done)) {}
    ~LoadingGuard() { m_done(); }
    LoadingGuard(const LoadingGuard&) = delete;
    LoadingGuard& operator=(const LoadingGuard&) = delete;

private:
    std::function<void()> m_done;
};

QLabel* counterLabel(QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("0"), parent);
    label->setMinimumWidth(60);
    return label;
}

}  // namespace

ImportWindow::ImportWindow(core::DataModule& module, bool automatic, QWidget* parent)
    : QDialog(parent),
      databaseRadio(new QRadioButton(QStringLiteral("Загрузка базы данных"), this)),
      referencesRadio(new QRadioButton(QStringLiteral("Загрузка справочника"), this)),
      fileLabel(new QLabel(this)),
      folderEdit(new QLineEdit(this)),
      folderButton(new QToolButton(this)),
      fileEdit(new QLineEdit(this)),
      fileButton(new QToolButton(this)),
      startButton(new QPushButton(QStringLiteral("Загрузить"), this)),
      logButton(new QPushButton(QStringLiteral("Журнал"), this)),
      addedLabel(counterLabel(this)),
      updatedLabel(counterLabel(this)),
      errorsLabel(counterLabel(this)),
      progressBar(new QProgressBar(this)),
      elapsedLabel(new QLabel(this)),
      remainingLabel(new QLabel(this)),
      percentLabel(new QLabel(this)),
      saveLogBox(new QCheckBox(QStringLiteral("Сохранять после каждых 1000 записей"), this)),
      resultLabel(new QLabel(this)),
      resultText(new QPlainTextEdit(this)),
      closeButton(new QPushButton(QStringLiteral("Закрыть"), this)),
      m_module(module),
      m_automatic(automatic),
      m_desktopOpener(std::make_unique<DesktopDocumentOpener>()),
      m_opener(m_desktopOpener.get())
{
    setObjectName(QStringLiteral("ImportWindow"));
    setWindowTitle(kCaption);
    folderButton->setText(QStringLiteral("..."));
    fileButton->setText(QStringLiteral("..."));
    startButton->setToolTip(QStringLiteral("Открывает указанный файл и загружает его в базу данных"));
    logButton->setToolTip(QStringLiteral("Открывает журнал прошлых загрузок"));
    saveLogBox->setToolTip(QStringLiteral("Сохранение после каждых 1000 записей увеличит скорость загрузки,\n"
                                       "но не позволит отменить изменения в этих записях"));
    resultText->setReadOnly(true);
    resultText->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A range of 0..1 at value 0 shows an empty bar, whereas a 0..0 range would show a busy
    // indicator.
    progressBar->setRange(0, 1);
    progressBar->setValue(0);
    progressBar->setTextVisible(false);
    databaseRadio->setChecked(true);
    startButton->setDefault(true);
    buildLayout();

    const QString settingsFile = m_module.paths().settingsFile;
    fileEdit->setText(core::readIniValue(settingsFile, kFileKey, {}, kSection));
    folderEdit->setText(core::readIniValue(settingsFile, kFolderKey, {}, kSection));

    connect(databaseRadio, &QRadioButton::clicked, this, &ImportWindow::sourceChoiceChanged);
    connect(referencesRadio, &QRadioButton::clicked, this, &ImportWindow::sourceChoiceChanged);
    connect(folderButton, &QToolButton::clicked, this, &ImportWindow::chooseFolder);
    connect(fileButton, &QToolButton::clicked, this, &ImportWindow::chooseFile);
    connect(startButton, &QPushButton::clicked, this, &ImportWindow::startClicked);
    connect(logButton, &QPushButton::clicked, this, &ImportWindow::showLogClicked);
    connect(closeButton, &QPushButton::clicked, this, &ImportWindow::close);
    // Called once so that only the field for the checked source is visible from the start.
    sourceChoiceChanged();

    scaleDialog(this, startButton, kDesignButtonHeight, kDesignSize);
    // Geometry is restored after scaling, so a stored size wins over the scaled one. The automatic
    // window keeps its scaled size and saves no geometry.
    if (!m_automatic)
        restoreGeometry(m_module.registry().value(kGeometryKey).toByteArray());
}

ImportWindow::~ImportWindow()
{
    if (!m_automatic)
        m_module.registry().setValue(kGeometryKey, saveGeometry());
}

void ImportWindow::buildLayout()
{
    auto* modes = new QHBoxLayout;
    modes->addWidget(databaseRadio);
    modes->addWidget(referencesRadio);
    modes->addStretch();

    auto* source = new QHBoxLayout;
    source->addWidget(folderEdit, 1);
    source->addWidget(folderButton);
    source->addWidget(fileEdit, 1);
    source->addWidget(fileButton);

    auto* commands = new QHBoxLayout;
    commands->addWidget(startButton);
    commands->addWidget(logButton);
    commands->addStretch();

    auto* counters = new QGridLayout;
    counters->addWidget(new QLabel(QStringLiteral("Добавлено:"), this), 0, 0);
    counters->addWidget(addedLabel, 0, 1);
    counters->addWidget(new QLabel(QStringLiteral("Обновлено:"), this), 1, 0);
    counters->addWidget(updatedLabel, 1, 1);
    counters->addWidget(new QLabel(QStringLiteral("Ошибочных:"), this), 2, 0);
    counters->addWidget(errorsLabel, 2, 1);
    counters->addWidget(new QLabel(QStringLiteral("Прошло времени:"), this), 0, 2);
    counters->addWidget(elapsedLabel, 0, 3);
    counters->addWidget(new QLabel(QStringLiteral("Примерно осталось:"), this), 1, 2);
    counters->addWidget(remainingLabel, 1, 3);
    counters->setColumnStretch(4, 1);

    auto* progress = new QHBoxLayout;
    progress->addWidget(progressBar, 1);
    progress->addWidget(percentLabel);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(closeButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(modes);
    layout->addWidget(fileLabel);
    layout->addLayout(source);
    layout->addLayout(commands);
    layout->addLayout(counters);
    layout->addLayout(progress);
    layout->addWidget(saveLogBox);
    layout->addWidget(resultLabel);
    layout->addWidget(resultText, 1);
    layout->addLayout(bottom);
}

bool ImportWindow::execute(core::DataModule& module, QWidget* parent)
{
    // This check runs on the module's state before the window is built.
    files::ReferenceImport::requireAdministrator(module.state());
    bool loaded = false;
    {
        ImportWindow window(module, false, parent);
        window.exec();
        loaded = window.loaded();
    }
    module.reopenReferences();
    return loaded;
}

void ImportWindow::runAutomatic(core::DataModule& module, const std::function<void()>& hideSplash)
{
    ImportWindow window(module, true);
    // Forces the reference-file source. The journal, closing, the save option and the file field
    // are disabled, while the start button stays usable as Остановить.
    window.referencesRadio->setChecked(true);
    window.sourceChoiceChanged();
    window.logButton->setEnabled(false);
    window.closeButton->setEnabled(false);
    window.saveLogBox->setEnabled(false);
    window.fileEdit->setEnabled(false);
    window.fileButton->setEnabled(false);
    window.setWindowTitle(QStringLiteral("Ждите окончания загрузки..."));
    window.show();
    if (hideSplash)
        hideSplash();
    // Lets the window paint before loadAutomatic, which runs on this thread until the load ends.
    QCoreApplication::processEvents();
    window.loadAutomatic();
}

void ImportWindow::sourceChoiceChanged()
{
    const bool folder = databaseRadio->isChecked();
    fileLabel->setText(folder ? QStringLiteral("Укажите папку, из которой будут загружены данные")
                            : QStringLiteral("Укажите файл, из которого будут загружены данные"));
    folderEdit->setVisible(folder);
    folderButton->setVisible(folder);
    fileEdit->setVisible(!folder);
    fileButton->setVisible(!folder);
}

void ImportWindow::chooseFolder()
{
    const std::optional<QString> folder = m_module.prompts().chooseFolder(
        QStringLiteral("Выберите папку с файлами  Федерального регистра"), folderEdit->text());
    if (folder)
        folderEdit->setText(QDir::toNativeSeparators(*folder));
}

void ImportWindow::chooseFile()
{
    const std::optional<QString> file = m_module.prompts().chooseFile(
        QStringLiteral("Выберите файл для загрузки"), fileEdit->text(), QStringLiteral("Все файлы (*)"));
    if (file)
        fileEdit->setText(QDir::toNativeSeparators(*file));
}

void ImportWindow::startClicked()
{
    // During a load this is reached through recordDone's processEvents. The click only raises
    // m_stopRequested and returns, so no second load starts.
    if (m_loading) {
        m_stopRequested = true;
        return;
    }
    if (databaseRadio->isChecked()) {
        const QString folder = folderEdit->text().trimmed();
        runLoad([folder](files::ReferenceImport& import) { import.loadDeclarations(folder); });
    } else {
        const QString file = fileEdit->text().trimmed();
        runLoad([file](files::ReferenceImport& import) { import.loadFile(file); });
    }
}

void ImportWindow::loadAutomatic()
{
    // The automatic load reads paths().importDir() and ignores both edit fields.
    const QString folder = m_module.paths().importDir();
    runLoad([folder](files::ReferenceImport& import) { import.loadAutomatic(folder); });
}

void ImportWindow::runLoad(const std::function<void(files::ReferenceImport&)>& load)
{
    files::ReferenceImport import(files::importEnvironment(m_module), *this);
    import.setSaveEvery1000(saveLogBox->isChecked());
    // m_import points at the stack object only while the load runs. showCounters reads it and
    // falls back to zeros once it is null.
    m_import = &import;
    m_stopRequested = false;
    setLoading(true);
    // Declared after setLoading(true) so that it undoes that state. In the callback the counters
    // are shown before m_import is cleared, because showCounters reads through it.
    LoadingGuard idle([this] {
        showCounters();
        m_import = nullptr;
        setLoading(false);
    });
    try {
        load(import);
        // Set only when load returns normally. execute reports it, and done uses it to decide
        // whether to save the paths.
        m_loaded = true;
    } catch (const std::exception& error) {
        // Errors before the records (no file, no folder) are the user's to read; the window stays.
        m_module.errorHandler().handle(error);
    }
}

void ImportWindow::setLoading(bool loading)
{
    m_loading = loading;
    startButton->setText(loading ? QStringLiteral("Остановить") : QStringLiteral("Загрузить"));
    // The automatic window keeps Закрыть disabled throughout, so only the manual window re-enables
    // it.
    if (!m_automatic)
        closeButton->setEnabled(!loading);
}

void ImportWindow::showLogClicked()
{
    const QString path = files::importLogFile(m_module.paths().dataDir());
    // The journal lives in the data folder; when the file is missing, an error prompt is shown
    // instead.
    if (!QFileInfo::exists(path)) {
        m_module.prompts().error(
            QStringLiteral("Файл журнала \"%1\" не найден!").arg(QDir::toNativeSeparators(path)));
        return;
    }
    m_opener->open(path);
}

void ImportWindow::resultCleared()
{
    resultText->clear();
    resultLabel->clear();
    progressBar->setValue(0);
    showCounters();
}

void ImportWindow::lineAdded(const QString& line)
{
    resultText->appendPlainText(line);
}

void ImportWindow::tableStarted(const QString& caption, int records)
{
    resultLabel->setText(caption);
    // A table with 0 records gets the range 0..1, so the bar stays a plain bar at 0 rather than a
    // busy indicator.
    progressBar->setRange(0, std::max(records, 1));
    progressBar->setValue(0);
    // Clearing the last shown time makes the first record of the new table update the time labels.
    m_elapsedShown.clear();
    m_clock.start();
}

void ImportWindow::recordDone(int position, int maximum)
{
    progressBar->setValue(position);
    showCounters();
    showTimeProgress(position, maximum);
    // Pending events run on each record, so the window repaints and a click on Остановить reaches
    // startClicked in the middle of the load.
    QCoreApplication::processEvents();
}

void ImportWindow::showTimeProgress(int position, int maximum)
{
    // A clock that has not been started counts as 0 ms elapsed.
    const files::ImportTimes times = files::importTimes(position, maximum, m_clock.isValid() ? m_clock.elapsed() : 0);
    // The labels change only when the elapsed text differs from the one shown last, or at the last
    // record, where the final times are always shown.
    if (times.elapsed == m_elapsedShown && position < maximum)
        return;
    m_elapsedShown = times.elapsed;
    percentLabel->setText(times.percent);
    elapsedLabel->setText(times.elapsed);
    remainingLabel->setText(times.remaining);
}

void ImportWindow::showCounters()
{
    // Outside a load there is no import, so all three counters show 0.
    const files::ImportCounts counts = m_import ? m_import->counts() : files::ImportCounts{};
    addedLabel->setText(QString::number(counts.added));
    updatedLabel->setText(QString::number(counts.updated));
    errorsLabel->setText(QString::number(counts.errors));
}

void ImportWindow::beep()
{
    QApplication::beep();
}

void ImportWindow::saveSettings()
{
    const QString settingsFile = m_module.paths().settingsFile;
    core::writeIniValue(settingsFile, kFileKey, fileEdit->text(), kSection);
    core::writeIniValue(settingsFile, kFolderKey, folderEdit->text(), kSection);
}

void ImportWindow::closeEvent(QCloseEvent* event)
{
    if (m_loading) {
        event->ignore();  // "Остановить" ends a load; the window never leaves one half done
        return;
    }
    QDialog::closeEvent(event);
}

void ImportWindow::done(int result)
{
    // Escape, accept and reject all end in done, so this method also refuses to end the dialog
    // during a load.
    if (m_loading)
        return;
    // The paths are saved only after a manual load that finished; the automatic window never
    // writes them.
    if (m_loaded && !m_automatic)
        saveSettings();
    QDialog::done(result);
}

}  // namespace ui
