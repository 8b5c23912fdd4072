/*
 * Shows a window that loads data through files::ReferenceImport, either a whole folder in database
 * mode or a single file in reference mode. The window is also the importer's progress sink: the
 * importer clears the result, starts tables, adds lines, reports records, beeps and polls
 * stopRequested. runLoad keeps the importer on its own stack and exposes it through m_import for
 * the counters, and a guard restores the idle state however the load ends. During a load the start
 * button becomes a stop button and closing is refused. Folder and file fields come from the
 * settings file, while the window geometry comes from the module's registry.
 */
#include "ui/files/TfmImport.h"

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

const QString kSection = QStringLiteral("TfmImport");
const QString kFileKey = QStringLiteral("FilenameEdit1_Text");
const QString kFolderKey = QStringLiteral("DirectoryEdit1_Text");
// Kept in the module's registry rather than the settings file, and only for the manually opened
// window.
const QString kGeometryKey = QStringLiteral("TfmImport/geometry");
const QString kCaption = QStringLiteral("Загрузка данных из файла");
// Passed to scaleDialog as the design button height and the design window size.
constexpr int kDesignButtonHeight = 25;
const QSize kDesignSize(560, 520);

// Restores the buttons of an idle window however a load ends.
class LoadingGuard {
public:
    explicit LoadingGuard(std::function<void()> done) : m_done(std::move(done)) {}
    // The callback runs in the destructor, so it also fires when the load throws. Copying is
    // deleted so the callback runs exactly once.
    ~LoadingGuard() { m_done(); }
    LoadingGuard(const LoadingGuard&) = delete;
    LoadingGuard& operator=(const LoadingGuard&) = delete;

private:
    std::function<void()> m_done;
};

// Counters start at "0", and the minimum width keeps the grid from shifting as digits are added.
QLabel* counterLabel(QWidget* parent)
{
    auto* label = new QLabel(QStringLiteral("0"), parent);
    label->setMinimumWidth(60);
    return label;
}

}  // namespace

TfmImport::TfmImport(core::DataModule& module, bool automatic, QWidget* parent)
    : QDialog(parent),
      rbDatabase(new QRadioButton(QStringLiteral("Загрузка базы данных"), this)),
      rbSprav(new QRadioButton(QStringLiteral("Загрузка справочника"), this)),
      lblFile(new QLabel(this)),
      DirectoryEdit1(new QLineEdit(this)),
      btnDirectory(new QToolButton(this)),
      FilenameEdit1(new QLineEdit(this)),
      btnFilename(new QToolButton(this)),
      btnStart(new QPushButton(QStringLiteral("Загрузить"), this)),
      btnJournal(new QPushButton(QStringLiteral("Журнал"), this)),
      lblAdded(counterLabel(this)),
      lblUpdated(counterLabel(this)),
      lblErrors(counterLabel(this)),
      pbLoad(new QProgressBar(this)),
      lblElapsed(new QLabel(this)),
      lblRemaining(new QLabel(this)),
      lblPercent(new QLabel(this)),
      chkSave(new QCheckBox(QStringLiteral("Сохранять после каждых 1000 записей"), this)),
      lblResult(new QLabel(this)),
      mResult(new QPlainTextEdit(this)),
      btnClose(new QPushButton(QStringLiteral("Закрыть"), this)),
      m_module(module),
      m_automatic(automatic),
      m_desktopOpener(std::make_unique<DesktopDocumentOpener>()),
      m_opener(m_desktopOpener.get())
{
    setObjectName(QStringLiteral("TfmImport"));
    setWindowTitle(kCaption);
    btnDirectory->setText(QStringLiteral("..."));
    btnFilename->setText(QStringLiteral("..."));
    btnStart->setToolTip(QStringLiteral("Открывает указанный файл и загружает его в базу данных"));
    btnJournal->setToolTip(QStringLiteral("Открывает журнал прошлых загрузок"));
    chkSave->setToolTip(QStringLiteral("Сохранение после каждых 1000 записей увеличит скорость загрузки,\n"
                                       "но не позволит отменить изменения в этих записях"));
    mResult->setReadOnly(true);
    mResult->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A 0..1 range at value 0 shows an empty bar until tableStarted sets the real record count.
    pbLoad->setRange(0, 1);
    pbLoad->setValue(0);
    pbLoad->setTextVisible(false);
    rbDatabase->setChecked(true);
    btnStart->setDefault(true);
    buildLayout();

    const QString settingsFile = m_module.paths().settingsFile;
    // With no stored value, both fields start empty.
    FilenameEdit1->setText(core::ReadIniValue(settingsFile, kFileKey, {}, kSection));
    DirectoryEdit1->setText(core::ReadIniValue(settingsFile, kFolderKey, {}, kSection));

    connect(rbDatabase, &QRadioButton::clicked, this, &TfmImport::rbRegistrClick);
    connect(rbSprav, &QRadioButton::clicked, this, &TfmImport::rbRegistrClick);
    connect(btnDirectory, &QToolButton::clicked, this, &TfmImport::chooseFolder);
    connect(btnFilename, &QToolButton::clicked, this, &TfmImport::chooseFile);
    connect(btnStart, &QPushButton::clicked, this, &TfmImport::btnStartClick);
    connect(btnJournal, &QPushButton::clicked, this, &TfmImport::btnJournalClick);
    connect(btnClose, &QPushButton::clicked, this, &TfmImport::close);
    // Called once here so the visible row matches the initially checked database mode.
    rbRegistrClick();

    scaleDialog(this, btnStart, kDesignButtonHeight, kDesignSize);
    // Only the manual window restores and saves its geometry; the automatic window keeps its
    // scaled design size.
    if (!m_automatic)
        restoreGeometry(m_module.registry().value(kGeometryKey).toByteArray());
}

