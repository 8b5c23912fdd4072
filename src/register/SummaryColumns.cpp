/*
 * Describes the grid columns of each summary-register kind and the rules that draw their cells.
 * summaryColumns builds each kind's set from small builders shared between kinds: the patient
 * columns, the scheme amount columns and the files column. The field names match the columns each
 * kind's report statement selects. summaryRules returns two closures over the report date: one
 * rewrites the daily amount's text in scheme rows, the other styles every cell from the row's list
 * membership, state, deletion mark and start year.
 */
#include "register/SummaryColumns.h"

#include "core/grid/DatasetModel.h"
#include "core/grid/GridRow.h"
#include "register/RegisterColumns.h"

namespace beneficiaries {
namespace {

using core::grid::CellStyle;
using core::grid::FooterSpec;
using core::grid::GridColumn;
using core::grid::GridRow;
namespace colors = core::grid::colors;

constexpr int kDefaultWidth = 80;

// Every column starts at width 80 unless another width is given. Its alignment is cleared
// explicitly, so only columns that set one, such as the files column, are aligned.
GridColumn column(const QString& field, const QString& title, int width = kDefaultWidth)
{
    GridColumn result;
    result.field = field;
    result.title = title;
    result.width = width;
    result.alignment = std::nullopt;
    return result;
}

// One format serves both the cells and the footer sum, so the total shows the same number format
// as the rows. An empty format is passed on to both unchanged.
GridColumn summed(GridColumn result, const QString& format = {})
{
    result.displayFormat = format;
    result.footer = FooterSpec::sum(format);
    return result;
}

// The files column is narrow and centred with ellipsis on. summaryRules hides its 0/1 text and
// shows an icon for 1.
GridColumn filesColumn()
{
    GridColumn files = column(QStringLiteral("HASFILES"), QStringLiteral("Файлы"), 40);
    files.ellipsis = true;
    files.alignment = Qt::AlignCenter;
    return files;
}

// The daily amount is summed in the footer only when `sum` is set. Otherwise the footer carries
// just the title as its tooltip.
GridColumn dailyColumn(const QString& title, bool sum)
{
    GridColumn daily = column(QStringLiteral("KOLDAY"), title);
    if (sum)
        daily.footer = FooterSpec::sum();
    else
        daily.footer.toolTip = title;
    return daily;
}

QVector<GridColumn> patientColumns()
{
    return {column(QStringLiteral("PLTYPE"), QStringLiteral("Льгота пациента"), 45),
            column(QStringLiteral("SS"), QStringLiteral("СНИЛС")),
            column(QStringLiteral("FAM"), QStringLiteral("Фамилия")),
            column(QStringLiteral("IM"), QStringLiteral("Имя")),
            column(QStringLiteral("OT"), QStringLiteral("Отчество")),
            column(QStringLiteral("DR"), QStringLiteral("Дата рождения")),
            column(QStringLiteral("W"), QStringLiteral("Пол"), 40)};
}

// The four pack quantities are always summed. Only the daily amount's footer sum depends on the
// caller: the schemes kind turns it off, the medicine-line kinds turn it on.
QVector<GridColumn> schemeAmounts(bool dailySum)
{
    return {summed(column(QStringLiteral("KOLMONTH"), QStringLiteral("На месяц, уп."))),
            summed(column(QStringLiteral("KOLHALFYEAR"), QStringLiteral("До конца года начала схемы, уп."))),
            summed(column(QStringLiteral("KOLLSNEW"), QStringLiteral("На 12 мес., уп."))),
            summed(column(QStringLiteral("KOLLAST"), QStringLiteral("Выданный остаток, уп."))),
            dailyColumn(QStringLiteral("На сутки"), dailySum)};
}

// The schemes kind: patient columns, then the medicine (widened to 250), the register, the
// scheme's state and dates, the files column and the amounts.
QVector<GridColumn> schemes()
{
    QVector<GridColumn> columns = patientColumns();
    columns << column(QStringLiteral("NAME"), QStringLiteral("ЛС"), 250)
            << column(QStringLiteral("NAMEREG"), QStringLiteral("Регистр"))
            << column(QStringLiteral("TOPICAL"), QStringLiteral("Актуальна"))
            << column(QStringLiteral("DATEADDEDIT"), QStringLiteral("Дата начала схемы лечения"))
            << column(QStringLiteral("DATE_E"), QStringLiteral("Дата окончания схемы лечения"))
            << column(QStringLiteral("REASONCLOSE_NAME"), QStringLiteral("Причина окончания")) << filesColumn()
            << schemeAmounts(false);
    return columns;
}

QVector<GridColumn> medicineLines(bool changed)
{
    QVector<GridColumn> columns = patientColumns();
    // The changed-lines kind puts the deletion mark first and moves the closing reason ahead of
    // the dates. Both line kinds end with the medicine and register after the amounts.
    if (changed)
        columns << column(QStringLiteral("DEL"), QStringLiteral("Удалена"))
                << column(QStringLiteral("TOPICAL"), QStringLiteral("Актуальна"))
                << column(QStringLiteral("REASONCLOSE_NAME"), QStringLiteral("Причина окончания"))
                << column(QStringLiteral("DATEADDEDIT"), QStringLiteral("Дата начала схемы лечения"))
                << column(QStringLiteral("DATE_E"), QStringLiteral("Дата окончания схемы лечения"));
    else
        columns << column(QStringLiteral("TOPICAL"), QStringLiteral("Актуальна"))
                << column(QStringLiteral("DATEADDEDIT"), QStringLiteral("Дата начала схемы лечения"))
                << column(QStringLiteral("DATE_E"), QStringLiteral("Дата окончания схемы лечения"))
                << column(QStringLiteral("REASONCLOSE_NAME"), QStringLiteral("Причина окончания"));
    columns << filesColumn() << schemeAmounts(true) << column(QStringLiteral("NAME"), QStringLiteral("ЛС"))
            << column(QStringLiteral("NAMEREG"), QStringLiteral("Регистр"));
    return columns;
}

QVector<GridColumn> categories()
{
    // The categories kind: the patient columns, the category and diagnosis at width 250, and the
    // inclusion and exclusion dates.
    QVector<GridColumn> columns = patientColumns();
    columns << column(QStringLiteral("NAMEKATL"), QStringLiteral("Категория"), 250)
            << column(QStringLiteral("FULLDS"), QStringLiteral("Диагноз"), 250)
            << column(QStringLiteral("DATE_BN"), QStringLiteral("Дата включения"))
            << column(QStringLiteral("DATE_EN"), QStringLiteral("Дата исключения"));
    return columns;
}

// Clinical columns depend on the register's position in the list. Position 0 ("<Все>") shows them
// all, with combined captions naming each register's meaning. Positions 2, 3 and 4 show only the
// subset whose captions carry their mark. Position 1 and any position past 4 show none.
QVector<GridColumn> clinicalColumns(int registerPosition)
{
    const GridColumn doctor = column(QStringLiteral("DOCTOR"), QStringLiteral("Доктор"), 200);
    const GridColumn consulted = column(QStringLiteral("DATADOCTOR"), QStringLiteral("Дата послед. конс-ции"));
    const GridColumn enmg = column(QStringLiteral("ENMG"), QStringLiteral("ЭНМГ (энд.)"));
    const GridColumn enmgDate = column(QStringLiteral("DATAENMG"), QStringLiteral("Дата посл-й ЭНМГ (энд.)"));
    const GridColumn bmi = column(QStringLiteral("IMT"), QStringLiteral("Индекс массы тела (энд.)"));
    const GridColumn residence = column(QStringLiteral("PLACEOFRESIDENCE"), QStringLiteral("Проходит лечение по месту жит-ва (онк.)"));
    const GridColumn certificate = column(QStringLiteral("SPRAV_VK"), QStringLiteral("Номер справки ВК (онк.)"));
    const GridColumn certificateDate = column(QStringLiteral("DATE_EDIT"), QStringLiteral("Справка ВК от (онк.)"));
    switch (registerPosition) {
    case 0:
        return {doctor, consulted, enmg, enmgDate,
                column(QStringLiteral("HBALC"), QStringLiteral("ОВФ1 (пульм.)/ гемоглобин (энд.)")),
                column(QStringLiteral("GLUKOZAKROV"), QStringLiteral("Индекс Тифно (пульм.) / глюкоза (энд.)")), bmi,
                column(QStringLiteral("HOSPITAL"), QStringLiteral("Периоды госпит-ции (пульм./ энд.)")), residence,
                certificate, certificateDate};
    // Only the three columns marked "(онк.)".
    case 2:
        return {residence, certificate, certificateDate};
    case 3:
        // The same fields as position 0, minus the "(онк.)" ones. The shared HBALC, GLUKOZAKROV
        // and HOSPITAL fields take their "(энд.)" captions.
        return {doctor, consulted, enmg, enmgDate, column(QStringLiteral("HBALC"), QStringLiteral("гемоглобин (энд.)")),
                column(QStringLiteral("GLUKOZAKROV"), QStringLiteral("глюкоза (энд.)")), bmi,
                column(QStringLiteral("HOSPITAL"), QStringLiteral("Периоды госпит-ции (энд.)"))};
    case 4:
        // HBALC, GLUKOZAKROV and HOSPITAL here take their "(пульм.)" captions, without the ENMG
        // and body-mass columns.
        return {doctor, consulted, column(QStringLiteral("HBALC"), QStringLiteral("ОВФ1 (пульм.)")),
                column(QStringLiteral("GLUKOZAKROV"), QStringLiteral("Индекс Тифно (пульм.)")),
                column(QStringLiteral("HOSPITAL"), QStringLiteral("Периоды госпит-ции (пульм.)"))};
    default:
        return {};
    }
}

QVector<GridColumn> presences(int registerPosition)
{
    QVector<GridColumn> columns = patientColumns();
    // Register records add the register, diagnosis and dates before the clinical columns of the
    // chosen register position.
    columns << column(QStringLiteral("NAMEREG"), QStringLiteral("Регистр"), 120)
            << column(QStringLiteral("FULLDS"), QStringLiteral("Диагноз"), 250)
            << column(QStringLiteral("DSYEAR"), QStringLiteral("Дата устан-я диагноза"))
            << column(QStringLiteral("DATE_B"), QStringLiteral("Дата включения"))
            << column(QStringLiteral("DATE_E"), QStringLiteral("Дата исключения")) << clinicalColumns(registerPosition);
    return columns;
}

QVector<GridColumn> comparativeDemand()
{
    // Money sums and pack quantities use different display formats. The register and demand
    // quantities (SUMREG, SUMREQ) take the money format, like the rouble sums.
    const QString money = QStringLiteral(",#.##");
    const QString packages = QStringLiteral("#.##");
    GridColumn price = column(QStringLiteral("CENA"), QStringLiteral("Цена, руб."));
    price.displayFormat = money;
    GridColumn daily = column(QStringLiteral("KOLDAY"), QStringLiteral("Кол-во на сутки"));
    daily.displayFormat = packages;
    // The daily amount in this kind is formatted but not summed. Its footer carries only the title
    // as a tooltip.
    daily.footer.toolTip = daily.title;
    return {column(QStringLiteral("NAME"), QStringLiteral("ЛС"), 250),
            summed(column(QStringLiteral("SUMREG"), QStringLiteral("Кол-во по регистру")), money),
            price,
            summed(column(QStringLiteral("CENAREG"), QStringLiteral("Сумма по регистру, руб.")), money),
            summed(column(QStringLiteral("SUMREQ"), QStringLiteral("Кол-во по потребности")), money),
            summed(column(QStringLiteral("CENAREQ"), QStringLiteral("Сумма по потребности, руб.")), money),
            daily,
            summed(column(QStringLiteral("KOLMONTH"), QStringLiteral("Кол-во на месяц, уп.")), packages),
            summed(column(QStringLiteral("KOLHALFYEAR"), QStringLiteral("В первый год, уп.")), packages),
            summed(column(QStringLiteral("KOLLSNEW"), QStringLiteral("Кол-во на 12 месяцев, уп.")), packages),
            summed(column(QStringLiteral("KOLLAST"), QStringLiteral("В последний год, уп.")), packages)};
}

// A row counts as a scheme line when its model has an IDL field. The schemes and line kinds select
// WREG_LS.IDL; the comparative demand has KOLDAY but no IDL, so its daily amount keeps the plain
// formatted number.
bool isScheme(const GridRow& row)
{
    return row.model().fieldIndex(QStringLiteral("IDL")) >= 0;
}

}  // namespace

QVector<GridColumn> summaryColumns(SummaryKind kind, int registerPosition)
{
    switch (kind) {
    case SummaryKind::Schemes:
        return schemes();
    case SummaryKind::MedicineLines:
        return medicineLines(false);
    case SummaryKind::ChangedLines:
        return medicineLines(true);
    case SummaryKind::Categories:
        return categories();
    case SummaryKind::Presences:
        return presences(registerPosition);
    case SummaryKind::ComparativeDemand:
        return comparativeDemand();
    case SummaryKind::CategoryCounts:
        return {column(QStringLiteral("NAMEKATL"), QStringLiteral("Категория"), 300),
                summed(column(QStringLiteral("IDPCCOUNT"), QStringLiteral("Количество льготников")))};
    case SummaryKind::DiagnosisCounts:
        return {column(QStringLiteral("MKBGROUP"), QStringLiteral("Группа заболеваний"), 250),
                column(QStringLiteral("FULLDS"), QStringLiteral("Диагноз"), 250), column(QStringLiteral("MKB"), QStringLiteral("Код")),
                column(QStringLiteral("IDPREGCOUNT"), QStringLiteral("Количество льготников"))};
    case SummaryKind::GroupCounts:
        return {column(QStringLiteral("MKBGROUP"), QStringLiteral("Группа"), 250),
                column(QStringLiteral("IDPREGCOUNT"), QStringLiteral("Количество льготников"))};
    case SummaryKind::InternationalNames:
        return {column(QStringLiteral("NAME_MNN"), QStringLiteral("МНН"), 100),
                column(QStringLiteral("COUNTPEOPLE"), QStringLiteral("Количество льготников")),
                summed(column(QStringLiteral("SUMCENA"), QStringLiteral("Стоимость, руб.")), QStringLiteral("#.##"))};
    }
    // Reached only for a value outside the listed kinds; such a kind gets no columns.
    return {};
}

core::grid::GridRules summaryRules(const QDate& reportDate)
{
    core::grid::GridRules rules;
    // Only the KOLDAY cell of a scheme row is rewritten, from the raw amount and the medicine
    // name. Every other cell keeps its own text.
    rules.text = [](const GridRow& row, const GridColumn& column) -> std::optional<QString> {
        if (column.field == QLatin1String("KOLDAY") && isScheme(row))
            return dailyDoseText(row.value(QStringLiteral("KOLDAY")), row.text(QStringLiteral("NAME")));
        return std::nullopt;
    };
    rules.style = [reportDate](const GridRow& row, const GridColumn& column) {
        CellStyle style;
        // Every cell starts on the info background; the styles below only add to it.
        style.background = core::grid::GridColor::info();
        if (column.field == QLatin1String("HASFILES")) {
            style.hideText = true;
            // The files cell never shows its 0/1 text. Only a 1 adds the files icon.
            if (row.value(QStringLiteral("HASFILES")).toInt() == 1)
                style.icon = kSchemeFilesIcon;
        }
        const QVariant listed = row.value(QStringLiteral("INREQLIST"));
        // Only the comparative demand selects INREQLIST, as '0' or '1'. A medicine marked '0' is
        // drawn bold red and returns at once, so it is never greyed as well.
        if (listed.isValid() && listed.toString() != QLatin1String("1")) {
            style.bold = true;
            style.foreground = colors::red;
            return style;
        }
        const QString topical = row.text(QStringLiteral("TOPICAL")).trimmed();
        // A closed scheme is not greyed when it ends on 31 December of the report year. For
        // example, with a report year Y, a scheme with TOPICAL "-" ending on 31 December Y keeps
        // its colour, while one ending on 30 November Y turns grey.
        const bool closed = (topical == QLatin1String("-") || topical == QLatin1String("нет"))
                            && row.value(QStringLiteral("DATE_E")).toDate() != QDate(reportDate.year(), 12, 31);
        const QString deleted = row.text(QStringLiteral("DEL")).trimmed();
        const QDate start = row.value(QStringLiteral("DATEADDEDIT")).toDate();
        // Grey also marks deleted rows ("+" or "да") and rows starting in a later year than the
        // report. An invalid start date never greys a row.
        if (closed || deleted == QLatin1String("+") || deleted == QLatin1String("да")
            || (start.isValid() && start.year() > reportDate.year()))
            style.foreground = colors::mediumGray;
        return style;
    };
    return rules;
}

}  // namespace beneficiaries
