/*
 * Gives the message a delete command shows in place of deleting. The person and presence refusals
 * first query for rows that still keep the record in use and return an error naming the first one
 * found; otherwise they fall back to an informing message with isError false. The category and
 * scheme refusals are fixed texts and need no query.
 */
#include "register/DeletionRefusals.h"

#include "core/Clock.h"
#include "db/Statement.h"

namespace beneficiaries {
namespace {

// Only whether scalar() gives a valid QVariant matters; the value itself is not used.
bool exists(db::Database& database, const QString& sql, db::Statement::Bindings bindings)
{
    db::Statement statement(database, sql);
    statement.bind(bindings);
    return statement.scalar().isValid();
}

}  // namespace

DeletionRefusal personDeletionRefusal(db::Database& database, qint64 idp, const PersonDetails& details)
{
    // "Open" means no end date or one after today, so a category or presence ending today already
    // counts as closed.
    const db::Statement::Bindings inForce{{QStringLiteral("IDP"), idp}, {QStringLiteral("TODAY"), core::today()}};
    // Each check runs only when its detail list has rows, and the first hit is returned.
    if (details.categories
        && exists(database,
                  QStringLiteral("select WREG_PEOPLECATL.IDPC from WREG_PEOPLECATL where IDP=:IDP and DEL<>'+' and "
                                 "((DATE_EN is null) or (DATE_EN>:TODAY))"),
                  inForce))
        return {QStringLiteral("У пациента есть открытая категория льготности!")};
    if (details.presences
        && exists(database,
                  QStringLiteral("select WREG_PEOPLEREG.IDPREG from WREG_PEOPLEREG where IDP=:IDP and DEL<>'+' and "
                                 "((DATE_E is null) or (DATE_E>:TODAY))"),
                  inForce))
        return {QStringLiteral("Пациент присутствует в одном или нескольких регистрах!")};
    // Schemes are judged by the topical mark alone, with no date.
    if (details.schemes
        && exists(database, QStringLiteral("select WREG_LS.IDLS from WREG_LS where IDP=:IDP and DEL<>'+' and topical='+'"),
                  {{QStringLiteral("IDP"), idp}}))
        return {QStringLiteral("У пациента есть актуальные схемы лечения!")};
    return {QStringLiteral("Нельзя удалить запись пациента!\r\nПри исключении из категорий и регистров данные о пациентах "
                           "не удаляются.\r\nДля переноса пациентов между федеральным и региональным регистром внесите "
                           "изменения в карточку пациента."),
            false};
}

// An error only when actual schemes of this register and source exist and exactly one presence
// there is open, that is, deleting the last one; with two open presences the count is 2 and the
// informing message follows. :IDP, :IDREG and :LTYPE each appear twice but are bound once by name.
DeletionRefusal presenceDeletionRefusal(db::Database& database, qint64 idp, int registerId, int ltype)
{
    if (exists(database,
               QStringLiteral("select WREG_LS.IDLS from WREG_LS where IDP=:IDP and DEL<>'+' and IDREG=:IDREG and "
                              "LTYPE=:LTYPE  and TOPICAL='+' and (select count(idpreg) from WREG_PEOPLEREG where "
                              "IDP=:IDP and IDREG=:IDREG and LTYPE=:LTYPE and ((DATE_E is null) or "
                              "(DATE_E>:TODAY)))=1"),
               {{QStringLiteral("IDP"), idp},
                {QStringLiteral("IDREG"), registerId},
                {QStringLiteral("LTYPE"), ltype},
                {QStringLiteral("TODAY"), core::today()}}))
        return {QStringLiteral("У пациента есть актуальные схемы лечения по данному регистру!")};
    return {QStringLiteral("Данные о регистрах не удаляются!\r\nУкажите дату исключения из регистра вместо удаления."), false};
}

DeletionRefusal categoryDeletionRefusal()
{
    return {QStringLiteral("Данные о категории не удаляются!\r\nУкажите дату исключения из категории вместо удаления."),
            false};
}

DeletionRefusal schemeDeletionRefusal()
{
    return {QStringLiteral("Данные о схемах лечения не удаляются!\r\nОтметьте схему как неактуальную. При необходимости "
                           "укажите причину закрытия \"Ошибочное введение\""),
            false};
}

}  // namespace beneficiaries
