/*
 * Dialog that loads prescriptions from the monitoring source into the register through a
 * beneficiaries::MonitoringLoad, then saves or discards them. load() runs the whole import on the
 * GUI thread and passes progress callbacks to MonitoringLoad::run. The advanced callback calls
 * processEvents every few rows, and that is the only moment a stop click or a close can be
 * handled. m_loading, m_stopAsked and m_closeAfterLoad carry state between those nested event
 * calls and the end of load(). showRunning disables every button except the stop while a load
 * runs.
 */
#include "ui/register/MonitoringLoadDialog.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "register/SummaryReport.h"
#include "ui/widgets/ButtonRow.h"
#include "ui/widgets/DialogScaling.h"
#include "ui/widgets/KeyedComboBox.h"
#include "ui/widgets/WaitCursor.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {
namespace {

// The first entry of each list. Its key is empty, and in the source list it sits at index 0.
const QString kAll = QStringLiteral("<Все>");
// Pending messages run every so many rows: often enough for the progress bar to move, seldom
// enough not to slow a load of many thousands of rows.
constexpr int kRowsBetweenRedraws = 50;

QDateEdit* dateEdit(const QDate& date, QWidget* parent)
{
    auto* edit = new QDateEdit(date, parent);
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    return edit;
}

}  // namespace

MonitoringLoadDialog::MonitoringLoadDialog(core::DataModule& module, QWidget* parent)
    : QDialog(parent), m_module(module), m_load(module.database(), module.state())
{
    setObjectName(QStringLiteral("MonitoringLoadDialog"));
    setWindowTitle(QStringLiteral("Загрузка данных из \"Quendal\""));
    sourceList = new QComboBox(this);
    sourceList->addItems({kAll, QStringLiteral("Федеральный"), QStringLiteral("Региональный")});
    fromEdit = dateEdit(QDate(2019, 1, 1), this);
    // The period ends today by default.
    toEdit = dateEdit(core::today(), this);
    diagnosisList = new KeyedComboBox(this);
    doctorList = new KeyedComboBox(this);
    loadButton = new QPushButton(QStringLiteral("Загрузить"), this);
    stopButton = new QPushButton(QStringLiteral("Прервать загрузку"), this);
    stopButton->setToolTip(QStringLiteral("Остановить загрузку; загруженные записи не сохраняются"));
    // The stop button and progress bar appear only while a load runs.
    stopButton->hide();
    progressBar = new QProgressBar(this);
    progressBar->setFormat(QStringLiteral("%v из %m"));
    progressBar->hide();
    journal = new QPlainTextEdit(this);
    journal->setReadOnly(true);
    saveButton = new QPushButton(QStringLiteral("Сохранить изменения"), this);
    cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    statusLabel = new QLabel(this);

    auto* group = new QGroupBox(QStringLiteral("Параметры рецептов:"), this);
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("Источник финансирования рецепта:"), sourceList);
    auto* dates = new QHBoxLayout;
    dates->addWidget(fromEdit);
    dates->addWidget(new QLabel(QStringLiteral("по:"), this));
    dates->addWidget(toEdit);
    dates->addStretch();
    form->addRow(QStringLiteral("Дата выписки рецепта с:"), dates);
    form->addRow(QStringLiteral("Фильтр по диагнозу:"), diagnosisList);
    form->addRow(QStringLiteral("Врач, выписавший рецепт:"), doctorList);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(loadButton);
    layout->addWidget(stopButton);
    layout->addWidget(progressBar);
    layout->addWidget(new QLabel(QStringLiteral("Загруженные записи:"), this));
    layout->addWidget(journal, 1);
    layout->addLayout(buttonRow({saveButton, cancelButton}));
    layout->addWidget(statusLabel);

    connect(loadButton, &QPushButton::clicked, this, [this] { load(); });
    connect(stopButton, &QPushButton::clicked, this, &MonitoringLoadDialog::stop);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(cancelButton, &QPushButton::clicked, this, &MonitoringLoadDialog::reject);
    // The lists are filled after the date edits exist, because the doctors are looked up for those
    // dates.
    fillLists();
    resize(620, 560);
    scaleDialog(this, loadButton, 25);
}

bool MonitoringLoadDialog::execute(core::DataModule& module, QWidget* parent)
{
    MonitoringLoadDialog dialog(module, parent);
    return dialog.exec() == QDialog::Accepted;
}

