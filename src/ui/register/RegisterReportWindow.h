#pragma once

#include "core/grid/GridQuery.h"
#include "register/SummaryReport.h"
#include "reports/ListPrint.h"

#include <QDialog>
#include <QSet>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QStatusBar;
class QToolButton;
class QWidget;

namespace core {
class DataModule;
}

namespace ui {

class DataGrid;
class KeyedComboBox;

// "Отчёт по регистру Parvenox": the summary register. In full mode the user chooses the kind,
// date, source, department and register, narrows the result with the filters and exports it; in
// a prepared mode another window asks for one report and only its result is shown.
// Reports run on a connection of their own off the GUI thread, with a progress box after a second.
class RegisterReportWindow : public QDialog {
    Q_OBJECT

public:
    RegisterReportWindow(core::DataModule& module, bool fullMode, QWidget* parent = nullptr);
    ~RegisterReportWindow() override;

    // The full window for the source `ltype` at `date`, modal.
    static void showFull(core::DataModule& module, int ltype, const QDateTime& date, QWidget* parent);
    // One prepared report (the comparative demand, or one medicine's lines): the window is shown
    // only when the report has rows, otherwise the "no data" message is shown. False then.
    static bool showPrepared(core::DataModule& module, const beneficiaries::SummaryReportInput& input, QWidget* parent);

    // The inputs as the controls give them (kind, filters and all).
    beneficiaries::SummaryReportInput currentInput() const;
    // "Сформировать": the report of the chosen kind. False when it found nothing.
    bool calculate();
    // Runs a prepared report; false (after the message) when it found nothing.
    bool calculatePrepared(const beneficiaries::SummaryReportInput& input);
    // The title label, the first line of the exports.
    QString title() const;
    // Writes the shown result as the export route writes it; returns the document's path.
    QString exportTo(reports::ListPrintFormat format, const QString& root);
    // The table the exports write: the shown columns in the order the user sees them.
    reports::PrintedTable shownTable() const;

    // The widgets, for the window tests.
    QDateEdit* dateEdit;
    KeyedComboBox* registerList;
    KeyedComboBox* departmentList;
    KeyedComboBox* sourceList;
    QComboBox* kindList;
    QCheckBox* withoutExcludedBox;
    QPushButton* makeButton;
    QPushButton* exitButton;
    QToolButton* wordButton;
    QToolButton* excelButton;
    QCheckBox* expensiveBox;
    KeyedComboBox* innList;
    KeyedComboBox* medicineList;
    KeyedComboBox* diseaseGroupList;
    KeyedComboBox* categoryList;
    QCheckBox* actualSchemesBox;
    QLabel* informationLabel;
    DataGrid* grid;
    QStatusBar* statusBar;
    QWidget* choicePanel;
    QWidget* filterPanel;

    const std::optional<beneficiaries::SummaryReportInput>& lastInput() const { return m_last; }

private:
    void createControls();
    void fillLists();
    void kindChanged();
    void sourceChanged();
    void filterChanged();
    // Runs `input`, shows its rows with the kind's columns; false when nothing was found.
    bool run(const beneficiaries::SummaryReportInput& input);
    void updateStatus();
    void warnAboutCodes(const QStringList& warnings);
    void exportShown(reports::ListPrintFormat format);
    void showLineFiles(int row, int column);
    void reloadMedicines(int ltype);

    core::DataModule& m_module;
    core::grid::GridQuery m_query;
    std::optional<beneficiaries::SummaryReportInput> m_last;  // the input of the result shown
    bool m_fullMode;
    bool m_running = false;
    QSet<QString> m_codeWarningsShown;
};

}  // namespace ui
