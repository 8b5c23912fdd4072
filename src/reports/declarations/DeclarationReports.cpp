/*
 * Builds the declaration reports as RTF documents from the ALC batch table and its references. run
 * checks the chosen report and period, then turns the inputs into a DeclarationCondition: an SQL
 * fragment, its bindings and an escaped description. It then dispatches to one report method. Each
 * report queries its rows under that condition and hands them, with captions, field names and
 * placeholder pairs, to write. write adds the signers, picks the document path and fills the
 * template through RtfTemplateWriter. Progress goes out through reportProgress, which drops
 * repeated percentages. The declaration may first ask whether to sum duplicate batches and can be
 * cancelled, in which case it returns an empty path.
 */
#include "reports/declarations/DeclarationReports.h"

#include "core/AppError.h"
#include "core/BusyCursor.h"
#include "core/Clock.h"
#include "core/ExportFiles.h"
#include "core/Journal.h"
#include "core/Prompts.h"
#include "core/SettingsList.h"
#include "db/Database.h"
#include "reports/RtfEscape.h"
#include "reports/RtfGridExport.h"
#include "reports/RtfTemplateBuilder.h"
#include "reports/RtfTemplateWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <optional>

namespace reports {
namespace {

// The values are indices into declarationReportNames, so inputs.report is compared with them
// directly; the other indices produce no document.
enum Report { Declaration = 0, WithoutDeclarations = 3, Check = 5, SupplierErrors = 6, DeclarantsAndTypes = 7 };

// The batches with their declarant and supplier; a batch of a supplier missing from the
// reference stays (the supplier's columns are then empty).
const QString kBatches = QStringLiteral(
    "from ALC join S_SENDER on S_SENDER.INN=ALC.SENDERINN "
    "left join S_PROVIDER on S_PROVIDER.PVINN=ALC.PVINN left join S_TYPE on S_TYPE.TYPEID=ALC.TYPEID ");

// Escaped for the document: the pairs' values go into the RTF as they are.
QString rtf(const QString& plain)
{
    // The escaped bytes are read back as Latin-1, one character per byte, so they can be joined
    // with other RTF text in a QString.
    return QString::fromLatin1(rtfTemplateText(plain));
}

QString nameOf(db::Database& database, const QString& sql, const QString& key)
{
    // Runs a one-value lookup with `key` bound to KEY and returns it trimmed; it serves the names
    // printed in the conditions and in the journal.
    return db::Statement(database, sql).bind(QStringLiteral("KEY"), key).scalar().toString().trimmed();
}

QString text(const db::Dataset& rows, const QString& column)
{
    // Only the first row is read, and an empty dataset, such as a declarant not found, gives an
    // empty string.
    return rows.isEmpty() ? QString() : rows.value(0, column).toString().trimmed();
}

}  // namespace

QStringList declarationReportNames()
{
    // Order matters. A name's index is the report number that run, producesDocument and the Report
    // values use, and write also names the document after it.
    return {QStringLiteral("1. Декларация о розничной продаже АП"),
            QStringLiteral("2. Отчет по видам продукции"),
            QStringLiteral("3. Отчет по декларантам"),
            QStringLiteral("4. Декларанты, не сдававшие декларации"),
            QStringLiteral("5. Отчет по районам декларанта"),
            QStringLiteral("6. Проверочный отчет"),
            QStringLiteral("7. Ошибки поставщиков при загрузке"),
            QStringLiteral("8. Отчет по декларантам и видам продукции"),
            QStringLiteral("9. Отчет по поставщикам")};
}

QStringList supplierPlaceNames()
{
    // Index 0 adds no condition; 1 and 2 select the two ALC.PVINN prefix tests in
    // declarationCondition.
    return {QStringLiteral("<Все>"), QStringLiteral("Местные поставщики"), QStringLiteral("Иногородние поставщики")};
}

QStringList licenceNames()
{
    // Indices 1 and 2 compare the supplier's licence end with today in declarationCondition, and
    // the chosen name is added to the condition text.
    return {QStringLiteral("<Все>"), QStringLiteral("Поставщики, у которых закончился срок действия лицензии"),
            QStringLiteral("Поставщики, у которых не закончился срок действия лицензии")};
}

bool producesDocument(int report)
{
    // Only these five reports produce a document; run refuses every other index by name.
    return report == Declaration || report == WithoutDeclarations || report == Check || report == SupplierErrors
        || report == DeclarantsAndTypes;
}

DeclarationCondition declarationCondition(db::Database& database, const DeclarationReportInputs& inputs)
{
    const DeclarationPeriod& period = inputs.period;
    DeclarationCondition condition;
    // A single month is matched by equality. A longer period compares yyyymm numbers: March 2026
    // to February 2027 gives FROM_PERIOD 202603 and TO_PERIOD 202702, which order correctly across
    // the year boundary.
    if (period.isSingleMonth()) {
        condition.sql = QStringLiteral("ALC.YEA=:YEA and ALC.MON=:MON");
        condition.bindings = {{QStringLiteral("YEA"), period.year1}, {QStringLiteral("MON"), period.month1}};
    } else {
        condition.sql = QStringLiteral("ALC.YEA*100+ALC.MON>=:FROM_PERIOD and ALC.YEA*100+ALC.MON<=:TO_PERIOD");
        condition.bindings = {{QStringLiteral("FROM_PERIOD"), period.year1 * 100 + period.month1},
                              {QStringLiteral("TO_PERIOD"), period.year2 * 100 + period.month2}};
    }
    // The text starts with the period and gets one RTF paragraph per further filter. Each plain
    // part goes through rtf(), while the "\par" separators stay raw RTF, since the writer copies
    // pair values unescaped.
    condition.text = rtf(period.text());
    // The quotes are escaped together with the name.
    const auto quoted = [](const QString& name) { return rtf(u'"' + name + u'"'); };
    if (!inputs.declarantInn.isEmpty()) {
        condition.sql += QStringLiteral(" and ALC.SENDERINN=:SENDERINN");
        condition.bindings.append({QStringLiteral("SENDERINN"), inputs.declarantInn});
        condition.text += QStringLiteral("\\par ") + rtf(QStringLiteral("по декларанту: "))
            + quoted(nameOf(database, QStringLiteral("select NAME from S_SENDER where INN=:KEY"), inputs.declarantInn));
    }
    // kNoRegion selects declarants without a region and is tested first. Any other non-empty id
    // filters by that region, and an empty one adds nothing.
    if (inputs.regionId == kNoRegion) {
        condition.sql += QStringLiteral(" and S_SENDER.REGIONID IS NULL");
        condition.text += QStringLiteral("\\par ") + rtf(QStringLiteral("по другим районам"));
    } else if (!inputs.regionId.isEmpty()) {
        condition.sql += QStringLiteral(" and S_SENDER.REGIONID=:REGIONID");
        condition.bindings.append({QStringLiteral("REGIONID"), inputs.regionId});
        condition.text += QStringLiteral("\\par ") + rtf(QStringLiteral("по району: "))
            + quoted(nameOf(database, QStringLiteral("select NAME from S_REGION where REGIONID=:KEY"), inputs.regionId));
    }
    if (!inputs.supplierInn.isEmpty()) {
        condition.sql += QStringLiteral(" and ALC.PVINN=:PVINN");
        condition.bindings.append({QStringLiteral("PVINN"), inputs.supplierInn});
        condition.text += QStringLiteral("\\par ") + rtf(QStringLiteral("по поставщику: "))
            + quoted(nameOf(database, QStringLiteral("select NAME from S_PROVIDER where PVINN=:KEY"), inputs.supplierInn));
    }
    // Tests the supplier INN prefix without a binding. Any other value adds nothing and, unlike
    // the other filters, this one never changes the condition text.
    if (inputs.supplierPlace == 1)
        condition.sql += QStringLiteral(" and ALC.PVINN starting with '67'");
    else if (inputs.supplierPlace == 2)
        condition.sql += QStringLiteral(" and (not ALC.PVINN starting with '67')");
    // TODAY is bound only here. Value 1 keeps suppliers whose licence ended before today, and 2
    // keeps those whose licence runs to today or later. This needs S_PROVIDER, and the region
    // filter needs S_SENDER, in every query the condition is placed into.
    if (inputs.licence == 1 || inputs.licence == 2) {
        condition.sql += inputs.licence == 1 ? QStringLiteral(" and S_PROVIDER.PVDATE_E<:TODAY")
                                             : QStringLiteral(" and S_PROVIDER.PVDATE_E>=:TODAY");
        condition.bindings.append({QStringLiteral("TODAY"), core::today()});
        condition.text += QStringLiteral("\\par ") + rtf(licenceNames().value(inputs.licence));
    }
    return condition;
}

// Database, prompts and settings are kept as references and must outlive the object; the strings
// are moved in.
DeclarationReports::DeclarationReports(db::Database& database, core::Prompts& prompts, core::SettingsList& settings,
                                       QString userName, QString templatesFolder, QString exportRoot)
    : m_database(database),
      m_prompts(prompts),
      m_settings(settings),
      m_userName(std::move(userName)),
      m_templatesFolder(std::move(templatesFolder)),
      m_exportRoot(std::move(exportRoot))
{
}

QString DeclarationReports::run(const DeclarationReportInputs& inputs)
{
    const QStringList names = declarationReportNames();
    // The checks come in this order: report index, then period order, then whether the report has
    // a document. Each throws AppError before the condition is built.
    if (inputs.report < 0 || inputs.report >= names.size())
        throw core::AppError(QStringLiteral("Выберите отчет!"));
    inputs.period.check();
    if (!producesDocument(inputs.report))
        throw core::AppError(QStringLiteral("Отчет \"%1\" в этой версии программы документа не формирует.")
                                 .arg(names.at(inputs.report)));
    // -1 matches no percentage, so the 0 below is always sent, whatever the previous run ended on.
    m_percent = -1;
    reportProgress(0);
    // The condition is built once, including its name lookups, and shared by whichever report
    // runs.
    const DeclarationCondition condition = declarationCondition(m_database, inputs);
    switch (inputs.report) {
    case Declaration:
        return declaration(inputs, condition);
    case WithoutDeclarations:
        // The condition sits inside the not-exists subquery, so a declarant is listed when no
        // undeleted batch matches. Its S_SENDER.REGIONID refers to the outer declarant, and the
        // extra INN test reuses the SENDERINN binding the condition already made.
        return listReport(names.at(inputs.report), QStringLiteral("Декларанты, не сдавшие.rtf"), QStringLiteral(
            "select S_SENDER.INN, S_SENDER.NAME, S_SENDER.ADRESS, S_REGION.NAME as REGION_NAME from S_SENDER "
            "left join S_REGION on S_REGION.REGIONID=S_SENDER.REGIONID where S_SENDER.DEL<>'+' %1 "
            "and not exists (select 1 from ALC left join S_PROVIDER on S_PROVIDER.PVINN=ALC.PVINN "
            "where ALC.SENDERINN=S_SENDER.INN and ALC.DEL='-' and %2) order by S_SENDER.NAME")
                .arg(inputs.declarantInn.isEmpty() ? QString() : QStringLiteral("and S_SENDER.INN=:SENDERINN"), condition.sql),
            condition, {QStringLiteral("ИНН"), QStringLiteral("Декларант"), QStringLiteral("Адрес"), QStringLiteral("Район")},
            {QStringLiteral("INN"), QStringLiteral("NAME"), QStringLiteral("ADRESS"), QStringLiteral("REGION_NAME")});
    case Check:
        // Lists the batches whose balance does not close, counting nulls as 0; DIFFERENCE is the
        // remainder. For example, 10 at the start, 5 bought, none returned, 3 sold and 11 at the
        // end give 10+5-0-3-11 = 1.
        return listReport(names.at(inputs.report), QStringLiteral("Проверка.rtf"), QStringLiteral(
            "select S_SENDER.NAME as SENDER_NAME, S_TYPE.NAME as TYPE_NAME, ALC.PVINN, ALC.TTN, ALC.EGAIS, ALC.OSTBEG, "
            "ALC.PURCHASE, ALC.VOZVRAT, ALC.SALE, ALC.OSTEND, coalesce(ALC.OSTBEG,0)+coalesce(ALC.PURCHASE,0)"
            "-coalesce(ALC.VOZVRAT,0)-coalesce(ALC.SALE,0)-coalesce(ALC.OSTEND,0) as DIFFERENCE ") + kBatches
            + QStringLiteral("where %1 and ALC.DEL='-' and coalesce(ALC.OSTBEG,0)+coalesce(ALC.PURCHASE,0)"
                             "-coalesce(ALC.VOZVRAT,0)-coalesce(ALC.SALE,0)<>coalesce(ALC.OSTEND,0) "
                             "order by S_SENDER.NAME, ALC.TYPEID, ALC.TTN").arg(condition.sql),
            condition,
            {QStringLiteral("Декларант"), QStringLiteral("Вид продукции"), QStringLiteral("ИНН поставщика"), QStringLiteral("ТТН"),
             QStringLiteral("Код ЕГАИС"), QStringLiteral("Остаток на начало"), QStringLiteral("Закупка"), QStringLiteral("Возврат"),
             QStringLiteral("Продажа"), QStringLiteral("Остаток на конец"), QStringLiteral("Расхождение")},
            {QStringLiteral("SENDER_NAME"), QStringLiteral("TYPE_NAME"), QStringLiteral("PVINN"), QStringLiteral("TTN"),
             QStringLiteral("EGAIS"), QStringLiteral("OSTBEG"), QStringLiteral("PURCHASE"), QStringLiteral("VOZVRAT"),
             QStringLiteral("SALE"), QStringLiteral("OSTEND"), QStringLiteral("DIFFERENCE")});
    // kBatches left-joins S_PROVIDER, so a missing supplier shows as a null S_PROVIDER.PVINN. A
    // waybill dated before the licence start or after its end counts as not covered.
    case SupplierErrors:
        // What loading a declaration cannot settle about its supplier: a supplier missing from
        // the reference, or one whose licence did not cover the date of the waybill.
        return listReport(names.at(inputs.report), QStringLiteral("Ошибки поставщиков при загрузке.rtf"), QStringLiteral(
            "select S_SENDER.NAME as SENDER_NAME, ALC.PVINN, S_PROVIDER.NAME as PVNAME, ALC.TTN, ALC.TTNDATE, "
            "case when S_PROVIDER.PVINN is null then 'Поставщик не найден в справочнике' "
            "else 'Лицензия поставщика не действовала на дату ТТН' end as REASON ") + kBatches
            + QStringLiteral("where %1 and ALC.DEL='-' and (S_PROVIDER.PVINN is null or S_PROVIDER.PVDATE_B>ALC.TTNDATE "
                             "or S_PROVIDER.PVDATE_E<ALC.TTNDATE) order by S_SENDER.NAME, ALC.PVINN, ALC.TTNDATE")
                  .arg(condition.sql),
            condition,
            {QStringLiteral("Декларант"), QStringLiteral("ИНН поставщика"), QStringLiteral("Поставщик"), QStringLiteral("ТТН"),
             QStringLiteral("Дата ТТН"), QStringLiteral("Ошибка")},
            {QStringLiteral("SENDER_NAME"), QStringLiteral("PVINN"), QStringLiteral("PVNAME"), QStringLiteral("TTN"),
             QStringLiteral("TTNDATE"), QStringLiteral("REASON")});
    // Only DeclarantsAndTypes arrives here, since producesDocument has already refused every other
    // index.
    default:
        return declarantsAndTypes(condition);
    }
}

std::optional<bool> DeclarationReports::askToSumDuplicates(const DeclarationReportInputs& inputs, const DeclarationCondition& condition)
{
    // Each group of two or more undeleted batches with the same EGAIS code, price and supplier
    // gives one row. So an empty result means there are no duplicates.
    db::Statement duplicates(m_database, QStringLiteral("select count(*) ") + kBatches + QStringLiteral("where ")
                                             + condition.sql + QStringLiteral(" and ALC.DEL='-' group by ALC.EGAIS, ALC.PRICE, ALC.PVINN having count(*)>1"));
    condition.bindTo(duplicates);
    // Without duplicates there is nothing to ask, and the report goes on unsummed.
    if (duplicates.open().isEmpty())
        return false;
    // Yes is the default button. "No" returns nullopt, which declaration treats as cancelling the
    // report.
    if (!m_prompts.askYesNo(QStringLiteral("Найдены дублирующиеся партии АП. Просуммировать остатки?\r\n(\"Нет\" - отменить отчет)"), core::PromptButton::Yes))
        return std::nullopt;
    const QString declarant =
        nameOf(m_database, QStringLiteral("select NAME from S_SENDER where INN=:KEY"), inputs.declarantInn);
    // The journal names the first month only; this is the whole period, since declaration asks
    // only for a single month.
    core::writeJournal(m_database, m_userName,
                       {QStringLiteral("D"), QStringLiteral("ALC"), QString(),
                        QStringLiteral("Суммирование партий за %1 %2 года для \"%3\"")
                            .arg(monthNominative(inputs.period.month1))
                            .arg(inputs.period.year1)
                            .arg(declarant),
                        std::nullopt});
    // Commits the journal entry before the report is written, so the entry stays even if the
    // writing fails afterwards.
    m_database.transaction().commitRetaining();
    return true;
}

QString DeclarationReports::declaration(const DeclarationReportInputs& inputs, const DeclarationCondition& condition)
{
    // Duplicates are looked for only when one declarant, no region and a single month are chosen.
    const bool oneDeclarantMonth = !inputs.declarantInn.isEmpty() && inputs.regionId.isEmpty() && inputs.period.isSingleMonth();
    bool summed = false;
    if (oneDeclarantMonth) {
        const std::optional<bool> answer = askToSumDuplicates(inputs, condition);
        // nullopt means the user answered No, and the empty path tells the caller that no document
        // was made.
        if (!answer)
            return {};  // the user cancelled the report
        summed = *answer;
    }
    // Summed rows merge each EGAIS, price and supplier group: the quantities are added, and min()
    // picks one type, waybill and supplier name for the group.
    const QString columns = summed
        ? QStringLiteral("select min(S_TYPE.NAME) as TYPE_NAME, min(ALC.TYPEID) as TYPEID, ALC.EGAIS, ALC.PVINN, "
                         "min(S_PROVIDER.NAME) as PVNAME, min(ALC.TTN) as TTN, min(ALC.TTNDATE) as TTNDATE, ALC.PRICE, "
                         "sum(ALC.OSTBEG) as OSTBEG, sum(ALC.PURCHASE) as PURCHASE, sum(ALC.VOZVRAT) as VOZVRAT, "
                         "sum(ALC.SALE) as SALE, sum(ALC.OSTEND) as OSTEND ")
        : QStringLiteral("select S_TYPE.NAME as TYPE_NAME, ALC.TYPEID, ALC.EGAIS, ALC.PVINN, S_PROVIDER.NAME as PVNAME, "
                         "ALC.TTN, ALC.TTNDATE, ALC.PRICE, ALC.OSTBEG, ALC.PURCHASE, ALC.VOZVRAT, ALC.SALE, ALC.OSTEND ");
    // The summed order is by select position, where 2, 4 and 3 are TYPEID, PVINN and EGAIS.
    const QString grouping = summed ? QStringLiteral(" group by ALC.EGAIS, ALC.PRICE, ALC.PVINN order by 2, 4, 3")
                                    : QStringLiteral(" order by ALC.TYPEID, ALC.PVINN, ALC.TTNDATE");
    db::Statement statement(m_database, columns + kBatches + QStringLiteral("where ") + condition.sql
                                            + QStringLiteral(" and ALC.DEL='-'") + grouping);
    condition.bindTo(statement);
    const db::Dataset rows = statement.open();

    // The declarant's own particulars; the institution's own declarant takes them from the
    // settings where they are set.
    db::Statement sender(m_database, QStringLiteral("select * from S_SENDER where INN=:INN"));
    // If no S_SENDER row matches, text() gives empty strings and the licence line below stays
    // empty.
    const db::Dataset declarant = sender.bind(QStringLiteral("INN"), inputs.declarantInn).open();
    // The institution's own declarant is the one whose INN equals the @ALC-SENDERINN setting. For
    // it, a non-empty setting such as LPUFULL overrides the reference column such as NAME. Any
    // other declarant always uses the reference.
    const bool own = !inputs.declarantInn.isEmpty() && inputs.declarantInn == m_settings.value(QStringLiteral("@ALC-SENDERINN"));
    const auto setting = [&](const QString& key, const QString& column) {
        const QString value = own ? m_settings.value(key).trimmed() : QString();
        return value.isEmpty() ? text(declarant, column) : value;
    };
    // The licence reads "number с dd.MM.yyyy до dd.MM.yyyy", and a null date prints as nothing,
    // since an invalid QDate formats to an empty string.
    const QString licence = declarant.isEmpty()
        ? QString()
        : QStringLiteral("%1 с %2 до %3")
              .arg(text(declarant, QStringLiteral("LICNUM")),
                   declarant.value(0, QStringLiteral("LICDATE_B")).toDate().toString(QStringLiteral("dd.MM.yyyy")),
                   declarant.value(0, QStringLiteral("LICDATE_E")).toDate().toString(QStringLiteral("dd.MM.yyyy")));
    // Each pair value goes through rtf() because the writer copies values unescaped;
    // condition.text is already escaped.
    return write(declarationReportNames().at(Declaration), readTemplate(QStringLiteral("Декларация.rtf")), rows,
                 {QStringLiteral("Вид продукции"), QStringLiteral("Код вида"), QStringLiteral("Код ЕГАИС"),
                  QStringLiteral("ИНН поставщика"), QStringLiteral("Поставщик"), QStringLiteral("ТТН"), QStringLiteral("Дата ТТН"),
                  QStringLiteral("Остаток на начало"), QStringLiteral("Закупка"), QStringLiteral("Возврат"), QStringLiteral("Продажа"),
                  QStringLiteral("Остаток на конец")},
                 {QStringLiteral("TYPE_NAME"), QStringLiteral("TYPEID"), QStringLiteral("EGAIS"), QStringLiteral("PVINN"),
                  QStringLiteral("PVNAME"), QStringLiteral("TTN"), QStringLiteral("TTNDATE"), QStringLiteral("OSTBEG"),
                  QStringLiteral("PURCHASE"), QStringLiteral("VOZVRAT"), QStringLiteral("SALE"), QStringLiteral("OSTEND")},
                 {{QStringLiteral("[Условия]"), condition.text},
                  {QStringLiteral("[Название]"), rtf(setting(QStringLiteral("LPUFULL"), QStringLiteral("NAME")))},
                  {QStringLiteral("[ОГРН]"), rtf(setting(QStringLiteral("LPUOGRN"), QStringLiteral("OGRN")))},
                  {QStringLiteral("[ИНН]"), rtf(inputs.declarantInn)},
                  {QStringLiteral("[Местонахождение]"), rtf(setting(QStringLiteral("LPUADRESS"), QStringLiteral("ADRESS")))},
                  {QStringLiteral("[Лицензия]"), rtf(licence)},
                  {QStringLiteral("[Орган]"), rtf(text(declarant, QStringLiteral("LICORGAN")))}});
}

QString DeclarationReports::listReport(const QString& name, const QString& templateName, const QString& sql,
                                       const DeclarationCondition& condition, const QStringList& captions,
                                       const QStringList& fields)
{
    db::Statement statement(m_database, sql);
    // Shared by the three list reports. Their SQL already embeds condition.sql, so binding the
    // condition supplies its parameters; the only pair is the condition text, and write adds the
    // signers.
    condition.bindTo(statement);
    const db::Dataset rows = statement.open();
    return write(name, readTemplate(templateName), rows, captions, fields, {{QStringLiteral("[Условия]"), condition.text}});
}

// One column per product type and one row per declarant with its purchases, then "ИТОГО".
QString DeclarationReports::declarantsAndTypes(const DeclarationCondition& condition)
{
    // Only undeleted product types get a column, numbered from 1 in name order; purchases of any
    // other type are dropped below.
    const db::Dataset types = db::Statement(m_database, QStringLiteral(
        "select TYPEID, NAME from S_TYPE where DEL<>'+' order by 2")).open();
    // Sums PURCHASE per declarant and type, only for batches with OST='-', ordered by declarant
    // name and then type.
    db::Statement purchases(m_database, QStringLiteral(
        "select ALC.SENDERINN, S_SENDER.NAME as NAME_MED, S_TYPE.TYPEID, S_SENDER.ADRESS, sum(ALC.PURCHASE) as KO "
        "from ALC join S_TYPE on ALC.TYPEID=S_TYPE.TYPEID join S_SENDER on ALC.SENDERINN=S_SENDER.INN "
        "left join S_PROVIDER on ALC.PVINN=S_PROVIDER.PVINN where ") + condition.sql
        + QStringLiteral(" and ALC.DEL='-' and ALC.OST='-' group by ALC.SENDERINN, S_SENDER.NAME, S_TYPE.TYPEID, "
                         "S_SENDER.ADRESS order by 2, 3"));
    condition.bindTo(purchases);
    const db::Dataset rows = purchases.open();

    // Builds the dataset the template is filled from. Column 0 holds the declarant, F_1..F_n one
    // Float per type, and fALL the row total. The captions name the band placeholders such as
    // [F_1], and the headings name the table's header cells, whose [R_n] later becomes the type's
    // name.
    QVector<db::Field> fields{db::Field{QStringLiteral("NAME_MED")}};
    QStringList captions{QStringLiteral("Наименование")};
    QStringList headings{QStringLiteral("Наименование")};
    QHash<QString, int> columnOfType;
    for (int t = 0; t < types.rowCount(); ++t) {
        const QString field = QStringLiteral("F_%1").arg(t + 1);
        db::Field numeric{field};
        numeric.type = db::FieldType::Float;
        fields << numeric;
        captions << field;
        headings << QStringLiteral("[R_%1]").arg(t + 1);
        // Maps the trimmed TYPEID to its column, so each purchase row can find its cell.
        columnOfType.insert(types.value(t, 0).toString().trimmed(), t + 1);
    }
    db::Field total{QStringLiteral("fALL")};
    total.type = db::FieldType::Float;
    fields << total;
    captions << QStringLiteral("Всего");
    headings << QStringLiteral("Всего");

    db::Dataset table(QString(), fields);
    // sums keeps the per-column totals for the ИТОГО row; index 0 is the name column and is never
    // summed.
    QVector<double> sums(fields.size(), 0.0);
    QString current;
    QVector<QVariant> line;
    // Closes the current declarant's line. The total adds columns 1..n but not the last, so
    // amounts of 5 and 3 give fALL 8. Then every numeric cell, fALL included, goes into sums. An
    // empty line, as before the first row, writes nothing.
    const auto flush = [&] {
        if (line.isEmpty())
            return;
        double all = 0;
        for (int c = 1; c + 1 < line.size(); ++c)
            all += line[c].toDouble();
        line.last() = all;
        for (int c = 1; c < line.size(); ++c)
            sums[c] += line[c].toDouble();
        table.appendRow(std::move(line));
        line.clear();
    };
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QString inn = rows.value(row, QStringLiteral("SENDERINN")).toString();
        // A new line starts when the INN changes. line.isEmpty() also starts one for the first
        // row, whose INN could equal the initially empty `current`.
        if (inn != current || line.isEmpty()) {
            flush();
            current = inn;
            line = QVector<QVariant>(fields.size(), 0.0);
            // The name cell reads "name (address)", taken from the declarant's first row.
            line[0] = rows.value(row, QStringLiteral("NAME_MED")).toString().trimmed() + QStringLiteral(" (")
                + rows.value(row, QStringLiteral("ADRESS")).toString().trimmed() + u')';
        }
        // -1, for a type without a column, leaves the row without effect. Adding rather than
        // assigning keeps any amount already in the cell.
        const int column = columnOfType.value(rows.value(row, QStringLiteral("TYPEID")).toString().trimmed(), -1);
        if (column > 0)
            line[column] = line[column].toDouble() + rows.value(row, QStringLiteral("KO")).toDouble();
    }
    // The last declarant has no following row to close its line, so it is flushed here.
    flush();
    // The ИТОГО row is appended even when there are no purchases, and then holds zeros.
    QVector<QVariant> totals(fields.size());
    totals[0] = QStringLiteral("ИТОГО");
    for (int c = 1; c < fields.size(); ++c)
        totals[c] = sums[c];
    table.appendRow(std::move(totals));

