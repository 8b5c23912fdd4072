/*
 * Builds the declaration reports form from several parts: a report name, three keyed filter lists
 * read from the database with a leading "<Все>" entry, two lists chosen by position, and a
 * month/year period. On Выполнить it passes these to reports::DeclarationReports and opens the
 * document that run writes. The period's defaults come from the module settings, and its years are
 * bounded by the database and today's date. runReport keeps percentLabel in step with the report's
 * progress, and execute wraps it, sending errors to the module's handler. The window geometry is
 * restored from the registry on opening and saved on destruction.
 */
#include "ui/register/StandardReportsDialog.h"

#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/UserRegistry.h"
#include "db/Statement.h"
#include "reports/declarations/DeclarationReports.h"
#include "ui/core/DesktopDocumentOpener.h"
#include "ui/widgets/ButtonRow.h"
#include "ui/widgets/KeyedComboBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace ui {
namespace {

const QString kGeometryKey = QStringLiteral("StandardReportsDialog/geometry");

QSpinBox* spinBox(QWidget* parent, int minimum, int maximum, int value)
{
    auto* box = new QSpinBox(parent);
    box->setRange(minimum, maximum);
    // The starting value is clamped into range; for example, a stored year of 2001 with a range
    // starting at 2007 opens at 2007.
    box->setValue(std::clamp(value, minimum, maximum));
    return box;
}

// A keyed list of "<Все>" and the rows of `sql` (key, name).
void fill(KeyedComboBox& list, db::Database& database, const QString& sql)
{
    // The "<Все>" entry carries an empty string as its key and comes before the query's rows.
    list.addKeyed(QStringLiteral("<Все>"), QString());
    const db::Dataset rows = db::Statement(database, sql).open();
    for (int row = 0; row < rows.rowCount(); ++row)
        list.addKeyed(rows.value(row, 1).toString().trimmed(), rows.value(row, 0).toString().trimmed());
}

}  // namespace

StandardReportsDialog::StandardReportsDialog(core::DataModule& module, QWidget* parent)
    : QDialog(parent),
      reportList(new QComboBox(this)),
      declarantList(new KeyedComboBox(this)),
      districtList(new KeyedComboBox(this)),
      supplierList(new KeyedComboBox(this)),
      supplierPlaceList(new QComboBox(this)),
      licenceList(new QComboBox(this)),
      m_module(module)
{
    setWindowTitle(QStringLiteral("Отчеты"));
    reportList->addItems(reports::declarationReportNames());
    supplierPlaceList->addItems(reports::supplierPlaceNames());
    licenceList->addItems(reports::licenceNames());
    fillLists();

    // The years run from the first declared one (2007 when there is none) to the current year.
    const int firstYear = std::min(
        db::Statement(m_module.database(), QStringLiteral("select coalesce(min(YEA), 2007) from ALC where YEA>1900"))
            .scalar()
            .toInt(),
        2007);
    const int thisYear = core::today().year();
    // A zero or missing stored month or year counts as no saved period and falls back below.
    const int startYear = m_module.settings().value(QStringLiteral("@ALC-YEA")).toInt();
    const int startMonth = m_module.settings().value(QStringLiteral("@ALC-MON")).toInt();
    month1 = spinBox(this, 1, 12, startMonth > 0 ? startMonth : 1);
    // Years run from firstYear to the current year. Because of the outer min, firstYear is never
    // later than 2007: a first declared year of 2012 still gives 2007, while 2003 gives 2003. With
    // nothing stored, the period opens on January of firstYear.
    year1 = spinBox(this, firstYear, thisYear, startYear > 0 ? startYear : firstYear);
    // The end of the period starts out equal to its beginning.
    month2 = spinBox(this, 1, 12, month1->value());
    year2 = spinBox(this, firstYear, thisYear, year1->value());

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Отчет"), reportList);
    form->addRow(QStringLiteral("Декларант"), declarantList);
    form->addRow(QStringLiteral("Район"), districtList);
    form->addRow(QStringLiteral("Постащик"), supplierList);
    form->addRow(QStringLiteral("Иногородние"), supplierPlaceList);
    form->addRow(QStringLiteral("Срок действия лицензии"), licenceList);
    auto* period = new QHBoxLayout;
    for (QWidget* widget : {static_cast<QWidget*>(new QLabel(QStringLiteral("С отчетного месяца"), this)),
                            static_cast<QWidget*>(month1), static_cast<QWidget*>(new QLabel(QStringLiteral("года"), this)),
                            static_cast<QWidget*>(year1), static_cast<QWidget*>(new QLabel(QStringLiteral("по месяц"), this)),
                            static_cast<QWidget*>(month2), static_cast<QWidget*>(new QLabel(QStringLiteral("года"), this)),
                            static_cast<QWidget*>(year2)})
        period->addWidget(widget);
    period->addStretch(1);

    percentLabel = new QLabel(this);
    percentLabel->setObjectName(QStringLiteral("lblPercent"));
    percentLabel->setMinimumWidth(40);
    auto* run = new QPushButton(QStringLiteral("Выполнить"), this);
    run->setObjectName(QStringLiteral("btnRun"));
    run->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    connect(run, &QPushButton::clicked, this, &StandardReportsDialog::execute);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(period);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(percentLabel);
    bottom->addLayout(buttonRow({run, close}), 1);
    layout->addLayout(bottom);
    // Geometry is restored last, once every widget and layout exists; the destructor writes it
    // back under the same key.
    restoreGeometry(m_module.registry().value(kGeometryKey).toByteArray());
}