// The doctors are those who worked in the preset period; the list is not refilled when the
// dates change.
void MonitoringLoadDialog::fillLists()
{
    diagnosisList->addKeyed(kAll, QString());
    // Each disease group is keyed by its code string and labelled "name - codes".
    for (const beneficiaries::DiseaseGroup& group : beneficiaries::diseaseGroups(m_module.database()))
        diagnosisList->addKeyed(group.name + QStringLiteral(" - ") + group.codes, group.codes);
    diagnosisList->setCurrentIndex(0);
    doctorList->addKeyed(kAll, QString());
    for (const beneficiaries::MonitoringDoctor& doctor : m_load.doctors(fromEdit->date(), toEdit->date()))
        doctorList->addKeyed(doctor.text, doctor.code);
    doctorList->setCurrentIndex(0);
}

beneficiaries::MonitoringLoadFilter MonitoringLoadDialog::currentFilter() const
{
    beneficiaries::MonitoringLoadFilter filter;
    filter.from = fromEdit->date();
    filter.to = toEdit->date();
    // The source is the list index: 0 for all, then the two sources in the order they were added.
    filter.source = sourceList->currentIndex();
    // With "<Все>" chosen, the doctor and diagnosis keys are empty strings.
    filter.doctorCode = doctorList->keyText();
    filter.diagnosisCodes = diagnosisList->keyText();
    return filter;
}

int MonitoringLoadDialog::load()
{
    WaitCursor busy;
    // A stop left over from an earlier load must not end this one.
    m_stopAsked = false;
    showRunning(true);
    journal->clear();
    statusLabel->setText(QStringLiteral("Идёт поиск рецептов..."));
    // Lets the status text and the disabled buttons paint before the search blocks the window.
    QCoreApplication::processEvents();
    beneficiaries::MonitoringLoadProgress progress;
    progress.started = [this](int total) {
        if (m_stopAsked)  // asked while the prescriptions were searched for
            m_load.requestStop();
        progressBar->setRange(0, total);
        progressBar->setValue(0);
        progressBar->show();
    };
    // The bar moves on each row, but events run only every kRowsBetweenRedraws rows. With 50, rows
    // 50, 100 and 150 let a stop click through; the rows in between do not.
    progress.advanced = [this](int done) {
        progressBar->setValue(done);
        if (done % kRowsBetweenRedraws == 0)
            QCoreApplication::processEvents();
    };
    progress.logged = [this](const QString& line) { journal->appendPlainText(line); };
    int added = 0;
    QString status = QStringLiteral("Загрузка данных завершена. ");
    try {
        added = m_load.run(currentFilter(), progress);
    } catch (const std::exception& error) {
        // On an error the status line ends empty, and the handler shows the message.
        status.clear();
        m_module.errorHandler().handle(error);
    }
    progressBar->hide();
    showRunning(false);
    // A stop overrides both the count and any error status.
    if (m_stopAsked) {
        // Whenever the stop came, nothing of this load, nor of an earlier unsaved one, stays.
        m_load.discard();
        added = 0;
        status = QStringLiteral("Загрузка прервана: загруженные записи не сохранены.");
    } else if (added > 0) {
        status += QStringLiteral("Добавлено записей: ") + QString::number(added);
    }
    statusLabel->setText(status);
    // Set when the dialog was closed mid-load. The base reject is called directly because the
    // discard above has already run.
    if (m_closeAfterLoad)
        QDialog::reject();
    return added;
}

// A running load's rows are written between the window's events: nothing may save or close
// around it, only a stop.
void MonitoringLoadDialog::showRunning(bool running)
{
    // m_loading makes save ignore a click and turns reject into a stop.
    m_loading = running;
    loadButton->setEnabled(!running);
    saveButton->setEnabled(!running);
    cancelButton->setEnabled(!running);
    stopButton->setVisible(running);
    stopButton->setEnabled(running);
}

void MonitoringLoadDialog::save()
{
    if (m_loading)
        return;
    // The loaded rows are kept only here. accept then gives execute its true result.
    m_load.save();
    accept();
}

void MonitoringLoadDialog::stop()
{
    // The flag outlives this call. load() reads it to discard the rows, and the started callback
    // repeats the request if the stop came during the search.
    m_stopAsked = true;
    m_load.requestStop();
}

void MonitoringLoadDialog::reject()
{
    if (m_loading) {
        // The load drops its rows when it sees the stop; the dialog closes after it.
        m_closeAfterLoad = true;
        stop();
        return;
    }
    // Outside a load, closing drops any loaded rows that were not saved.
    m_load.discard();
    QDialog::reject();
}

}  // namespace ui