TfmImport::~TfmImport()
{
    if (!m_automatic)
        m_module.registry().setValue(kGeometryKey, saveGeometry());
}

void TfmImport::buildLayout()
{
    auto* modes = new QHBoxLayout;
    modes->addWidget(rbDatabase);
    modes->addWidget(rbSprav);
    modes->addStretch();

    auto* source = new QHBoxLayout;
    source->addWidget(DirectoryEdit1, 1);
    source->addWidget(btnDirectory);
    source->addWidget(FilenameEdit1, 1);
    source->addWidget(btnFilename);

    auto* commands = new QHBoxLayout;
    commands->addWidget(btnStart);
    commands->addWidget(btnJournal);
    commands->addStretch();

    auto* counters = new QGridLayout;
    counters->addWidget(new QLabel(QStringLiteral("Добавлено:"), this), 0, 0);
    counters->addWidget(lblAdded, 0, 1);
    counters->addWidget(new QLabel(QStringLiteral("Обновлено:"), this), 1, 0);
    counters->addWidget(lblUpdated, 1, 1);
    counters->addWidget(new QLabel(QStringLiteral("Ошибочных:"), this), 2, 0);
    counters->addWidget(lblErrors, 2, 1);
    counters->addWidget(new QLabel(QStringLiteral("Прошло времени:"), this), 0, 2);
    counters->addWidget(lblElapsed, 0, 3);
    counters->addWidget(new QLabel(QStringLiteral("Примерно осталось:"), this), 1, 2);
    counters->addWidget(lblRemaining, 1, 3);
    counters->setColumnStretch(4, 1);

    auto* progress = new QHBoxLayout;
    progress->addWidget(pbLoad, 1);
    progress->addWidget(lblPercent);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(modes);
    layout->addWidget(lblFile);
    layout->addLayout(source);
    layout->addLayout(commands);
    layout->addLayout(counters);
    layout->addLayout(progress);
    layout->addWidget(chkSave);
    layout->addWidget(lblResult);
    layout->addWidget(mResult, 1);
    layout->addLayout(bottom);
}

bool TfmImport::execute(core::DataModule& module, QWidget* parent)
{
    // The administrator check runs before any window is built.
    files::ReferenceImport::requireAdministrator(module.state());
    bool loaded = false;
    {
        // The window is scoped so that it is destroyed, and its geometry saved, before the
        // references are reopened. They are reopened whether or not a load succeeded.
        TfmImport window(module, false, parent);
        window.exec();
        loaded = window.loaded();
    }
    module.ReopenSprav();
    return loaded;
}

