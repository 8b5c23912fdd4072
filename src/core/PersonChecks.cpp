/*
 * Checks a person's benefit categories and identity documents against the database, returning
 * CheckResult values with Russian messages. checkPersonCategories selects categories in force
 * today through CategoryRules' SQL, and falls back to checkWithoutCategory when there are none.
 * checkStoredPersonDocuments loads the live person row and hands its fields to
 * checkPersonDocuments. checkPersonRecord runs both checks and joins their failures.
 */
#include "core/PersonChecks.h"

#include "core/CategoryRules.h"
#include "core/Clock.h"
#include "core/PersonDocuments.h"
#include "db/Statement.h"

#include <QStringList>

namespace core {
namespace {

QString categoryKind(const QString& ltype)
{
    // ltype "1" selects type 1 categories other than code 901; any other ltype selects types 2 and
    // 7.
    return ltype == QLatin1String("1") ? QStringLiteral("k.LTYPE=1 and k.C_KATL<>'901'")
                                       : QStringLiteral("k.LTYPE in (2,7)");
}

qint64 countFor(db::Database& database, const QString& sql, qint64 idp)
{
    db::Statement statement(database, sql);
    statement.setInt(QStringLiteral("IDP"), idp);
    // TODAY is bound only when the query text has that parameter, so the count of all categories,
    // which has none, uses the same helper.
    if (statement.hasParameter(QStringLiteral("TODAY")))
        statement.setDate(QStringLiteral("TODAY"), core::today());
    return statement.scalar().toLongLong();
}

// Without a category in force: may the person go without one?
CheckResult checkWithoutCategory(db::Database& database, qint64 idp, bool strict)
{
    const bool inRegister = countFor(database, QStringLiteral(
        "select count(*) from WREG_PEOPLEREG where IDP=:IDP and DEL<>'+' and DATE_B<=:TODAY "
        "and (DATE_E is null or DATE_E>:TODAY)"), idp) > 0;
    const bool hasMedicine = countFor(database, QStringLiteral(
        "select count(*) from WREG_LS where IDP=:IDP and DEL<>'+' and TOPICAL='+' "
        "and DATEADDEDIT<=:TODAY and (DATE_E is null or DATE_E>:TODAY)"), idp) > 0;
    // Being in a register, having a current medicine, or strict mode makes a missing category in
    // force an error; otherwise any live category row, even one no longer in force, is enough.
    if (inRegister || hasMedicine || strict)
        return {false, QStringLiteral("Заполните действующую категорию льготности.")};
    const bool anyCategory = countFor(database,
        QStringLiteral("select count(*) from WREG_PEOPLECATL where IDP=:IDP and DEL<>'+'"), idp) > 0;
    if (anyCategory)
        return {};
    return {false, QStringLiteral("Заполните категорию льготности.")};
}

CheckResult joinResults(const CheckResult& first, const CheckResult& second)
{
    QStringList messages;
    if (!first.ok)
        messages << first.message;
    if (!second.ok)
        messages << second.message;
    // Example: both failing gives "A; B", one failing gives only its message, and none failing
    // gives ok with an empty message.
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

CheckResult categoryProblemsResult(const QStringList& problems)
{
    if (problems.isEmpty())
        return {};
    return {false, QStringLiteral("Недопустимый диагноз категории: ") + problems.join(QStringLiteral("; "))};
}

CheckResult checkPersonCategories(db::Database& database, qint64 idp, const QString& ltype, bool strict)
{
    db::Statement statement(database, CategoryRules::categoriesSql(QStringLiteral("c.IDP=:IDP"), categoryKind(ltype)));
    const db::Dataset categories =
        statement.setInt(QStringLiteral("IDP"), idp).setDate(QStringLiteral("TODAY"), core::today()).open();
    if (categories.isEmpty())
        return checkWithoutCategory(database, idp, strict);
    // Type 1 categories pass once one is in force; other sources send every returned row through
    // the diagnosis rules.
    if (ltype == QLatin1String("1"))
        return {};
    return categoryProblemsResult(CategoryRules(database).problems(categories, 0, categories.rowCount()));
}

CheckResult checkStoredPersonDocuments(db::Database& database, qint64 idp)
{
    db::Statement statement(database,
        QStringLiteral("select * from WREG_PEOPLE where IDP=:IDP and WREG_PEOPLE.DEL<>'+'"));
    const db::Dataset person = statement.setInt(QStringLiteral("IDP"), idp).open();
    // A deleted or absent person yields "Не найден пациент."; only the first returned row is
    // checked.
    return person.isEmpty() ? CheckResult{false, QStringLiteral("Не найден пациент.")} : checkDocumentsOf(person, 0);
}

CheckResult checkPersonRecord(db::Database& database, qint64 idp, const QString& ltype, bool strict)
{
    const CheckResult categories = checkPersonCategories(database, idp, ltype, strict);
    return joinResults(categories, checkStoredPersonDocuments(database, idp));
}

}  // namespace core
