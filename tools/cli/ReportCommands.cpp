/*
 * Defines register-report, which writes one of the register's summary reports to an .xlsx or .rtf
 * file, laid out as the report window would export it. readRequest checks every option during
 * preparation and builds a SummaryReportInput. The action adds the user's institution, prints code
 * warnings and opens the report dataset. It then lays the rows out through a DatasetModel with the
 * window's columns and rules and writes the document. An empty dataset prints a message and ends
 * with the failure code.
 */
#include "CliCommands.h"
#include "CliSession.h"

#include "core/AppError.h"
#include "core/DataModule.h"
#include "core/grid/DatasetModel.h"
#include "db/Dataset.h"
#include "register/SummaryColumns.h"
#include "register/SummaryLists.h"
#include "register/SummaryReport.h"
#include "reports/SummaryExport.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include <limits>
#include <numeric>

namespace cli {
namespace {

// What the command line asked for, before the session opens.
struct ReportRequest {
    beneficiaries::SummaryReportInput input;
    QString path;
    reports::ListPrintFormat format = reports::ListPrintFormat::Excel;
};

// An id of a department, register or medicine: the database keeps them as 32-bit integers, so
// a larger number would be cut down to another id, and a negative one is nobody's.
int identifier(const QString& option, const QString& text)
{
    // Examples: "42" gives 42. "abc" fails the digit pattern and is called not a number.
    // "99999999999999999999" overflows toLongLong but matches the pattern, so it is reported as
    // out of range. "3000000000" parses but is above the 32-bit maximum, and "-1" parses but is
    // negative.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Digits too many even for 64 bits are out of range too, not "not a number".
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!ok && !digits.match(text).hasMatch())
        throw CliError(QStringLiteral("Значение %1 \"%2\" должно быть целым числом.").arg(option, text));
    if (!ok || value < 0 || value > std::numeric_limits<qint32>::max())
        throw CliError(QStringLiteral("Значение %1 \"%2\" должно быть от 0 до %3.")
                           .arg(option, text)
                           .arg(std::numeric_limits<qint32>::max()));
    return static_cast<int>(value);
}

ReportRequest readRequest(CliArguments& arguments)
{
    ReportRequest request;
    const QString kindText = arguments.requireOption(QStringLiteral("--kind"));
    // Three checks: summaryKindFromNumber must accept the number and set the kind, the number must
    // not be negative, and the text must print back unchanged. "abc" becomes 0 under toInt and is
    // refused only by the last check; "03" is refused the same way.
    if (!beneficiaries::summaryKindFromNumber(kindText.toInt(), request.input.kind) || kindText.toInt() < 0
        || kindText != QString::number(kindText.toInt()))
        throw CliError(QStringLiteral("Вид отчёта --kind задаётся числом от 0 до 7: \"%1\".").arg(kindText));
    const QString dateText = arguments.requireOption(QStringLiteral("--date"));
    const QDate date = QDate::fromString(dateText, QStringLiteral("dd.MM.yyyy"));
    if (!date.isValid())
        throw CliError(QStringLiteral("Дата отчёта --date задаётся как ДД.ММ.ГГГГ: \"%1\".").arg(dateText));
    // The report time is midnight of the given day.
    request.input.reportTime = QDateTime(date, QTime(0, 0));
    const QString source = arguments.requireOption(QStringLiteral("--source"));
    // Only the texts 1, 2 and 7 pass, so toInt below cannot fail.
    if (source != QLatin1String("1") && source != QLatin1String("2") && source != QLatin1String("7"))
        throw CliError(QStringLiteral("Источник финансирования --source: 1, 2 или 7, а не \"%1\".").arg(source));
    request.input.ltype = source.toInt();
    // An id that is left out keeps the value SummaryReportInput already holds.
    if (const auto department = arguments.takeOption(QStringLiteral("--department")))
        request.input.departmentId = identifier(QStringLiteral("--department"), *department);
    if (const auto reg = arguments.takeOption(QStringLiteral("--register")))
        request.input.registerId = identifier(QStringLiteral("--register"), *reg);
    if (const auto medicine = arguments.takeOption(QStringLiteral("--medicine")))
        request.input.filterMedicineId = identifier(QStringLiteral("--medicine"), *medicine);
    request.path = arguments.requireOption(QStringLiteral("--to"));
    // The extension alone picks the format, ignoring case. .rtf gives Word, .xlsx keeps the Excel
    // default, and anything else, including no extension, is refused.
    const QString suffix = QFileInfo(request.path).suffix().toLower();
    if (suffix == QLatin1String("rtf"))
        request.format = reports::ListPrintFormat::Word;
    else if (suffix != QLatin1String("xlsx"))
        throw CliError(QStringLiteral("Файл --to должен иметь расширение .xlsx или .rtf: \"%1\".").arg(request.path));
    return request;
}

int writeReport(CliSession& session, ReportRequest request)
{
    core::DataModule& module = session.module();
    // This check throws an AppError, not a CliError, and requires register access only. The
    // read-only state and the institution are not checked here.
    if (!module.state().hasRegisterAccess())
        throw core::AppError(QStringLiteral("У пользователя нет доступа к регистру льготников."));
    // The institution always comes from the logged-in user and never from the command line.
    request.input.institutionId = module.state().institutionId;
    // Only the two per-disease kinds read the disease groups for the warnings. Every other kind
    // passes an empty list, so no groups are queried.
    const bool byDisease = request.input.kind == beneficiaries::SummaryKind::DiagnosisCounts
                           || request.input.kind == beneficiaries::SummaryKind::GroupCounts;
    for (const QString& warning : beneficiaries::summaryCodeWarnings(
             module.database(), request.input,
             byDisease ? beneficiaries::diseaseGroups(module.database()) : QVector<beneficiaries::DiseaseGroup>()))
        session.prompts().note(warning);
    db::Dataset rows = beneficiaries::openSummaryReport(module.database(), request.input);
    if (rows.isEmpty()) {
        session.prompts().note(beneficiaries::summaryEmptyMessage(request.input));
        return kExitFailed;
    }
    // The columns the window shows for the same inputs, in their order.
    const int registerPosition =
        std::max(0, beneficiaries::summarylists::registers(module.database()).indexOf(QString::number(request.input.registerId)));
    core::grid::DatasetModel model;
    model.setColumns(beneficiaries::summaryColumns(request.input.kind, registerPosition));
    model.setRules(beneficiaries::summaryRules(request.input.reportDate()));
    model.setDataset(std::move(rows));
    // Lists every model column in order; with four columns the list is 0, 1, 2, 3.
    QVector<int> columns(model.columnCount());
    std::iota(columns.begin(), columns.end(), 0);
    const QString title = beneficiaries::summaryTitle(beneficiaries::summaryKindCaption(request.input.kind),
                                                      request.input.reportDate(), module.state().institutionName,
                                                      request.input.ltype);
    // The written document is stamped with the current time.
    reports::writeSummaryDocument(request.path, title, reports::printedTable(model, columns), QDateTime::currentDateTime(),
                                  request.format);
    // The count is the number of model rows after the dataset was set.
    session.prompts().note(QStringLiteral("Записей: %1").arg(model.rowCount()));
    return kExitOk;
}

}  // namespace

QVector<CliCommand> reportCommands()
{
    CliCommand report;
    report.name = QStringLiteral("register-report");
    report.usage = QStringLiteral("register-report --kind N --date ДД.ММ.ГГГГ --source 1|2|7 [--department ID] "
                                  "[--register ID] [--medicine ID] --to ФАЙЛ.xlsx|ФАЙЛ.rtf");
    report.summary = QStringLiteral("записать отчёт по регистру (вид 0-7, 3 - сравнительная потребность) в файл Excel "
                                    "или Word, как его выгружает окно отчёта");
    report.prepare = [](CliArguments& arguments) -> CliAction {
        const ReportRequest request = readRequest(arguments);
        return [request](CliSession& session) { return writeReport(session, request); };
    };
    return {report};
}

}  // namespace cli