void TfmImport::runAutomatic(core::DataModule& module, const std::function<void()>& hideSplash)
{
    // The window lives on this stack and loadAutomatic runs synchronously, so it is freed as soon
    // as the load returns.
    TfmImport window(module, true);
    // Reference mode shows the file row, which is then disabled; only the start button, which
    // becomes the stop button, stays usable.
    window.rbSprav->setChecked(true);
    window.rbRegistrClick();
    window.btnJournal->setEnabled(false);
    window.btnClose->setEnabled(false);
    window.chkSave->setEnabled(false);
    window.FilenameEdit1->setEnabled(false);
    window.btnFilename->setEnabled(false);
    window.setWindowTitle(QStringLiteral("Ждите окончания загрузки..."));
    window.show();
    // The callback may be empty.
    if (hideSplash)
        hideSplash();
    // Lets the window paint before the load blocks the event loop, which only runs again through
    // recordDone.
    QCoreApplication::processEvents();
    window.loadAutomatic();
}

void TfmImport::rbRegistrClick()
{
    // Both fields keep their text when hidden, so switching modes loses nothing.
    const bool folder = rbDatabase->isChecked();
    lblFile->setText(folder ? QStringLiteral("Укажите папку, из которой будут загружены данные")
                            : QStringLiteral("Укажите файл, из которого будут загружены данные"));
    DirectoryEdit1->setVisible(folder);
    btnDirectory->setVisible(folder);
    FilenameEdit1->setVisible(!folder);
    btnFilename->setVisible(!folder);
}

void TfmImport::chooseFolder()
{
    const std::optional<QString> folder = m_module.prompts().chooseFolder(
        QStringLiteral("Выберите папку с файлами  Федерального регистра"), DirectoryEdit1->text());
    if (folder)
        DirectoryEdit1->setText(QDir::toNativeSeparators(*folder));
}

void TfmImport::chooseFile()
{
    const std::optional<QString> file = m_module.prompts().chooseFile(
        QStringLiteral("Выберите файл для загрузки"), FilenameEdit1->text(), QStringLiteral("Все файлы (*)"));
    if (file)
        FilenameEdit1->setText(QDir::toNativeSeparators(*file));
}

void TfmImport::btnStartClick()
{
    // A second click during a load only sets the flag that the importer polls through
    // stopRequested; the importer decides where to stop.
    if (m_loading) {
        m_stopRequested = true;
        return;
    }
    if (rbDatabase->isChecked()) {
        // The trimmed text is captured by value at click time.
        const QString folder = DirectoryEdit1->text().trimmed();
        runLoad([folder](files::ReferenceImport& import) { import.loadDeclarations(folder); });
    } else {
        const QString file = FilenameEdit1->text().trimmed();
        runLoad([file](files::ReferenceImport& import) { import.loadFile(file); });
    }
}

void TfmImport::loadAutomatic()
{
    const QString folder = m_module.paths().importDir();
    runLoad([folder](files::ReferenceImport& import) { import.loadAutomatic(folder); });
}

void TfmImport::runLoad(const std::function<void(files::ReferenceImport&)>& load)
{
    // The importer exists only for this call. m_import points to it only until the guard runs,
    // because the guard is declared later and is destroyed first.
    files::ReferenceImport import(files::importEnvironment(m_module), *this);
    import.setSaveEvery1000(chkSave->isChecked());
    m_import = &import;
    // Cleared so that a stop requested during the previous load does not end this one.
    m_stopRequested = false;
    setLoading(true);
    // showCounters runs before m_import is cleared, so the final counts are read from the importer
    // while it still exists.
    LoadingGuard idle([this] {
        showCounters();
        m_import = nullptr;
        setLoading(false);
    });
    try {
        load(import);
        // m_loaded is set only when the load returns normally. Once true it stays true, even if
        // later loads in the same window fail.
        m_loaded = true;
    } catch (const std::exception& error) {
        // Errors before the records (no file, no folder) are the user's to read; the window stays.
        m_module.errorHandler().AppEventsException(error);
    }
}

