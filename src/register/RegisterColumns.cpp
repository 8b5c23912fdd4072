/*
 * Describes the four lists of the register window: the columns of persons, categories, presences
 * and schemes, and the rules that give their cells text and style. Each column set starts with the
 * "С" state column. Each rules object tests for the state field first and returns at once, so that
 * cell is painted only by stateColor or schemeStateColor and never takes the row's other styling.
 * The rules read each row by the same field names the columns carry.
 */
#include "register/RegisterColumns.h"

#include "core/grid/GridRow.h"

#include <optional>

namespace beneficiaries {
namespace {

using core::grid::CellStyle;
using core::grid::GridColor;
using core::grid::GridColumn;
using core::grid::GridRow;
namespace colors = core::grid::colors;

// The field names shared by the state and source columns and by the rules that style them; a
// change here must keep both sides matching.
const QString kStatus = QStringLiteral("STATUS");
const QString kLtype = QStringLiteral("LTYPE");

// Builds a plain column; its width stays -1 unless one is given.
GridColumn column(const QString& field, const QString& title, int width = -1)
{
    GridColumn result;
    result.field = field;
    result.title = title;
    result.width = width;
    return result;
}

GridColumn stateColumn()
{
    GridColumn state = column(kStatus, QStringLiteral("С"), 22);
    state.alignment = Qt::AlignCenter;
    return state;
}

GridColumn sourceColumn()
{
    GridColumn source = column(kLtype, QStringLiteral("Льгота"), 45);
    source.alignment = Qt::AlignCenter;
    return source;
}

// Only the source column gets its own text, the source's short name; every other column answers
// nullopt.
std::optional<QString> sourceText(const GridRow& row, const GridColumn& column)
{
    if (column.field == kLtype)
        return sourceShortName(row.value(kLtype));
    return std::nullopt;
}

// The state colour alone, and grey for a row whose end date has come.
core::grid::GridRules endedRowsGrey(const QString& endField, const QDate& today)
{
    core::grid::GridRules rules;
    rules.text = sourceText;
    rules.style = [endField, today](const GridRow& row, const GridColumn& column) {
        CellStyle style;
        if (column.field == kStatus) {
            style.background = stateColor(row.value(kStatus));
            style.hideText = true;
            return style;
        }
        // A null or unreadable end date leaves the row in its normal colour, while a date equal to
        // today already greys it, so a record ending today shows as ended.
        const QDate end = row.value(endField).toDate();
        if (end.isValid() && end <= today)
            style.foreground = colors::mediumGray;
        return style;
    };
    return rules;
}

}  // namespace

GridColor stateColor(const QVariant& status)
{
    // An invalid value counts as 0, and every value other than 1 or 2 gives silver.
    switch (status.isValid() ? status.toInt() : 0) {
    case 1:
        return colors::red;
    case 2:
        return colors::moneyGreen;
    default:
        return colors::silver;
    }
}

GridColor schemeStateColor(const QVariant& status, const QVariant& filesStatus)
{
    const int data = status.isValid() ? status.toInt() : 0;
    const int files = filesStatus.isValid() ? filesStatus.toInt() : 0;
    // The waiting test comes first, so data 1 with files 0 is silver, not red; data 2 with files 1
    // is red; a value above 2 gives silver unless the other value is 1.
    if (data == 0 || files == 0)
        return colors::silver;
    if (data == 1 || files == 1)
        return colors::red;
    return data == 2 && files == 2 ? colors::moneyGreen : colors::silver;
}

QString sourceShortName(const QVariant& ltype)
{
    // A missing source shows nothing; a source without a short name shows its number, so 5 gives
    // "5".
    if (!ltype.isValid())
        return {};
    switch (ltype.toInt()) {
    case 1:
        return QStringLiteral("фед");
    case 2:
        return QStringLiteral("рег");
    case 7:
        return QStringLiteral("БСК");
    default:
        return ltype.toString();
    }
}

QString dailyDoseText(const QVariant& amount, const QString& medicineName)
{
    if (!amount.isValid())
        return {};
    const QString name = medicineName.toLower();
    const bool insulin = name.contains(QStringLiteral("инсулин")) || name.contains(QStringLiteral("инсуман"));
    QString number = amount.toString();
    // The decimal point becomes a comma, so 0.5 of an insulin reads "0,5 ед." and 2 of anything
    // else reads "2 табл.".
    number.replace(u'.', u',');
    return number + (insulin ? QStringLiteral(" ед.") : QStringLiteral(" табл."));
}

QVector<GridColumn> personsColumns()
{
    return {stateColumn(),
            column(QStringLiteral("SS"), QStringLiteral("СНИЛС"), 112),
            column(QStringLiteral("NPOL"), QStringLiteral("Полис"), 125),
            column(QStringLiteral("FAM"), QStringLiteral("Фамилия"), 110),
            column(QStringLiteral("IM"), QStringLiteral("Имя"), 95),
            column(QStringLiteral("OT"), QStringLiteral("Отчество"), 120),
            column(QStringLiteral("DR"), QStringLiteral("Дата рождения"), 85),
            column(QStringLiteral("ADRESS"), QStringLiteral("Адрес"), 200),
            column(QStringLiteral("TS"), QStringLiteral("Последние изменения"), 130),
            column(QStringLiteral("IDP"), QStringLiteral("ID пациента"), 80)};
}

QVector<GridColumn> categoriesColumns()
{
    GridColumn name = column(QStringLiteral("NAMECATL"), QStringLiteral("Категория"), 260);
    // The column shows the category's name but carries C_CATL as its sort field.
    name.sortField = QStringLiteral("C_CATL");
    return {stateColumn(), sourceColumn(), name, column(QStringLiteral("USERID"), QStringLiteral("Пользователь"), 90)};
}

QVector<GridColumn> presencesColumns()
{
    return {stateColumn(), sourceColumn(), column(QStringLiteral("NAMEREG"), QStringLiteral("Регистр"), 260),
            column(QStringLiteral("USERID"), QStringLiteral("Пользователь"), 90)};
}

QVector<GridColumn> schemesColumns()
{
    QVector<GridColumn> columns{stateColumn(),
                                sourceColumn(),
                                column(QStringLiteral("NAMEREG"), QStringLiteral("Регистр"), 200),
                                column(QStringLiteral("NAMELS"), QStringLiteral("Наименование ЛС"), 250),
                                column(QStringLiteral("DATEADDEDIT"), QStringLiteral("Дата начала схемы"), 85),
                                column(QStringLiteral("DATE_E"), QStringLiteral("Дата окончания схемы"), 85),
                                column(QStringLiteral("TOPICAL"), QStringLiteral("Актуальна"), 65),
                                column(QStringLiteral("KOLMONTH"), QStringLiteral("На месяц, уп."), 70),
                                column(QStringLiteral("KOLHALFYEAR"), QStringLiteral("На ост. год, уп."), 70),
                                column(QStringLiteral("KOLLSNEW"), QStringLiteral("На 12 мес., уп."), 70),
                                column(QStringLiteral("KOLLAST"), QStringLiteral("Выданный остаток, уп."), 70),
                                column(QStringLiteral("KOLDAY"), QStringLiteral("На сутки"), 70),
                                column(QStringLiteral("HASFILES"), QStringLiteral("Файлы"), 50),
                                column(QStringLiteral("REASONECLOSE_NAME"), QStringLiteral("Причина окончания"), 150),
                                column(QStringLiteral("USERID"), QStringLiteral("Пользователь"), 90)};
    // Footers sum only the three package counts for a month, the rest of the year and twelve
    // months; the issued remainder and the daily dose get no total.
    for (GridColumn& c : columns) {
        if (c.field == QLatin1String("KOLMONTH") || c.field == QLatin1String("KOLHALFYEAR")
            || c.field == QLatin1String("KOLLSNEW"))
            c.footer = core::grid::FooterSpec::sum();
        if (c.field == QLatin1String("TOPICAL"))
            c.alignment = Qt::AlignCenter;
        if (c.field == QLatin1String("HASFILES")) {
            c.ellipsis = true;
            c.alignment = Qt::AlignCenter;
        }
    }
    return columns;
}

core::grid::GridRules personsRules()
{
    core::grid::GridRules rules;
    rules.style = [](const GridRow& row, const GridColumn& column) {
        CellStyle style;
        if (column.field == kStatus) {
            style.background = stateColor(row.value(kStatus));
            style.hideText = true;
            return style;
        }
        // SVO 1 and 2 colour the text of the whole row; any other value, including a missing one
        // read as 0, keeps the default colour.
        switch (row.value(QStringLiteral("SVO")).toInt()) {
        case 1:
            style.foreground = GridColor::hotLight();
            break;
        case 2:
            style.foreground = colors::green;
            break;
        default:
            break;
        }
        return style;
    };
    return rules;
}

core::grid::GridRules categoriesRules(const QDate& today)
{
    return endedRowsGrey(QStringLiteral("DATE_EN"), today);
}

core::grid::GridRules presencesRules(const QDate& today)
{
    return endedRowsGrey(QStringLiteral("DATE_E"), today);
}

core::grid::GridRules schemesRules(const QDate& today)
{
    core::grid::GridRules rules;
    // The daily dose cell is rewritten with its unit, which is chosen from the medicine's name in
    // NAMELS.
    rules.text = [](const GridRow& row, const GridColumn& column) -> std::optional<QString> {
        if (column.field == kLtype)
            return sourceShortName(row.value(kLtype));
        if (column.field == QLatin1String("KOLDAY"))
            return dailyDoseText(row.value(QStringLiteral("KOLDAY")), row.text(QStringLiteral("NAMELS")));
        return std::nullopt;
    };
    rules.style = [today](const GridRow& row, const GridColumn& column) {
        CellStyle style;
        if (column.field == kStatus) {
            // STATUS_TEXT supplies the files' state, which schemeStateColor combines with the data
            // state in STATUS.
            style.background = schemeStateColor(row.value(kStatus), row.value(QStringLiteral("STATUS_TEXT")));
            style.hideText = true;
            return style;
        }
        // The files cell hides its text and shows the icon only when HASFILES is 1. It does not
        // return, so the grey and bold rules below still apply to it.
        if (column.field == QLatin1String("HASFILES")) {
            style.hideText = true;
            if (row.value(QStringLiteral("HASFILES")).toInt() == 1)
                style.icon = kSchemeFilesIcon;
        }
        // TOPICAL counts as actual only when it is "+" after trimming.
        const bool actual = row.text(QStringLiteral("TOPICAL")).trimmed() == QLatin1String("+");
        // A scheme that is not actual is grey unless it ends on the last day of today's year; a
        // missing end date compares unequal, so such a scheme is grey as well.
        if (!actual && row.value(QStringLiteral("DATE_E")).toDate() != QDate(today.year(), 12, 31))
            style.foreground = colors::gray;
        // TOV is tested only for non-blank text.
        style.bold = !row.text(QStringLiteral("TOV")).trimmed().isEmpty();
        return style;
    };
    return rules;
}

}  // namespace beneficiaries
