/*
 * Builds the columns of the lines view and the rules that fill and colour its cells. Several
 * columns (register, dispensing, earlier and first-version figures) have no field in the lines
 * statement. `requestLinesRules` supplies their values by looking up the line's REQID in a
 * LinesState that it shares with the view, which refills it on every load. Every cell is styled
 * through `lineStyle`, using the line's allowed-list state, change time and trade name. The
 * caption helpers let the view place quantity, price, sum and reason under the loaded version's
 * title.
 */
#include "requests/RequestLinesColumns.h"

#include "core/grid/GridRow.h"
#include "requests/RequestLines.h"

namespace requests {
namespace {

using core::grid::CellStyle;
using core::grid::FooterSpec;
using core::grid::GridColor;
using core::grid::GridColumn;
using core::grid::GridRow;

// Money and pack formats, passed unchanged to the columns' display formats and to some footers.
const QString kMoney = QStringLiteral(" ,#.##");
const QString kPacks = QStringLiteral("#.##");

// An empty format leaves the column's display format empty.
GridColumn column(const QString& field, const QString& title, const QString& format = {})
{
    GridColumn result;
    result.field = field;
    result.title = title;
    result.displayFormat = format;
    return result;
}

// Takes the column by value and returns the copy with a summing footer. An empty footerFormat is
// passed on as it is.
GridColumn summed(GridColumn column, const QString& footerFormat = {})
{
    column.footer = FooterSpec::sum(footerFormat);
    return column;
}

// The descriptive columns, drawn on the info background rather than the neutral one.
bool isInfoColumn(const QString& field)
{
    return field == QLatin1String("NAME") || field == QLatin1String("CENA") || field == QLatin1String("GROUP_NAME");
}

// The comparison column's lookup and field.
QVariant comparisonValue(const LinesState& state, qint64 reqId, const QString& field)
{
    // Each comparison field reads its own lookup. The dispensing and register columns read a
    // differently named field, for example ReleaseUp reads SUMSPENT. Any other field returns an
    // empty QVariant.
    if (field == QLatin1String("SUMKO") || field == QLatin1String("SUMCENA"))
        return state.earlier.value(reqId, field);
    if (field == QLatin1String("FIRSTKO") || field == QLatin1String("FIRSTCENA"))
        return state.first.value(reqId, field);
    if (field == QLatin1String("ReleasePeople"))
        return state.release.value(reqId, QStringLiteral("CNTPEOPLE"));
    if (field == QLatin1String("ReleaseUp"))
        return state.release.value(reqId, QStringLiteral("SUMSPENT"));
    if (field == QLatin1String("REG"))
        return state.registerDemand.value(reqId, QStringLiteral("SUMKOL"));
    if (field == QLatin1String("RegDiff"))
        return state.registerChanges.value(reqId, QStringLiteral("SUMKOL"));
    return {};
}

}  // namespace

const QVector<LineCaption>& versionedLineCaptions()
{
    // Built once on first use and shared by all callers. The fields are plain C strings equal to
    // the fields used in `requestLinesColumns`.
    static const QVector<LineCaption> captions{
        {"KO", QStringLiteral("Количество, уп.")},
        {"CENA", QStringLiteral("Цена, руб.")},
        {"SUMADD", QStringLiteral("Сумма, руб.")},
        {"REASON", QStringLiteral("Обоснование")},
    };
    return captions;
}

QString lineColumnTitle(const QString& versionTitle, const QString& caption)
{
    // Example: "V 2024" and "Цена, руб." give "V 2024|Цена, руб.". The bar splits group title and
    // caption, as in the SUMKO titles below.
    return versionTitle.isEmpty() ? caption : versionTitle + u'|' + caption;
}

QString releasePeopleTitle(int previousYear)
{
    // Example: 2023 gives "Обеспечено людей по льготе за 2023 год".
    return QStringLiteral("Обеспечено людей по льготе за %1 год").arg(previousYear);
}

QString releaseUpTitle(int previousYear)
{
    return QStringLiteral("Отпущено из заявки по льготе за %1 год").arg(previousYear);
}

QVector<GridColumn> requestLinesColumns(std::shared_ptr<const core::grid::LookupList> reasons)
{
    GridColumn name = column(QStringLiteral("NAME"), QStringLiteral("Лекарственное средство"));
    // The name column's footer is a label instead of a sum.
    name.footer = FooterSpec::label(QStringLiteral("Итого"));
    name.narrowDefaultTo = 350;
    GridColumn reason = column(QStringLiteral("REASON"), QStringLiteral("Обоснование"));
    // The cell shows the reason's name from the shared list. `updateLineSql` writes back only this
    // field.
    reason.lookup = std::move(reasons);
    reason.readOnly = false;  // the one value the user changes in this grid
    GridColumn files = column(QStringLiteral("FILES"), QStringLiteral("Файлы"));
    // FILES shows only an icon (see the style rule), so it is kept narrow.
    files.ellipsis = true;
    files.width = 50;
    // The register's figures open the summary register on the lines behind them.
    GridColumn registerChanges = summed(column(QStringLiteral("RegDiff"), QStringLiteral("Регистр изменений"), kPacks));
    registerChanges.ellipsis = true;
    GridColumn registerDemand = summed(column(QStringLiteral("REG"), QStringLiteral("Регистр"), kPacks));
    registerDemand.ellipsis = true;
    // List order is the default column order. Titles with a bar form the groups "Всего с начала
    // года" and "На начало года".
    QVector<GridColumn> columns{
        name,
        summed(column(QStringLiteral("KO"), QStringLiteral("Количество, уп."), kPacks)),
        reason,
        summed(column(QStringLiteral("CENA"), QStringLiteral("Цена, руб."), kMoney)),
        summed(column(QStringLiteral("SUMADD"), QStringLiteral("Сумма, руб."), kMoney)),
        files,
        registerChanges,
        registerDemand,
        column(QStringLiteral("ReleasePeople"), QStringLiteral("Обеспечено людей по льготе")),
        summed(column(QStringLiteral("ReleaseUp"), QStringLiteral("Отпущено из потребности"), QStringLiteral(",#0.00"))),
        column(QStringLiteral("GROUP_NAME"), QStringLiteral("Группа")),
        summed(column(QStringLiteral("SUMKO"), QStringLiteral("Всего с начала года|Количество, уп."), kPacks), kMoney),
        summed(column(QStringLiteral("SUMCENA"), QStringLiteral("Всего с начала года|Сумма, руб."), kMoney), kMoney),
        summed(column(QStringLiteral("FIRSTKO"), QStringLiteral("На начало года|Количество, уп."), kPacks), kMoney),
        summed(column(QStringLiteral("FIRSTCENA"), QStringLiteral("На начало года|Сумма, руб."), kMoney), kMoney),
    };
    // This turns off title buttons for SUMKO, SUMCENA, FIRSTKO, FIRSTCENA, ReleasePeople,
    // ReleaseUp, REG and RegDiff. SUMADD keeps its button because it is a column of the lines
    // statement.
    for (GridColumn& c : columns) {
        // The comparison figures come from other statements: there is nothing to sort them by.
        if (c.field.startsWith(QLatin1String("SUM")) && c.field != QLatin1String("SUMADD"))
            c.titleButton = false;
        if (c.field.startsWith(QLatin1String("FIRST")) || c.field.startsWith(QLatin1String("Release"))
            || c.field == QLatin1String("REG") || c.field == QLatin1String("RegDiff"))
            c.titleButton = false;
    }
    return columns;
}

CellStyle lineStyle(bool inAllowedList, const QDateTime& requestSent, const QDateTime& lineChanged, bool tradeName,
                    GridColor base)
{
    CellStyle style;
    style.background = base;
    // The checks form a priority order. A medicine outside the list is red and bold even if
    // changed after sending. The changed shade replaces the column's base background, and the
    // trade-name bold applies only when neither case holds.
    if (!inAllowedList) {
        style.foreground = core::grid::colors::red;
        style.bold = true;
    } else if (requestSent.isValid() && lineChanged.isValid() && requestSent < lineChanged) {
        style.background = GridColor::light3D();
    } else {
        style.bold = tradeName;
    }
    return style;
}

core::grid::GridRules requestLinesRules(std::shared_ptr<const LinesState> state)
{
    core::grid::GridRules rules;
    // The lambda holds shared ownership of state, so refilling it changes what the rules return
    // without rebuilding them. REQID is the line's medicine key in every lookup.
    rules.value = [state](const GridRow& row, const GridColumn& column) {
        return comparisonValue(*state, row.value(QStringLiteral("REQID")).toLongLong(), column.field);
    };
    rules.style = [state](const GridRow& row, const GridColumn& column) {
        // CHANGEDATE comes from the left-joined REQLIST and is null when the medicine is not in
        // the version's list. A non-blank TOV marks a trade name.
        CellStyle style = lineStyle(!row.isNull(QStringLiteral("CHANGEDATE")), state->requestSent,
                                    row.value(QStringLiteral("CHANGEDATELS")).toDateTime(),
                                    !row.text(QStringLiteral("TOV")).trimmed().isEmpty(),
                                    isInfoColumn(column.field) ? GridColor::info() : GridColor::none());
        // FILES is 1 when a REQFILES row matched. Its number is always hidden, and 1 adds the
        // files icon.
        if (column.field == QLatin1String("FILES")) {
            style.hideText = true;
            if (row.value(column.field).toInt() == 1)
                style.icon = kLineFilesIcon;
        }
        return style;
    };
    return rules;
}

}  // namespace requests