void TfmImport::setLoading(bool loading)
{
    m_loading = loading;
    btnStart->setText(loading ? QStringLiteral("Остановить") : QStringLiteral("Загрузить"));
    // In automatic mode the close button stays disabled even after the load.
    if (!m_automatic)
        btnClose->setEnabled(!loading);
}

void TfmImport::btnJournalClick()
{
    // If the log file is missing, an error message is shown and the opener is not called.
    const QString path = files::importLogFile(m_module.paths().dataDir());
    if (!QFileInfo::exists(path)) {
        m_module.prompts().error(
            QStringLiteral("Файл журнала \"%1\" не найден!").arg(QDir::toNativeSeparators(path)));
        return;
    }
    m_opener->open(path);
}

void TfmImport::resultCleared()
{
    // Counters are re-read from the current importer, which normally gives zeros at the start of a
    // load.
    mResult->clear();
    lblResult->clear();
    pbLoad->setValue(0);
    showCounters();
}

void TfmImport::lineAdded(const QString& line)
{
    mResult->appendPlainText(line);
}

void TfmImport::tableStarted(const QString& caption, int records)
{
    lblResult->setText(caption);
    // A table with 0 records gets range 0..1 rather than 0..0, which QProgressBar would draw as a
    // busy indicator.
    pbLoad->setRange(0, std::max(records, 1));
    pbLoad->setValue(0);
    // Clearing the last shown elapsed text forces the first record of the new table to redraw the
    // times.
    m_elapsedShown.clear();
    // The clock restarts for each table, so the elapsed and remaining times are per table.
    m_clock.start();
}

void TfmImport::recordDone(int position, int maximum)
{
    pbLoad->setValue(position);
    showCounters();
    TimeProgress(position, maximum);
    // Running events here is what lets a stop click reach btnStartClick and the labels repaint
    // during the load.
    QCoreApplication::processEvents();
}

void TfmImport::TimeProgress(int position, int maximum)
{
    // If no table has started, the clock is invalid and elapsed time counts as 0.
    const files::ImportTimes times = files::importTimes(position, maximum, m_clock.isValid() ? m_clock.elapsed() : 0);
    // Labels are redrawn only when the elapsed text changes. For example, records 5 and 6 of 100
    // within the same shown second skip the second redraw, but record 100 of 100 always draws.
    if (times.elapsed == m_elapsedShown && position < maximum)
        return;
    m_elapsedShown = times.elapsed;
    lblPercent->setText(times.percent);
    lblElapsed->setText(times.elapsed);
    lblRemaining->setText(times.remaining);
}

void TfmImport::showCounters()
{
    // With no importer, all three counters show 0.
    const files::ImportCounts counts = m_import ? m_import->counts() : files::ImportCounts{};
    lblAdded->setText(QString::number(counts.added));
    lblUpdated->setText(QString::number(counts.updated));
    lblErrors->setText(QString::number(counts.errors));
}

void TfmImport::beep()
{
    QApplication::beep();
}

void TfmImport::saveSettings()
{
    const QString settingsFile = m_module.paths().settingsFile;
    core::WriteIniValue(settingsFile, kFileKey, FilenameEdit1->text(), kSection);
    core::WriteIniValue(settingsFile, kFolderKey, DirectoryEdit1->text(), kSection);
}

void TfmImport::closeEvent(QCloseEvent* event)
{
    if (m_loading) {
        event->ignore();  // "Остановить" ends a load; the window never leaves one half done
        return;
    }
    QDialog::closeEvent(event);
}

void TfmImport::done(int result)
{
    // Refusing here also covers Esc and reject(), which reach done() without a close event.
    if (m_loading)
        return;
    // Paths are stored only after a load in this window succeeded, and never for the automatic
    // window.
    if (m_loaded && !m_automatic)
        saveSettings();
    QDialog::done(result);
}

}  // namespace ui
