/*
 * Dialog for summary reports over the register: a choice panel (date, source, kind, register,
 * department), a filter panel, Word and Excel export, a result grid and a status bar. showFull
 * builds it in full mode, filling the lists so the user can pick and press "Сформировать".
 * showPrepared builds it without lists, hides both panels and runs one given input. calculate and
 * calculatePrepared set the title and call run. run fetches the rows on a separate connection,
 * points m_query at the same statement so the grid can sort it again, and keeps the input in
 * m_last. filterChanged runs m_last again with the filter panel's choices, and exports write the
 * visible columns under the title.
 */
#include "ui/register/RegisterReportWindow.h"

#include "core/BusyCursor.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Prompts.h"
#include "db/Dataset.h"
#include "register/SummaryColumns.h"
#include "register/SummaryLists.h"
#include "reports/OfficeWord.h"
#include "reports/SummaryExport.h"
#include "requests/AttachmentTarget.h"
#include "ui/core/DesktopDocumentOpener.h"
#include "ui/core/WorkWithProgress.h"
#include "ui/requests/AttachmentsDialog.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/GridItemModel.h"
#include "ui/widgets/KeyedComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {
namespace {

using beneficiaries::SummaryKind;
using beneficiaries::SummaryReportInput;

QLabel* labelFor(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

KeyedComboBox* keyedList(const QString& name, QWidget* parent)
{
    auto* list = new KeyedComboBox(parent);
    list->setObjectName(name);
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Each keyed list stays at least 14 characters wide whatever its items.
    list->setMinimumContentsLength(14);
    return list;
}

}  // namespace

// Lists are loaded only in full mode; the prepared mode gets its source items from showPrepared.
RegisterReportWindow::RegisterReportWindow(core::DataModule& module, bool fullMode, QWidget* parent)
    : QDialog(parent), m_module(module), m_query(module.database()), m_fullMode(fullMode)
{
    setObjectName(QStringLiteral("fmSvodReg"));
    setWindowTitle(QStringLiteral("Отчёт по регистру Parvenox"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    createControls();
    if (m_fullMode)
        fillLists();
    // Runs once at construction so the controls' enabled state matches the kind shown first,
    // before any index change is signalled.
    kindChanged();
    resize(1000, 640);
}

RegisterReportWindow::~RegisterReportWindow() = default;

void RegisterReportWindow::createControls()
{
    choicePanel = new QWidget(this);
    choicePanel->setObjectName(QStringLiteral("pPref"));
    auto* choice = new QGridLayout(choicePanel);
    // The report date starts at today; showFull and calculatePrepared overwrite it.
    dateEdit = new QDateEdit(core::today(), choicePanel);
    dateEdit->setObjectName(QStringLiteral("dpDate"));
    dateEdit->setCalendarPopup(true);
    dateEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    registerList = keyedList(QStringLiteral("cmbReg"), choicePanel);
    departmentList = keyedList(QStringLiteral("cbPodr"), choicePanel);
    sourceList = keyedList(QStringLiteral("cbLTYPE"), choicePanel);
    kindList = new QComboBox(choicePanel);
    kindList->setObjectName(QStringLiteral("cbSvodType"));
    kindList->addItems(beneficiaries::summaryKindCaptions());
    withoutExcludedBox = new QCheckBox(QStringLiteral("без искл. пациентов"), choicePanel);
    withoutExcludedBox->setObjectName(QStringLiteral("chkWithoutEnd"));
    // "без искл. пациентов" is on by default.
    withoutExcludedBox->setChecked(true);
    makeButton = new QPushButton(QStringLiteral("Сформировать"), choicePanel);
    makeButton->setObjectName(QStringLiteral("btnMake"));
    makeButton->setDefault(true);
    exitButton = new QPushButton(QStringLiteral("Закрыть"), choicePanel);
    exitButton->setObjectName(QStringLiteral("btnExit"));
    choice->addWidget(labelFor(QStringLiteral("Отчёт на дату:"), dateEdit, choicePanel), 0, 0);
    choice->addWidget(dateEdit, 0, 1);
    choice->addWidget(labelFor(QStringLiteral("Источник финансирования:"), sourceList, choicePanel), 0, 2);
    choice->addWidget(sourceList, 0, 3);
    choice->addWidget(labelFor(QStringLiteral("Тип отчёта:"), kindList, choicePanel), 0, 4);
    choice->addWidget(kindList, 0, 5, 1, 2);
    choice->addWidget(labelFor(QStringLiteral("Регистр:"), registerList, choicePanel), 1, 0);
    choice->addWidget(registerList, 1, 1);
    auto* departmentLabel = labelFor(QStringLiteral("Подразделение:"), departmentList, choicePanel);
    departmentLabel->setObjectName(QStringLiteral("lblPodr"));
    choice->addWidget(departmentLabel, 1, 2);
    choice->addWidget(departmentList, 1, 3);
    choice->addWidget(withoutExcludedBox, 1, 4);
    choice->addWidget(makeButton, 1, 5);
    choice->addWidget(exitButton, 1, 6);
    choice->setColumnStretch(5, 1);

    filterPanel = new QWidget(this);
    filterPanel->setObjectName(QStringLiteral("pGroup"));
    auto* filters = new QGridLayout(filterPanel);
    innList = keyedList(QStringLiteral("cbMNN"), filterPanel);
    medicineList = keyedList(QStringLiteral("cmbReq"), filterPanel);
    diseaseGroupList = keyedList(QStringLiteral("cmbDiag"), filterPanel);
    categoryList = keyedList(QStringLiteral("cmbCatl"), filterPanel);
    expensiveBox = new QCheckBox(QStringLiteral("Дорогостоящие"), filterPanel);
    expensiveBox->setObjectName(QStringLiteral("chkExpensive"));
    actualSchemesBox = new QCheckBox(QStringLiteral("Пациенты с актуальными схемами лечения"), filterPanel);
    actualSchemesBox->setObjectName(QStringLiteral("chkActualLS"));
    filters->addWidget(labelFor(QStringLiteral("Фильтр по МНН:"), innList, filterPanel), 0, 0);
    filters->addWidget(innList, 0, 1);
    filters->addWidget(labelFor(QStringLiteral("Фильтр по ЛС:"), medicineList, filterPanel), 0, 2);
    filters->addWidget(medicineList, 0, 3);
    filters->addWidget(expensiveBox, 0, 4);
    filters->addWidget(labelFor(QStringLiteral("Фильтр по группе заболеваний:"), diseaseGroupList, filterPanel), 1, 0);
    filters->addWidget(diseaseGroupList, 1, 1);
    filters->addWidget(labelFor(QStringLiteral("Фильтр по категории:"), categoryList, filterPanel), 1, 2);
    filters->addWidget(categoryList, 1, 3);
    filters->addWidget(actualSchemesBox, 1, 4);

    auto* exportPanel = new QWidget(this);
    exportPanel->setObjectName(QStringLiteral("pButtons"));
    auto* exports = new QHBoxLayout(exportPanel);
    exports->setContentsMargins(0, 0, 0, 0);
    wordButton = new QToolButton(exportPanel);
    wordButton->setObjectName(QStringLiteral("btnWord"));
    wordButton->setText(QStringLiteral("Word"));
    wordButton->setToolTip(QStringLiteral("Выгрузить данные в Word"));
    excelButton = new QToolButton(exportPanel);
    excelButton->setObjectName(QStringLiteral("btnExcel"));
    excelButton->setText(QStringLiteral("Excel"));
    excelButton->setToolTip(QStringLiteral("Выгрузить данные в Excel"));
    // Export stays off until run has shown rows, and run turns it off again at every start.
    wordButton->setEnabled(false);
    excelButton->setEnabled(false);
    informationLabel = new QLabel(this);
    informationLabel->setObjectName(QStringLiteral("lblInformation"));
    informationLabel->setAlignment(Qt::AlignCenter);
    informationLabel->setWordWrap(true);
    informationLabel->setStyleSheet(QStringLiteral("font-weight: bold; color: navy;"));
    exports->addWidget(informationLabel, 1);
    exports->addWidget(wordButton);
    exports->addWidget(excelButton);

    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("gSvod"));
    grid->setQuery(&m_query);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(choicePanel);
    layout->addWidget(filterPanel);
    layout->addWidget(exportPanel);
    layout->addWidget(grid, 1);
    layout->addWidget(statusBar);

    // Choice-panel controls other than kind and source have no slot: date, register, department
    // and the excluded box take effect only at the next calculate.
    connect(kindList, &QComboBox::currentIndexChanged, this, [this] { kindChanged(); });
    connect(sourceList, &KeyedComboBox::keyChanged, this, [this] { sourceChanged(); });
    connect(makeButton, &QPushButton::clicked, this, [this] { calculate(); });
    connect(exitButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(wordButton, &QToolButton::clicked, this, [this] { exportShown(reports::ListPrintFormat::Word); });
    connect(excelButton, &QToolButton::clicked, this, [this] { exportShown(reports::ListPrintFormat::Excel); });
    // Only the filter panel's lists and boxes run filterChanged, which reruns the last shown
    // report.
    for (KeyedComboBox* list : {innList, medicineList, diseaseGroupList, categoryList})
        connect(list, &KeyedComboBox::keyChanged, this, [this] { filterChanged(); });
    for (QCheckBox* box : {expensiveBox, actualSchemesBox})
        connect(box, &QCheckBox::toggled, this, [this] { filterChanged(); });
    // A click on a cell's ellipsis opens that line's attached files through showLineFiles.
    connect(grid, &DataGrid::ellipsisClicked, this, [this](int row, int column) { showLineFiles(row, column); });
}

void RegisterReportWindow::fillLists()
{
    db::Database& database = m_module.database();
    // The source is blocked so setting its items does not run sourceChanged; categories and
    // medicines are loaded for source 1 below instead.
    const QSignalBlocker blockSource(sourceList);
    sourceList->setItems(beneficiaries::summarylists::sources());
    sourceList->setCurrentIndex(0);
    registerList->setItems(beneficiaries::summarylists::registers(database));
    const core::grid::LookupList departments = beneficiaries::summarylists::departments(database);
    departmentList->setItems(departments);
    // A single department (or none) is no choice.
    const bool severalDepartments = departments.size() > 2;
    departmentList->setEnabled(severalDepartments);
    // The department label is found by the object name createControls gave it.
    if (auto* label = choicePanel->findChild<QLabel*>(QStringLiteral("lblPodr")))
        label->setEnabled(severalDepartments);
    // These blockers last to the end of the method, so filling the filter lists never reaches
    // filterChanged.
    const QSignalBlocker blockInn(innList);
    const QSignalBlocker blockGroups(diseaseGroupList);
    const QSignalBlocker blockCategories(categoryList);
    innList->setItems(beneficiaries::summarylists::internationalNames(database));
    diseaseGroupList->setItems(beneficiaries::summarylists::diseaseGroups(database));
    categoryList->setItems(beneficiaries::summarylists::categories(database, 1));
    reloadMedicines(1);
}

void RegisterReportWindow::reloadMedicines(int ltype)
{
    const QSignalBlocker blocker(medicineList);
    medicineList->setItems(beneficiaries::summarylists::medicines(m_module.database(), m_module.state().institutionId, ltype));
    // Key "0" is the same medicine key calculate writes into the input after a reset; if the list
    // has no such key, setKey's result is ignored.
    medicineList->setKey(QStringLiteral("0"));
}

void RegisterReportWindow::kindChanged()
{
    // An empty kind list gives index -1, which is clamped to 0, the first SummaryKind.
    const auto kind = static_cast<SummaryKind>(std::max(kindList->currentIndex(), 0));
    const beneficiaries::SummaryControls controls = beneficiaries::summaryControls(kind);
    // The date is always enabled; the source and department lists are left as they are, and the
    // rest follow summaryControls for the kind.
    dateEdit->setEnabled(true);
    withoutExcludedBox->setEnabled(controls.withoutExcluded);
    innList->setEnabled(controls.internationalName);
    expensiveBox->setEnabled(controls.expensive);
    medicineList->setEnabled(controls.medicine);
    registerList->setEnabled(controls.registerList);
}

void RegisterReportWindow::sourceChanged()
{
    // A prepared window keeps the lists it was given, so a source change there reloads nothing.
    if (!m_fullMode)
        return;
    // The categories and medicines are those of the source; a shown result stays until the next run.
    const int ltype = sourceList->keyText().toInt();
    // The category reset is blocked so it does not rerun the shown report; reloadMedicines blocks
    // the medicine list itself.
    const QSignalBlocker blocker(categoryList);
    categoryList->setItems(beneficiaries::summarylists::categories(m_module.database(), ltype));
    categoryList->setKey(QStringLiteral("0"));
    reloadMedicines(ltype);
}

SummaryReportInput RegisterReportWindow::currentInput() const
{
    SummaryReportInput input;
    input.kind = static_cast<SummaryKind>(std::max(kindList->currentIndex(), 0));
    // An empty source key, as before any sources are loaded, counts as source 1.
    input.ltype = sourceList->keyText().isEmpty() ? 1 : sourceList->keyText().toInt();
    // The report time is midnight at the start of the chosen day.
    input.reportTime = QDateTime(dateEdit->date(), QTime(0, 0));
    input.institutionId = m_module.state().institutionId;
    // A disabled department list gives 0, so a list with a single department never narrows the
    // report.
    input.departmentId = departmentList->isEnabled() ? departmentList->keyText().toLongLong() : 0;
    input.registerId = registerList->keyText().toInt();
    input.withoutExcluded = withoutExcludedBox->isChecked();
    input.filterMedicineId = medicineList->keyText().toLongLong();
    // Empty INN, group and category keys become kAllKey.
    input.innCode = innList->keyText().isEmpty() ? beneficiaries::kAllKey : innList->keyText();
    input.expensiveOnly = expensiveBox->isChecked();
    input.diagnosisCodes = diseaseGroupList->keyText().isEmpty() ? beneficiaries::kAllKey : diseaseGroupList->keyText();
    input.categoryCode = categoryList->keyText().isEmpty() ? beneficiaries::kAllKey : categoryList->keyText();
    input.actualSchemesOnly = actualSchemesBox->isChecked();
    return input;
}

QString RegisterReportWindow::title() const
{
    return informationLabel->text();
}

bool RegisterReportWindow::calculate()
{
    // The input is read before sourceChanged resets the medicine and category lists, and the two
    // fields are then set to match that reset, so the query and the lists agree.
    SummaryReportInput input = currentInput();
    // A new calculation starts from every medicine and category of the chosen source.
    {
        const QSignalBlocker blockMedicines(medicineList);
        const QSignalBlocker blockCategories(categoryList);
        sourceChanged();
    }
    input.filterMedicineId = 0;
    input.categoryCode = beneficiaries::kAllKey;
    // The title comes from the kind list's text, the date, the institution and the source; title()
    // returns this label text for exports.
    informationLabel->setText(beneficiaries::summaryTitle(kindList->currentText(), input.reportDate(),
                                                          m_module.state().institutionName, input.ltype));
    // Exceptions from run are not caught here.
    return run(input);
}

bool RegisterReportWindow::calculatePrepared(const SummaryReportInput& input)
{
    // Setting the source emits keyChanged, but sourceChanged returns at once in a prepared window;
    // an unknown source leaves the list unchanged.
    if (const int source = sourceList->indexOfKey(QString::number(input.ltype)); source >= 0)
        sourceList->setCurrentIndex(source);
    dateEdit->setDate(input.reportDate());
    {
        const QSignalBlocker blocker(kindList);
        // The kind list is blocked so kindChanged does not run, and a negative kind is not
        // applied.
        if (static_cast<int>(input.kind) >= 0)
            kindList->setCurrentIndex(static_cast<int>(input.kind));
    }
    // The caption comes from the input's kind, not from the list, so it stays right when the list
    // does not hold that kind.
    informationLabel->setText(beneficiaries::summaryTitle(beneficiaries::summaryKindCaption(input.kind), input.reportDate(),
                                                          m_module.state().institutionName, input.ltype));
    return run(input);
}

// The filters narrow the result shown: the report of the last calculation runs again with them,
// whatever kind the list shows now, so the filters always fit the statement they go into.
void RegisterReportWindow::filterChanged()
{
    // Nothing happens without a shown result, or while run is working, since run's processEvents
    // can deliver filter signals.
    if (!m_last || m_running)
        return;
    // Kind, date, source, register, department and the excluded box come from the last run; only
    // the six filter fields come from the panel, so a new medicine choice changes only
    // filterMedicineId.
    SummaryReportInput input = *m_last;
    const SummaryReportInput chosen = currentInput();
    input.filterMedicineId = chosen.filterMedicineId;
    input.innCode = chosen.innCode;
    input.expensiveOnly = chosen.expensiveOnly;
    input.diagnosisCodes = chosen.diagnosisCodes;
    input.categoryCode = chosen.categoryCode;
    input.actualSchemesOnly = chosen.actualSchemesOnly;
    // Errors are handled here because this is a slot with no caller to report to; an empty result
    // is already handled inside run.
    try {
        run(input);
    } catch (const std::exception& error) {
        m_module.errorHandler().handle(error);
    }
}

bool RegisterReportWindow::run(const SummaryReportInput& input)
{
    // Disease groups are read only for the two kinds that need them; the other kinds get an empty
    // vector.
    const QVector<beneficiaries::DiseaseGroup> groups =
        input.kind == SummaryKind::DiagnosisCounts || input.kind == SummaryKind::GroupCounts
            ? beneficiaries::diseaseGroups(m_module.database())
            : QVector<beneficiaries::DiseaseGroup>();
    const beneficiaries::SqlCondition statement = beneficiaries::summaryStatement(input, groups);
    // Code warnings are shown before the long query starts; warnAboutCodes drops repeats.
    warnAboutCodes(beneficiaries::summaryCodeWarnings(m_module.database(), input, groups));
    m_running = true;
    wordButton->setEnabled(false);
    excelButton->setEnabled(false);
    statusBar->showMessage(QStringLiteral("Идёт формирование свода..."));
    // The old result is closed before the new query, so the grid shows nothing while it runs.
    grid->closeData();
    // No result is shown until this one has rows: a filter change meanwhile does nothing.
    m_last.reset();
    // Lets the status message paint without accepting clicks or keys.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    db::Dataset rows;
    try {
        // The lambda captures copies of the connection parameters and the input, so it needs no
        // reference to the window or the module.
        const db::Database::Params params = m_module.database().params();
        rows = runWithProgress(this, QStringLiteral("Идёт формирование свода..."),
                               [params, input] { return beneficiaries::openSummaryReportOnOwnConnection(params, input); });
    } catch (...) {
        m_running = false;
        updateStatus();
        throw;
    }
    // Title clicks sort this statement again on the server.
    m_query.setSql(statement.text);
    // Old bindings are cleared so names left from a previous statement are not carried into this
    // one.
    m_query.clearBindings();
    for (const auto& [name, value] : statement.bindings)
        m_query.bind(name, value);
    m_running = false;
    // An empty result leaves m_last empty and export disabled, shows summaryEmptyMessage and
    // returns false, which keeps showPrepared from opening the window.
    if (rows.isEmpty()) {
        updateStatus();
        m_module.prompts().info(beneficiaries::summaryEmptyMessage(input));
        return false;
    }
    m_last = input;
    // The columns of the register the rows were made for, whatever the list shows now.
    grid->setColumns(beneficiaries::summaryColumns(input.kind, registerList->indexOfKey(QString::number(input.registerId))));
    // The rules depend on the report date and are set before the dataset.
    grid->gridModel().setRules(beneficiaries::summaryRules(input.reportDate()));
    grid->gridModel().setDataset(std::move(rows));
    grid->setCurrentRow(0);
    wordButton->setEnabled(true);
    excelButton->setEnabled(true);
    updateStatus();
    return true;
}

// A group whose codes cannot all be read is named once per window, not at every filter change.
void RegisterReportWindow::warnAboutCodes(const QStringList& warnings)
{
    for (const QString& warning : warnings) {
        if (m_codeWarningsShown.contains(warning))
            continue;
        m_codeWarningsShown.insert(warning);
        m_module.prompts().warning(warning, QStringLiteral("Предупреждение"));
    }
}

void RegisterReportWindow::updateStatus()
{
    // With rows open the status reads "Записей: N", otherwise "Формирование завершено.".
    statusBar->showMessage(grid->gridModel().isOpen()
                               ? QStringLiteral("Записей: ") + QString::number(grid->gridModel().rowCount())
                               : QStringLiteral("Формирование завершено."));
}

reports::PrintedTable RegisterReportWindow::shownTable() const
{
    // Columns follow the grid's current visual order and skip hidden ones, for example an order 2,
    // 0, 1 with column 0 hidden gives {2, 1}.
    QVector<int> columns;
    for (const int column : grid->columnsInOrder()) {
        if (!grid->isColumnHidden(column))
            columns.append(column);
    }
    return reports::printedTable(grid->gridModel(), columns);
}

QString RegisterReportWindow::exportTo(reports::ListPrintFormat format, const QString& root)
{
    return reports::exportSummary(title(), shownTable(), core::now(), format, root);
}

void RegisterReportWindow::exportShown(reports::ListPrintFormat format)
{
    statusBar->showMessage(format == reports::ListPrintFormat::Word ? QStringLiteral("Идёт выгрузка данных в Word...")
                                                                    : QStringLiteral("Идёт выгрузка данных в Excel..."));
    // Paints the export message before the busy work starts, with user input held back.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    try {
        // The busy cursor is scoped to the try block, so it ends before the error handler runs.
        core::BusyCursor busy(m_module.prompts());
        const QString path = exportTo(format, core::exportRoot());
        DesktopDocumentOpener opener;
        reports::openDocument(opener, path);
    } catch (const std::exception& error) {
        // The status is restored on both paths, replacing the "Идёт выгрузка" message.
        updateStatus();
        m_module.errorHandler().handle(error);
        return;
    }
    updateStatus();
}

void RegisterReportWindow::showLineFiles(int row, int column)
{
    const core::grid::DatasetModel& model = grid->gridModel();
    // Reacts only to the HASFILES column, and only when the result has an IDL field to name the
    // line.
    if (model.column(column).field != QLatin1String("HASFILES") || model.fieldIndex(QStringLiteral("IDL")) < 0)
        return;
    // A line shows its files only when HASFILES is 1.
    if (model.dataset().value(row, QStringLiteral("HASFILES")).toInt() != 1)
        return;
    DesktopDocumentOpener opener;
    AttachmentsDialog::execute(m_module, opener,
                               requests::AttachmentTarget::registerLine(model.dataset().value(row, QStringLiteral("IDL")).toLongLong()),
                               false, this);
}

void RegisterReportWindow::showFull(core::DataModule& module, int ltype, const QDateTime& date, QWidget* parent)
{
    // The window is built under the busy cursor, which ends before exec; unique_ptr lets the
    // construction sit in its own block.
    std::unique_ptr<RegisterReportWindow> window;
    {
        core::BusyCursor busy(module.prompts());
        window = std::make_unique<RegisterReportWindow>(module, true, parent);
    }
    window->dateEdit->setDate(date.date());
    // In full mode, setting the source emits keyChanged, so sourceChanged reloads categories and
    // medicines for that source; an unknown source leaves the first one selected.
    if (const int source = window->sourceList->indexOfKey(QString::number(ltype)); source >= 0)
        window->sourceList->setCurrentIndex(source);
    window->exec();
}

bool RegisterReportWindow::showPrepared(core::DataModule& module, const SummaryReportInput& input, QWidget* parent)
{
    RegisterReportWindow window(module, false, parent);
    // Sources are filled here because fillLists does not run in prepared mode; calculatePrepared
    // needs them to select the input's source.
    window.sourceList->setItems(beneficiaries::summarylists::sources());
    window.choicePanel->hide();
    window.filterPanel->hide();
    // When the result is empty the window is never shown; run has already told the user.
    if (!window.calculatePrepared(input))
        return false;
    // The window as wide as the result's columns.
    int width = window.grid->verticalHeader()->width() + window.grid->frameWidth() * 2;
    for (int column = 0; column < window.grid->gridModel().columnCount(); ++column)
        width += window.grid->columnWidth(column);
    window.resize(width + window.layout()->contentsMargins().left() + window.layout()->contentsMargins().right(),
                  window.height());
    window.exec();
    return true;
}

}  // namespace ui
