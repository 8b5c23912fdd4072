/*
 * Backs the category dialog: it builds blank or loaded CategoryRecord values, lists the categories
 * offered for the window's financing source, asks the Pension Fund register for a person's
 * category, and saves. A save checks the required fields, works on a copy, and inside
 * saveInOneStep takes a fresh IDPC for a new row, writes the insert or update and then the journal
 * line. The copy goes back to the caller only after the step commits. The window source given at
 * construction is stamped as ltype on blank records and on every save.
 */
#include "register/CategoryCard.h"

#include "core/AppError.h"
#include "core/FinanceSources.h"
#include "core/Journal.h"
#include "core/Prompts.h"
#include "core/RunState.h"
#include "db/Statement.h"
#include "register/CardWriting.h"
#include "register/PensionFundCategory.h"

#include <QStringList>

namespace beneficiaries {

using namespace cardwriting;

// Only references are kept, so the database, prompts and run state must outlive the card.
CategoryCard::CategoryCard(db::Database& database, core::Prompts& prompts, const core::RunState& state, int windowSource)
    : m_database(database), m_prompts(prompts), m_state(state), m_windowSource(windowSource)
{
}

// idpc stays 0, which is what save takes as a new row; ltype comes from the window, not the
// caller.
CategoryRecord CategoryCard::blank(qint64 idp) const
{
    CategoryRecord record;
    record.idp = idp;
    record.ltype = m_windowSource;
    return record;
}

CategoryRecord CategoryCard::load(qint64 idpc) const
{
    db::Statement statement(m_database, QStringLiteral("select * from WREG_PEOPLECATL where IDPC=:IDPC"));
    const db::Dataset rows = statement.bind(QStringLiteral("IDPC"), idpc).open();
    // A missing row is refused with AppError rather than returned as a blank record.
    if (rows.isEmpty())
        throw core::AppError(QStringLiteral("Категория не найдена: возможно, её запись изменена другим пользователем."));
    auto value = [&rows](const char* field) { return rows.value(0, QString::fromLatin1(field)); };
    CategoryRecord record = blank(value("IDP").toLongLong());
    record.idpc = idpc;
    record.code = value("C_CATL").toString().trimmed();
    record.diagnosis = value("DSKOD").toString().trimmed();
    record.start = value("DATE_BN").toDate();
    record.end = value("DATE_EN").toDate();
    // A null DATE_EN reads as an invalid QDate, so the box comes back unticked; any date ticks it.
    record.excluded = record.end.isValid();
    return record;  // saved again, it takes the source the window shows
}

core::grid::LookupList CategoryCard::categories() const
{
    // An unknown source falls back to its own number as the only LTYPE. With registerCodes "1,3"
    // the text becomes "LTYPE in (:LT0,:LT1)", bound to 1 and 3.
    const core::FinanceSource* source = core::findFinanceSource(QString::number(m_windowSource));
    const QStringList codes = source ? source->registerCodes.split(u',', Qt::SkipEmptyParts)
                                     : QStringList{QString::number(m_windowSource)};
    QStringList parameters;
    for (int i = 0; i < codes.size(); ++i)
        parameters << QStringLiteral(":LT%1").arg(i);
    db::Statement statement(m_database, QStringLiteral("select C_KATL, C_KATL||'-'||NAME_KATL from S_KATL where del<>'+' "
                                                       "and LTYPE in (%1) and C_KATL<>'901' order by C_KATL")
                                            .arg(parameters.join(u',')));
    for (int i = 0; i < codes.size(); ++i)
        statement.bind(QStringLiteral("LT%1").arg(i), codes[i].trimmed().toInt());
    const db::Dataset rows = statement.open();
    core::grid::LookupList list;
    for (int row = 0; row < rows.rowCount(); ++row)
        list.append(rows.value(row, 0).toString(), rows.value(row, 1).toString());
    return list;
}

// The person is matched in the latest DATE_REG load only, by surname, name, patronymic and birth
// date regardless of case, or by SS alone; when several rows match, only the first row's C_KAT1 is
// passed on.
std::optional<QString> CategoryCard::pensionFundCategory(qint64 idp) const
{
    // A missing patronymic on either side is the same as an empty one.
    db::Statement statement(m_database, QStringLiteral(
        "SELECT C_KAT1 from REGISTR r join WREG_PEOPLE wp on (wp.IDP=:IDP and ((upper(r.FAM)=upper(wp.FAM) and "
        "UPPER(r.IM)=upper(wp.IM) and UPPER(coalesce(r.OT,''))=upper(coalesce(wp.OT,'')) and r.DR=wp.DR) or (r.SS=wp.SS))) "
        "where r.DATE_REG=(select max(DATE_REG) from REGISTR)"));
    const db::Dataset rows = statement.bind(QStringLiteral("IDP"), idp).open();
    if (rows.isEmpty()) {
        m_prompts.info(QStringLiteral("Пациент с таким ФИО датой рождения и СНИЛС не найден в регистре Пенсионного фонда."));
        return std::nullopt;
    }
    return categoryOfPensionCode(m_database, rows.value(0, 0).toString());
}

// The code, a valid start and, when excluded is ticked, a valid end are always required; only the
// diagnosis depends on ltype.
void CategoryCard::checkRequiredFields(const CategoryRecord& record) const
{
    // Federal benefits stand without a diagnosis; regional ones are given for one.
    if (record.code.isEmpty() || (record.diagnosis.isEmpty() && record.ltype != 1) || !record.start.isValid()
        || (record.excluded && !record.end.isValid()))
        throw core::AppError(QStringLiteral("Не заполнено одно из обязательных полей!"));
}

qint64 CategoryCard::save(CategoryRecord& record)
{
    // Set before the check, so the diagnosis rule follows the window's source, not the ltype the
    // record carried.
    record.ltype = m_windowSource;
    checkRequiredFields(record);
    const bool isNew = record.idpc == 0;
    CategoryRecord saved = record;  // a failed save leaves the card's record as it was
    saveInOneStep(m_database, [&] {
        if (isNew)
            saved.idpc = nextKey(m_database, QStringLiteral("IDPC"), QStringLiteral("WREG_PEOPLECATL"));
        write(saved, isNew);
    });
    // Reached only after the commit, so the caller's record then carries the key actually used.
    record = saved;
    return record.idpc;
}

// One statement serves both cases; IDP is bound only for an insert, so an update never moves a
// category to another person.
void CategoryCard::write(CategoryRecord& record, bool isNew)
{
    db::Statement statement(m_database, isNew
        ? QStringLiteral("insert into WREG_PEOPLECATL (C_CATL, IDP,  USERID, DATE_EN, DSKOD, DATE_BN,IDPC,LTYPE) values "
                         "(:C_CATL, :IDP, :USERID, :DATE_EN, :DSKOD, :DATE_BN, :IDPC, :LTYPE)")
        : QStringLiteral("update WREG_PEOPLECATL set C_CATL=:C_CATL, DATE_EN=:DATE_EN, DSKOD=:DSKOD, DATE_BN=:DATE_BN, "
                         "LTYPE=:LTYPE, USERID=:USERID where IDPC=:IDPC"));
    // DATE_EN is written as null whenever excluded is unticked, even if record.end still holds a
    // date.
    statement.bind({{QStringLiteral("C_CATL"), record.code}, {QStringLiteral("USERID"), m_state.userName},
                    {QStringLiteral("DATE_EN"), record.excluded ? dateOrNull(record.end) : QVariant()},
                    {QStringLiteral("DSKOD"), textOrNull(record.diagnosis)},
                    {QStringLiteral("DATE_BN"), dateOrNull(record.start)}, {QStringLiteral("IDPC"), record.idpc},
                    {QStringLiteral("LTYPE"), record.ltype}});
    if (isNew) {
        statement.bind(QStringLiteral("IDP"), record.idp);
        // The key that finally took is kept so save can return it.
        record.idpc = executeInsert(m_database, statement, QStringLiteral("IDPC"), QStringLiteral("WREG_PEOPLECATL"), record.idpc);
    } else {
        statement.execute();
    }
    // An update that touched no row means no row has that IDPC; throwing inside the step undoes
    // it.
    if (!isNew && statement.rowsAffected() == 0)
        throw core::AppError(QStringLiteral("Категория не найдена: возможно, её запись изменена другим пользователем."));
    core::JournalEntry entry;
    entry.oper = isNew ? QStringLiteral("I") : QStringLiteral("E");
    entry.obj = QStringLiteral("WREG_PEOPLECATL");
    // The journal object id is the person's IDP, not the category's IDPC.
    entry.objId = QString::number(record.idp);
    entry.descr = (isNew ? QStringLiteral("Регистр: добавлена категория ") : QStringLiteral("Регистр: изменена категория  "))
                  + record.code + u' ' + QString::number(record.idp);
    // The journal line shares the step, so a failure here rolls back the row as well.
    core::writeJournal(m_database, m_state.userName, entry);
}

}  // namespace beneficiaries