StandardReportsDialog::~StandardReportsDialog()
{
    m_module.registry().setValue(kGeometryKey, saveGeometry());
}

// The keyed lists of declarants, districts (with the declarants that have none) and suppliers.
void StandardReportsDialog::fillLists()
{
    db::Database& database = m_module.database();
    fill(*declarantList, database, QStringLiteral("select INN, NAME from S_SENDER where DEL<>'+' order by NAME"));
    fill(*districtList, database, QStringLiteral("select REGIONID, NAME from S_REGION where DEL<>'+' order by NAME"));
    // An extra district keyed with reports::kNoRegion, added after the database rows.
    districtList->addKeyed(QStringLiteral("<Другие районы>"), reports::kNoRegion);
    fill(*supplierList, database, QStringLiteral("select PVINN, NAME from S_PROVIDER where DEL<>'+' order by NAME"));
}

QString StandardReportsDialog::runReport()
{
    reports::DeclarationReportInputs inputs;
    // The report, supplier place and licence choices are passed as list positions, so their
    // meaning follows the order of the name lists loaded in the constructor.
    inputs.report = reportList->currentIndex();
    inputs.period = {month1->value(), year1->value(), month2->value(), year2->value()};
    inputs.declarantInn = declarantList->keyText();
    inputs.regionId = districtList->keyText();
    inputs.supplierInn = supplierList->keyText();
    inputs.supplierPlace = supplierPlaceList->currentIndex();
    inputs.licence = licenceList->currentIndex();
    reports::DeclarationReports reports(m_module.database(), m_module.prompts(), m_module.settings(),
                                        m_module.state().userName,
                                        reports::declarationTemplatesFolder(m_module.paths().executableDir),
                                        core::exportRoot());
    // Cleared before the run so that a percentage from an earlier report does not remain.
    percentLabel->clear();
    reports.setProgress([this](int percent) {
        percentLabel->setText(QStringLiteral("%1%").arg(percent));
        // Events are processed so the label repaints while the report runs. User input is
        // excluded, so no button can start another run in the meantime.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    QString path;
    try {
        path = reports.run(inputs);
    } catch (...) {
        percentLabel->clear();
        throw;
    }
    // An empty path means no document was made, so the label is cleared. After success the label
    // keeps the last percentage reported.
    if (path.isEmpty())
        percentLabel->clear();
    return path;
}

void StandardReportsDialog::execute()
{
    try {
        const QString path = runReport();
        // Only a non-empty path is opened with the desktop's application. Errors from the run or
        // from the opening go to the module's error handler.
        if (!path.isEmpty())
            DesktopDocumentOpener().open(path);
    } catch (const std::exception& error) {
        m_module.errorHandler().handle(error);
    }
}

}  // namespace ui