    // [Таблица] is listed before the [R_n] pairs, so the headings it brings into the template are
    // there to be replaced by the escaped type names.
    QVector<QPair<QString, QString>> pairs{
        {QStringLiteral("[Таблица]"), QString::fromLatin1(RtfTemplateBuilder::table(headings, captions, false))},
        {QStringLiteral("[Условия]"), condition.text}};
    for (int t = 0; t < types.rowCount(); ++t)
        pairs.append({QStringLiteral("[R_%1]").arg(t + 1), rtf(types.value(t, 1).toString().trimmed())});
    // The field names follow the dataset's own columns, in the same order as the captions:
    // NAME_MED, F_n and fALL.
    QStringList fieldNames;
    for (const db::Field& field : fields)
        fieldNames << field.name;
    return write(declarationReportNames().at(DeclarantsAndTypes),
                 readTemplate(QStringLiteral("Отчет по декларантам и видам продукции.rtf")), table, captions, fieldNames,
                 pairs);
}

QString DeclarationReports::write(const QString& name, const QByteArray& rtfTemplate, const db::Dataset& rows,
                                  const QStringList& captions, const QStringList& fields,
                                  QVector<QPair<QString, QString>> pairs)
{
    // The signers are added to every report here, after the report's own pairs.
    pairs.append({QStringLiteral("[Руководитель]"), rtf(m_settings.value(QStringLiteral("LPURUK")).trimmed())});
    pairs.append({QStringLiteral("[Бухгалтер]"), rtf(m_settings.value(QStringLiteral("LPUBUH")).trimmed())});
    const QString path = core::newDocumentPath(name, QStringLiteral("rtf"), m_exportRoot);
    // Reading the rows counts as done at kRowsReadPercent, and writing fills the rest up to 99.
    reportProgress(kRowsReadPercent);
    {
        // The busy cursor lasts only for the writing and ends with this block.
        core::BusyCursor busy(m_prompts);
        RtfTemplateWriter::write(rtfTemplate, path, &rows, captions, fields, pairs, [this](int written, int records) {
            // The progress is an integer: kRowsReadPercent + (99 - kRowsReadPercent) * written /
            // records. The last record gives exactly 99, max(records, 1) avoids dividing by zero,
            // and 100 is sent only after the file is written.
            reportProgress(kRowsReadPercent + (99 - kRowsReadPercent) * written / std::max(records, 1));
        });
    }
    reportProgress(100);
    return path;
}

void DeclarationReports::reportProgress(int percent)
{
    // Nothing is sent without a progress callback or when the percentage is unchanged. Since the
    // percentages only rise, the per-record callbacks become at most one call per percent.
    if (!m_progress || percent == m_percent)
        return;
    m_percent = percent;
    m_progress(percent);
}

QByteArray DeclarationReports::readTemplate(const QString& name) const
{
    // Templates are read whole from the templates folder, by file name.
    return core::readWholeFile(QDir(m_templatesFolder).filePath(name));
}

QString declarationTemplatesFolder(const QString& executableDir)
{
    // Tries "templates" beside the executable, then ../share/parvenox/templates, and the first
    // existing directory wins. Otherwise it returns the folder set at build time by
    // PARVENOX_TEMPLATES_DIR.
    const QDir folder(executableDir);
    for (const QString& candidate : {folder.absoluteFilePath(QStringLiteral("templates")),
                                     folder.absoluteFilePath(QStringLiteral("../share/parvenox/templates"))}) {
        if (QFileInfo(candidate).isDir())
            return QDir::cleanPath(candidate);
    }
    return QStringLiteral(PARVENOX_TEMPLATES_DIR);
}

}  // namespace reports
