/*
 * Lists the register's data errors for the current institution in a read-only grid and can print
 * them to Word. The grid reads through m_query, which is built on RegisterDataCheck's statement.
 * open binds the institution, the latest federal load date and today, then opens the grid, so rows
 * appear only after it runs. execute builds the window, runs open, shows it modally and closes the
 * grid's data afterwards. print writes every grid row under the title label's text via printTo and
 * opens the file, passing any std::exception to the module's error handler.
 */
#include "ui/register/RegisterDataCheckWindow.h"

#include "core/AppPaths.h"
#include "core/BusyCursor.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/grid/GridColumn.h"
#include "register/RegisterDataCheck.h"
#include "reports/OfficeWord.h"
#include "reports/SummaryExport.h"
#include "ui/core/DesktopDocumentOpener.h"
#include "ui/widgets/ButtonRow.h"
#include "ui/widgets/DataGrid.h"
#include "ui/widgets/DialogScaling.h"
#include "ui/widgets/ListPrintDialog.h"

#include <QDate>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <numeric>

namespace ui {
namespace {

// Lookup for the LTYPE column: values 1 and 2 map to RegisterDataCheck's captions, so the "Льгота"
// column shows text instead of the number.
std::shared_ptr<const core::grid::LookupList> sourceTexts()
{
    auto list = std::make_shared<core::grid::LookupList>();
    for (int ltype : {1, 2})
        list->append(ltype, beneficiaries::RegisterDataCheck::sourceText(ltype));
    return list;
}

QVector<core::grid::GridColumn> checkColumns()
{
    using core::grid::GridColumn;
    GridColumn source{QStringLiteral("LTYPE"), QStringLiteral("Льгота")};
    source.lookup = sourceTexts();
    // This order is the grid's column order and, through tableOf, the printed table's order; the
    // three free-text columns get width 200.
    return {GridColumn{QStringLiteral("COMMENT"), QStringLiteral("Описание ошибки"), 200},
            GridColumn{QStringLiteral("RC"), QStringLiteral("Количество записей")},
            source,
            GridColumn{QStringLiteral("MKB"), QStringLiteral("Диагноз")},
            GridColumn{QStringLiteral("DOP"), QStringLiteral("Дополнительно"), 200},
            GridColumn{QStringLiteral("FIO"), QStringLiteral("Ф.И.О., дата рождения"), 200}};
}

}  // namespace

RegisterDataCheckWindow::RegisterDataCheckWindow(core::DataModule& module, QWidget* parent)
    : QDialog(parent), m_module(module), m_query(module.database(), beneficiaries::RegisterDataCheck::statement())
{
    setObjectName(QStringLiteral("RegisterDataCheckWindow"));
    setWindowTitle(QStringLiteral("Проверка данных регистра"));
    // The title carries today's date as dd.MM.yyyy and the institution name; printTo reuses this
    // text as the document title, so changing it changes the printout.
    titleLabel = new QLabel(QStringLiteral("Проверка данных регистра на ") + core::today().toString(QStringLiteral("dd.MM.yyyy"))
                                + QStringLiteral(", ") + module.state().institutionName,
                            this);
    grid = new DataGrid(this);
    grid->setObjectName(QStringLiteral("gControl"));
    grid->setQuery(&m_query);
    grid->setColumns(checkColumns());
    // Word wrap lets long error descriptions span lines once open resizes the rows to their
    // contents.
    grid->setWordWrap(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    printButton = new QPushButton(QStringLiteral("Печать"), this);
    closeButton = new QPushButton(QStringLiteral("Закрыть"), this);
    statusLabel = new QLabel(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titleLabel);
    layout->addWidget(grid, 1);
    layout->addLayout(buttonRow({printButton, closeButton}));
    layout->addWidget(statusLabel);
    connect(printButton, &QPushButton::clicked, this, &RegisterDataCheckWindow::print);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(1000, 600);
    scaleDialog(this, closeButton, 25);
}

void RegisterDataCheckWindow::execute(core::DataModule& module, QWidget* parent)
{
    RegisterDataCheckWindow window(module, parent);
    // The check runs before the window appears; open catches nothing, so any exception it throws
    // leaves execute before exec.
    window.open();
    window.exec();
    // The grid is closed while the window, and with it m_query, still exists.
    window.grid->closeData();
}

void RegisterDataCheckWindow::open()
{
    // The busy cursor covers the bindings, the federal load lookup and the grid open, and ends
    // with the method.
    core::BusyCursor busy(m_module.prompts());
    m_query.bind(QStringLiteral("LPU_ID"), m_module.state().institutionId);
    // The latest federal load date is read from the database again at each open, not cached.
    m_query.bind(QStringLiteral("MAX_DATE_REG"), beneficiaries::RegisterDataCheck::latestFederalLoad(m_module.database()));
    m_query.bind(QStringLiteral("TODAY"), core::today());
    grid->open();
    grid->resizeRowsToContents();
    statusLabel->setText(QStringLiteral("Количество записей: ") + QString::number(rowCount()));
}

int RegisterDataCheckWindow::rowCount() const
{
    // Before the grid has a model, the count is 0, so the status line and printTo still work on an
    // unopened grid.
    return grid->model() ? grid->model()->rowCount() : 0;
}

QString RegisterDataCheckWindow::printTo(const QString& root)
{
    // Builds the row list 0..n-1, for example {0, 1, 2} for three rows, so every row is printed in
    // grid order.
    QVector<int> rows(rowCount());
    std::iota(rows.begin(), rows.end(), 0);
    return reports::exportSummary(titleLabel->text(), ListPrintDialog::tableOf(*grid, rows), core::now(),
                                  reports::ListPrintFormat::Word, root);
}

void RegisterDataCheckWindow::print()
{
    try {
        QString path;
        {
            core::BusyCursor busy(m_module.prompts());
            path = printTo(core::exportRoot());
        }
        DesktopDocumentOpener opener;
        reports::openDocument(opener, path);
    } catch (const std::exception& error) {
        m_module.errorHandler().handle(error);
    }
}

}  // namespace ui
