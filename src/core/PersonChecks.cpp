#include "core/PersonChecks.h"

#include "core/PersonDocuments.h"
#include "db/Statement.h"

#include <QStringList>

namespace core {
namespace {

// A category of the person in force now.
const QString kCategoryInForce = QStringLiteral(
    "c.DEL<>'+' and ((c.DATE_EN is null) or (c.DATE_EN>current_timestamp)) "
    "and ((c.DATE_BN is not null) and (c.DATE_BN<=current_timestamp))");

// A rule of allowed diagnoses in force now.
const QString kRuleInForce = QStringLiteral(
    "d.DEL<>'+' and d.ADD_DATE<=current_timestamp and (d.END_DATE is null or d.END_DATE>current_timestamp)");

QString categoryKind(const QString& ltype)
{
    return ltype == QLatin1String("1") ? QStringLiteral("k.LTYPE=1 and k.C_KATL<>'901'")
                                       : QStringLiteral("k.LTYPE in (2,7)");
}

qint64 countFor(db::Database& database, const QString& sql, qint64 idp)
{
    db::Statement statement(database, sql);
    return statement.setInt(QStringLiteral("IDP"), idp).scalar().toLongLong();
}

// Without a category in force: may the person go without one?
CheckResult checkWithoutCategory(db::Database& database, qint64 idp, bool strict)
{
    const bool inRegister = countFor(database, QStringLiteral(
        "select count(*) from WREG_PEOPLEREG where IDP=:IDP and DEL<>'+' and DATE_B<=current_timestamp "
        "and (DATE_E is null or DATE_E>current_timestamp)"), idp) > 0;
    const bool hasMedicine = countFor(database, QStringLiteral(
        "select count(*) from WREG_LS where IDP=:IDP and DEL<>'+' and TOPICAL='+' "
        "and DATEADDEDIT<=current_timestamp and (DATE_E is null or DATE_E>current_timestamp)"), idp) > 0;
    if (inRegister || hasMedicine || strict)
        return {false, QStringLiteral("Заполните действующую категорию льготности.")};
    const bool anyCategory = countFor(database,
        QStringLiteral("select count(*) from WREG_PEOPLECATL where IDP=:IDP and DEL<>'+'"), idp) > 0;
    if (anyCategory)
        return {};
    return {false, QStringLiteral("Заполните категорию льготности.")};
}

QString allowedDiagnoses(db::Database& database, const QString& benefit)
{
    db::Statement statement(database, QStringLiteral(
        "select d.ICD10 from SP_CAT_DS d where d.ID_LGOTA=:BENEFIT and ") + kRuleInForce + QStringLiteral("\norder by d.ICD10"));
    const db::Dataset rows = statement.setText(QStringLiteral("BENEFIT"), benefit).open();
    QStringList codes;
    for (int row = 0; row < rows.rowCount(); ++row)
        codes << rows.value(row, 0).toString().trimmed();
    return codes.join(QStringLiteral(", "));
}

QString trimmedText(const db::Dataset& rows, int row, const QString& column)
{
    return rows.value(row, column).toString().trimmed();
}

CheckResult joinResults(const CheckResult& first, const CheckResult& second)
{
    QStringList messages;
    if (!first.ok)
        messages << first.message;
    if (!second.ok)
        messages << second.message;
    return {messages.isEmpty(), messages.join(QStringLiteral("; "))};
}

CheckResult checkDocumentsOf(const db::Dataset& person, int row)
{
    return checkPersonDocuments(person.value(row, QStringLiteral("SS")).toString(),
                                person.value(row, QStringLiteral("NPOL")).toString(),
                                person.value(row, QStringLiteral("SDOC")).toString(),
                                person.value(row, QStringLiteral("NDOC")).toString(),
                                person.value(row, QStringLiteral("DR")).toDate(),
                                person.value(row, QStringLiteral("DATEDOC")).toDate());
}

}  // namespace

CheckResult checkPersonCategories(db::Database& database, qint64 idp, const QString& ltype, bool strict)
{
    db::Statement statement(database, QStringLiteral(
        "select c.C_CATL, c.DSKOD, k.FRLLO_ID, k.LTYPE as KATL_LTYPE, "
        "(select count(*) from SP_CAT_DS d where d.ID_LGOTA=k.FRLLO_ID and %1) as RULES, "
        "(select count(*) from SP_CAT_DS d where d.ID_LGOTA=k.FRLLO_ID and d.ICD10=c.DSKOD and %1) as ALLOWED "
        "from WREG_PEOPLECATL c join S_KATL k on k.C_KATL=c.C_CATL "
        "where c.IDP=:IDP and %2 and %3\n"
        "order by c.IDPC").arg(kRuleInForce, kCategoryInForce, categoryKind(ltype)));
    const db::Dataset categories = statement.setInt(QStringLiteral("IDP"), idp).open();
    if (categories.isEmpty())
        return checkWithoutCategory(database, idp, strict);
    if (ltype == QLatin1String("1"))
        return {};

    QStringList problems;
    for (int row = 0; row < categories.rowCount(); ++row) {
        const QString benefit = trimmedText(categories, row, QStringLiteral("FRLLO_ID"));
        const QString diagnosis = trimmedText(categories, row, QStringLiteral("DSKOD"));
        const bool federalWithoutDiagnosis =
            diagnosis.isEmpty() && categories.value(row, QStringLiteral("KATL_LTYPE")).toInt() == 1;
        if (benefit.isEmpty() || federalWithoutDiagnosis
            || categories.value(row, QStringLiteral("ALLOWED")).toLongLong() > 0
            || categories.value(row, QStringLiteral("RULES")).toLongLong() == 0)
            continue;
        problems << QStringLiteral("[%1] для категории %2 допустимые диагнозы %3")
                        .arg(diagnosis, trimmedText(categories, row, QStringLiteral("C_CATL")),
                             allowedDiagnoses(database, benefit));
    }
    if (problems.isEmpty())
        return {};
    return {false, QStringLiteral("Недопустимый диагноз категории: ") + problems.join(QStringLiteral("; "))};
}

CheckResult checkPersonRecord(db::Database& database, qint64 idp, const QString& ltype, bool strict)
{
    const CheckResult categories = checkPersonCategories(database, idp, ltype, strict);
    db::Statement statement(database,
        QStringLiteral("select * from WREG_PEOPLE where IDP=:IDP and WREG_PEOPLE.DEL<>'+'"));
    const db::Dataset person = statement.setInt(QStringLiteral("IDP"), idp).open();
    const CheckResult documents = person.isEmpty() ? CheckResult{false, QStringLiteral("Не найден пациент.")}
                                                   : checkDocumentsOf(person, 0);
    return joinResults(categories, documents);
}

}  // namespace core
