/*
 * Defines the columns of the request list and the rules that turn raw row values into the texts
 * and colours the list shows. Thirteen fixed columns come first, then one visa column for each
 * given kind. The value and style rules both ask the shared VisaIndex for a visa cell's text by
 * period, version, source, institution and kind, so the shown text and its colour come from the
 * same answer. Row colours come from the request's sending, approval and rejection state.
 */
#include "requests/RequestListColumns.h"

#include "core/FinanceSources.h"
#include "core/grid/GridRow.h"
#include "core/grid/NumberFormat.h"
#include "requests/RequestRow.h"

namespace requests {
namespace {

using core::grid::CellStyle;
using core::grid::GridColumn;
using core::grid::GridRow;
namespace colors = core::grid::colors;

GridColumn column(const QString& field, const QString& title)
{
    GridColumn result;
    result.field = field;
    result.title = title;
    return result;
}

// A case-insensitive prefix test. Text shorter than word fails, because left returns the whole
// shorter text.
bool startsWithWord(const QString& text, const QString& word)
{
    return text.left(word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

// The state columns of a row, without reading the rest of it.
RequestRow stateOf(const GridRow& row)
{
    // Only COMMON, TS_SEND, DEPCHANGED and REJECTDATE are filled, so the row style may rely on no
    // other member.
    RequestRow request;
    request.common = row.text(QStringLiteral("COMMON"));
    request.tsSend = row.value(QStringLiteral("TS_SEND")).toDateTime();
    request.depChanged = row.value(QStringLiteral("DEPCHANGED")).toDateTime();
    request.rejectDate = row.value(QStringLiteral("REJECTDATE")).toDateTime();
    return request;
}

QString sourceName(const QVariant& ltype)
{
    // A missing or unknown source code gives an empty name.
    if (!ltype.isValid())
        return {};
    const core::FinanceSource* source = core::findFinanceSource(ltype.toString());
    return source ? source->name : QString();
}

}  // namespace

QVector<GridColumn> requestListColumns(const QVector<VisaKind>& kinds)
{
    QVector<GridColumn> columns{
        column(QStringLiteral("DATE_REQ"), QStringLiteral("Период")),
        column(QStringLiteral("DATE_VER"), QStringLiteral("Дата актуальности")),
        column(QStringLiteral("NAME"), QStringLiteral("Комментарий")),
        column(QStringLiteral("LTYPE"), QStringLiteral("Источник финансирования")),
        column(QStringLiteral("FILESID"), QStringLiteral("Файлы")),
        column(QStringLiteral("USERID"), QStringLiteral("Пользователь")),
        column(QStringLiteral("PODR"), QStringLiteral("Подразделение")),
        column(QStringLiteral("LPU_NAME"), QStringLiteral("ЛПУ")),
        column(QStringLiteral("COMMON"), QStringLiteral("Итоговая")),
        column(QStringLiteral("TS_SEND"), QStringLiteral("Отправлена в Департамент")),
        column(QStringLiteral("ACCEPTDATE"), QStringLiteral("Принята на рассмотрение Департаментом")),
        column(QStringLiteral("DEPCHANGED"), QStringLiteral("Утверждена Департаментом")),
        column(QStringLiteral("REJECTDATE"), QStringLiteral("Отклонена Департаментом")),
    };
    // The indexes follow the list above: 0 period, 2 comment, 3 source, 4 files, 8 summary flag.
    // Reordering the list means updating them.
    columns[0].width = 60;
    columns[2].narrowDefaultTo = 250;
    columns[3].alignment = Qt::AlignLeft | Qt::AlignVCenter;  // a source's name, though its code is a number
    columns[4].width = 50;
    columns[4].alignment = Qt::AlignCenter;
    columns[8].alignment = Qt::AlignCenter;
    // Each column without its own value gets 180, so only the comment column keeps 250.
    for (GridColumn& c : columns)
        c.narrowDefaultTo = c.narrowDefaultTo > 0 ? c.narrowDefaultTo : 180;
    // Visa columns follow the fixed ones in the order of kinds. `visaField` builds their field,
    // and `visaKindOfField` turns it back into the kind in the rules.
    for (const VisaKind& kind : kinds) {
        GridColumn visa = column(visaField(kind.id), kind.name);
        visa.width = 80;
        visa.titleButton = false;
        visa.toolTips = true;
        columns.append(visa);
    }
    return columns;
}

CellStyle requestRowStyle(const RequestRow& request)
{
    CellStyle style;
    // The checks run in order and a later one wins. A sent and approved request is green, and
    // rejection after sending overrides both with red.
    style.bold = request.isSummary();
    if (request.isSent())
        style.foreground = colors::teal;
    if (request.isApproved())
        style.foreground = colors::green;
    if (request.isRejectedAfterSending())
        style.foreground = colors::red;
    return style;
}

CellStyle visaCellStyle(CellStyle rowStyle, int kind, const QString& ltype, const QString& text)
{
    // A cell whose kind group (8 or 9) does not match the row's source group ("7") is silver and
    // skips text colouring. For example, kind 8 on source "7" and kind 3 on source "1" both go on.
    const bool bskKind = kind == 8 || kind == 9;
    const bool bskSource = ltype == QLatin1String("7");
    CellStyle style = rowStyle;
    if (bskKind != bskSource) {
        style.background = colors::silver;
        return style;
    }
    style.background = core::grid::GridColor::info();
    const struct {
        const char16_t* word;
        core::grid::GridColor color;
    } words[] = {{u"отклонена", colors::red}, {u"согласована", colors::green}, {u"рассматривается", colors::teal}};
    // The first matching prefix wins. Text that starts with none of the words keeps the row's
    // foreground on the info background.
    for (const auto& word : words) {
        if (startsWithWord(text, QString::fromUtf16(word.word))) {
            style.foreground = word.color;
            style.bold = true;
            break;
        }
    }
    return style;
}

QString rejectionText(const QDateTime& rejectDate, const QString& reason)
{
    if (!rejectDate.isValid())
        return {};
    // Line breaks become spaces to keep the text on one line. A reason "a\nb" shows as the
    // formatted timestamp, a space, then "a b".
    QString line = reason;
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    return core::grid::displayText(rejectDate, db::FieldType::Timestamp) + u' ' + line;
}

core::grid::GridRules requestListRules(std::shared_ptr<const VisaIndex> visas)
{
    core::grid::GridRules rules;
    // Non-visa columns get an empty QVariant. An empty visa text also becomes an empty QVariant
    // rather than an empty string.
    rules.value = [visas](const GridRow& row, const GridColumn& column) -> QVariant {
        const int kind = visaKindOfField(column.field);
        if (kind <= 0)
            return {};
        const QString text = visas->text(row.value(QStringLiteral("DATE_REQ")).toDate(),
                                         row.value(QStringLiteral("DATE_VER")).toDate(),
                                         row.text(QStringLiteral("LTYPE")), row.text(QStringLiteral("LPU")), kind);
        return text.isEmpty() ? QVariant() : QVariant(text);
    };
    rules.text = [](const GridRow& row, const GridColumn& column) -> std::optional<QString> {
        const QString& field = column.field;
        if (field == QLatin1String("DATE_REQ")) {
            // The period shows only its year, so 2024-01-01 shows "2024". An invalid date shows
            // empty.
            const QDate date = row.value(field).toDate();
            return date.isValid() ? QString::number(date.year()) : QString();
        }
        if (field == QLatin1String("LTYPE"))
            return sourceName(row.value(field));
        if (field == QLatin1String("REJECTDATE"))
            return rejectionText(row.value(field).toDateTime(), reqFilesText(row.value(QStringLiteral("REJECTTEXT"))));
        // nullopt is returned for every other column.
        return std::nullopt;
    };
    rules.style = [visas](const GridRow& row, const GridColumn& column) {
        CellStyle style = requestRowStyle(stateOf(row));
        if (column.field == QLatin1String("FILESID")) {
            style.hideText = true;
            // The FILESID number is hidden either way, and 1 adds the files icon.
            if (row.value(column.field).toInt() == 1)
                style.icon = kFilesIcon;
        }
        const int kind = visaKindOfField(column.field);
        if (kind > 0) {
            const QString text = visas->text(row.value(QStringLiteral("DATE_REQ")).toDate(),
                                             row.value(QStringLiteral("DATE_VER")).toDate(),
                                             row.text(QStringLiteral("LTYPE")), row.text(QStringLiteral("LPU")), kind);
            // Starts from the row style, so the row's foreground stays unless the visa text begins
            // with one of the words.
            style = visaCellStyle(style, kind, row.text(QStringLiteral("LTYPE")), text);
        }
        return style;
    };
    return rules;
}

}  // namespace requests
