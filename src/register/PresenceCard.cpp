/*
 * Backs the register choice and the presence card: it builds lookup lists of the registers offered
 * and of the diagnoses a register allows, reads one WREG_PEOPLEREG row into a PresenceRecord, and
 * saves an edited record. A save runs its guards in a fixed order: the duplicate presence, the
 * required fields, and, for a stored row being closed, the actual schemes. Each guard throws
 * core::AppError before anything is written. Only then does the write, with its key for a new row
 * and its journal line, run inside saveInOneStep. It works on a copy, so the caller's record
 * changes only after that step returns.
 */
#include "register/PresenceCard.h"

#include "core/AppError.h"
#include "core/Clock.h"
#include "core/Journal.h"
#include "core/RunState.h"
#include "db/Statement.h"
#include "register/CardWriting.h"
#include "register/PresenceRules.h"

namespace beneficiaries {

using namespace cardwriting;

namespace {

// Rows whose del is '+' are left out, and the second column joins code and name with " - ".
// diagnoses() appends " and <rule>" to this text, so it must stay an open where clause with no
// order by of its own.
const QString kLiveDiagnoses =
    QStringLiteral("select COD_DS, COD_DS||' - '||NAME_DS from S_MKB where del<>'+'");

// Pairs column 0 with column 1 of every row, in the dataset's order; an empty dataset gives an
// empty list.
core::grid::LookupList lookupOf(const db::Dataset& rows)
{
    core::grid::LookupList list;
    for (int row = 0; row < rows.rowCount(); ++row)
        list.append(rows.value(row, 0).toString(), rows.value(row, 1).toString());
    return list;
}

}  // namespace

PresenceCard::PresenceCard(db::Database& database, const core::RunState& state) : m_database(database), m_state(state) {}

core::grid::LookupList PresenceCard::registerChoices(int windowSource) const
{
    // With windowSource 2 register 7 is left out, with 1 register 8; any other value offers every
    // register. The ordering is appended after the optional filter.
    QString sql = QStringLiteral("select IDREG, NAMEREG from WREG_SP_REG");
    if (windowSource == 2)
        sql += QStringLiteral(" where idreg<>7 ");
    else if (windowSource == 1)
        sql += QStringLiteral(" where idreg<>8 ");
    db::Statement statement(m_database, sql + QStringLiteral(" order by IDREG"));
    return lookupOf(statement.open());
}

PresenceRecord PresenceCard::blank(qint64 idp, int personSource, int idreg) const
{
    // idpreg stays 0, which save() takes as the mark of a new presence; ltype comes from
    // derivedSource over the register and the person's own source.
    PresenceRecord record;
    record.idp = idp;
    record.idreg = idreg;
    record.ltype = derivedSource(idreg, personSource);
    return record;
}

PresenceRecord PresenceCard::load(qint64 idpreg) const
{
    db::Statement statement(m_database, QStringLiteral("select * from WREG_PEOPLEREG where IDPREG=:IDPREG"));
    const db::Dataset rows = statement.bind(QStringLiteral("IDPREG"), idpreg).open();
    // An empty result means the row is gone, for example deleted by another user since the list
    // was read.
    if (rows.isEmpty())
        throw core::AppError(QStringLiteral("Запись о регистре не найдена: возможно, она изменена другим пользователем."));
    auto value = [&rows](const char* field) { return rows.value(0, QString::fromLatin1(field)); };
    PresenceRecord record;
    record.idpreg = idpreg;
    record.idp = value("IDP").toLongLong();
    record.idreg = value("IDREG").toInt();
    record.ltype = value("LTYPE").toInt();
    record.diagnosis = trimmedText(value("MKB"));
    record.diagnosed = value("DSYEAR").toDate();
    record.start = value("DATE_B").toDate();
    record.end = value("DATE_E").toDate();
    // The "excluded" tick is not stored on its own: a valid DATE_E is what sets it, so a row with
    // an end date always opens ticked.
    record.excluded = record.end.isValid();
    record.commissionNumber = trimmedText(value("SPRAV_VK"));
    record.commissionDate = value("DATE_EDIT").toDate();
    // True only when the trimmed text is exactly "+"; a NULL, "-" or anything else reads as false.
    record.atResidence = trimmedText(value("PLACEOFRESIDENCE")) == QLatin1String("+");
    record.doctorSurname = trimmedText(value("FAMDOCTOR"));
    record.doctorName = trimmedText(value("IMDOCTOR"));
    record.doctorPatronymic = trimmedText(value("OTDOCTOR"));
    record.consultation = value("DATADOCTOR").toDate();
    record.hospitalisations = trimmedText(value("HOSPITAL"));
    record.hba1c = trimmedText(value("HBALC"));
    record.glucose = trimmedText(value("GLUKOZAKROV"));
    record.bodyMassIndex = trimmedText(value("IMT"));
    record.enmg = trimmedText(value("ENMG"));
    record.enmgDate = value("DATAENMG").toDate();
    return record;
}

core::grid::LookupList PresenceCard::diagnoses(const PresenceRecord& record) const
{
    db::Statement rule(m_database, QStringLiteral("select MKBDIAPOZON from WREG_MKBR where LTYPE=:LTYPE and IDREG=:IDREG"));
    const QVariant expression =
        rule.bind({{QStringLiteral("LTYPE"), record.ltype}, {QStringLiteral("IDREG"), record.idreg}}).scalar();
    // The rule is an SQL condition over S_MKB.COD_DS that comes with the installation's data.
    QString sql = kLiveDiagnoses;
    // No rule row, a NULL rule or a blank one leaves every live diagnosis. Otherwise the rule text
    // is added verbatim as one more condition, so it must be valid SQL over S_MKB.
    if (expression.isValid() && !expression.toString().trimmed().isEmpty())
        sql += QStringLiteral(" and ") + expression.toString();
    db::Statement statement(m_database, sql + QStringLiteral(" order by COD_DS"));
    return lookupOf(statement.open());
}

qint64 PresenceCard::save(PresenceRecord& record)
{
    refuseDuplicate(record);
    checkRequiredFields(record);
    // A key of 0 decides both the insert path and whether the closing guard applies.
    const bool isNew = record.idpreg == 0;
    // Only a stored presence being ended is checked here; a new row that is created already
    // excluded skips this guard.
    if (!isNew && record.excluded)
        refuseClosingWithActualSchemes(record);
    PresenceRecord saved = record;  // a failed save leaves the card's record as it was
    saveInOneStep(m_database, [&] {
        // The key is drawn inside the step, so nothing is taken unless the step runs;
        // executeInsert may still replace it.
        if (isNew)
            saved.idpreg = nextKey(m_database, QStringLiteral("IDPREG"), QStringLiteral("WREG_PEOPLEREG"));
        write(saved, isNew);
    });
    record = saved;
    return record.idpreg;
}

void PresenceCard::refuseDuplicate(const PresenceRecord& record) const
{
    // When the register allows one presence per person, any open presence in the same register and
    // source is a duplicate whatever its diagnosis. Otherwise only one with the same trimmed
    // diagnosis counts.
    const bool perRegister = onePresencePerRegister(record.idreg);
    QString sql = QStringLiteral("select WREG_PEOPLEREG.IDPREG from WREG_PEOPLEREG where  DEL<>'+' and IDP=:IDP and "
                                 "IDREG=:IDREG and LTYPE=:LTYPE ");
    if (!perRegister)
        sql += QStringLiteral(" and MKB=:MKB ");
    // "Open" means no end date or an end date of today or later. The IDPREG test keeps a stored
    // row from matching itself.
    sql += QStringLiteral(" and (WREG_PEOPLEREG.DATE_E is NULL or WREG_PEOPLEREG.DATE_E>=:TODAY) and "
                          "WREG_PEOPLEREG.IDPREG<>:IDPREG");
    db::Statement statement(m_database, sql);
    statement.bind({{QStringLiteral("IDP"), record.idp}, {QStringLiteral("IDREG"), record.idreg},
                    {QStringLiteral("LTYPE"), record.ltype}, {QStringLiteral("IDPREG"), record.idpreg},
                    {QStringLiteral("TODAY"), core::today()}});
    if (!perRegister)
        statement.bind(QStringLiteral("MKB"), record.diagnosis.trimmed());
    // An invalid scalar means no matching row, so no duplicate.
    if (!statement.scalar().isValid())
        return;
    throw core::AppError(perRegister ? QStringLiteral("Дублирование: пациент уже присутствует в этом регистре!")
                                     : QStringLiteral("Дублирование: пациент уже присутствует в этом регистре с диагнозом: ")
                                           + record.diagnosis.trimmed() + u'!');
}

void PresenceCard::checkRequiredFields(const PresenceRecord& record) const
{
    // The diagnosis counts as missing when its code is blank or its date is invalid, and is
    // demanded only where diagnosisRequired says so. The start date is always demanded, the end
    // date only when "excluded" is ticked.
    const bool diagnosisMissing = record.diagnosis.trimmed().isEmpty() || !record.diagnosed.isValid();
    if ((diagnosisMissing && diagnosisRequired(record.idreg)) || !record.start.isValid()
        || (record.excluded && !record.end.isValid()))
        throw core::AppError(QStringLiteral("Не заполнено одно из обязательных полей!"));
}

void PresenceCard::refuseClosingWithActualSchemes(const PresenceRecord& record) const
{
    // A presence may end only while another open presence of the register still carries the
    // person's actual schemes there, or when there are none.
    db::Statement statement(m_database, QStringLiteral(
        "select WREG_LS.IDLS from WREG_LS where IDP=:IDP and DEL<>'+' and IDREG=:IDREG and LTYPE=:LTYPE  and TOPICAL='+' "
        "and (select count(idpreg) from WREG_PEOPLEREG where IDP=:IDP and IDREG=:IDREG and LTYPE=:LTYPE and "
        "DEL<>'+' and IDPREG<>:IDPREG and ((DATE_E is null) or (DATE_E>:TODAY)))=0"));
    // The query returns an actual scheme only when the subquery counts zero other open presences
    // of the person in this register and source. Here an end date of today already counts as
    // closed (DATE_E>:TODAY), while refuseDuplicate treats it as open.
    statement.bind({{QStringLiteral("IDP"), record.idp}, {QStringLiteral("IDREG"), record.idreg},
                    {QStringLiteral("LTYPE"), record.ltype}, {QStringLiteral("IDPREG"), record.idpreg},
                    {QStringLiteral("TODAY"), core::today()}});
    if (statement.scalar().isValid())
        throw core::AppError(QStringLiteral("У пациента есть актуальные схемы лечения по данному регистру!"));
}

void PresenceCard::write(PresenceRecord& record, bool isNew)
{
    db::Statement statement(m_database, isNew
        ? QStringLiteral("insert into WREG_PEOPLEREG (IDP, LTYPE, DATE_E, DATE_B, MKB, IDREG, SPRAV_VK, DSYEAR, FAMDOCTOR, "
                         "IMDOCTOR, OTDOCTOR, DATADOCTOR, ENMG, DATAENMG, HBALC, GLUKOZAKROV, IMT, HOSPITAL, "
                         "PLACEOFRESIDENCE, IDPREG, USERID, DATE_EDIT) values (:IDP, :LTYPE, :DATE_E, :DATE_B, :MKB, "
                         ":IDREG, :SPRAV_VK, :DSYEAR, :FAMDOCTOR, :IMDOCTOR, :OTDOCTOR, :DATADOCTOR, :ENMG, :DATAENMG, "
                         ":HBALC, :GLUKOZAKROV, :IMT, :HOSPITAL, :PLACEOFRESIDENCE, :IDPREG, :USERID, :DATE_EDIT)")
        : QStringLiteral("update WREG_PEOPLEREG set DATE_E=:DATE_E, DATE_B=:DATE_B, MKB=:MKB, SPRAV_VK=:SPRAV_VK, "
                         "DSYEAR=:DSYEAR, FAMDOCTOR=:FAMDOCTOR, IMDOCTOR=:IMDOCTOR, OTDOCTOR=:OTDOCTOR, "
                         "DATADOCTOR=:DATADOCTOR, ENMG=:ENMG, DATAENMG=:DATAENMG, HBALC=:HBALC, GLUKOZAKROV=:GLUKOZAKROV, "
                         "IMT=:IMT, HOSPITAL=:HOSPITAL, PLACEOFRESIDENCE=:PLACEOFRESIDENCE, USERID=:USERID, "
                         "DATE_EDIT=:DATE_EDIT where IDPREG=:IDPREG"));
    // DATE_E is bound NULL unless "excluded" is ticked, so unticking clears a stored end date.
    // PLACEOFRESIDENCE is always written as "+" or "-", and DATE_EDIT carries the commission date.
    statement.bind({{QStringLiteral("DATE_E"), record.excluded ? dateOrNull(record.end) : QVariant()},
                    {QStringLiteral("DATE_B"), dateOrNull(record.start)},
                    {QStringLiteral("MKB"), textOrNull(record.diagnosis)},
                    {QStringLiteral("SPRAV_VK"), textOrNull(record.commissionNumber)},
                    {QStringLiteral("DSYEAR"), dateOrNull(record.diagnosed)},
                    {QStringLiteral("FAMDOCTOR"), textOrNull(record.doctorSurname)},
                    {QStringLiteral("IMDOCTOR"), textOrNull(record.doctorName)},
                    {QStringLiteral("OTDOCTOR"), textOrNull(record.doctorPatronymic)},
                    {QStringLiteral("DATADOCTOR"), dateOrNull(record.consultation)},
                    {QStringLiteral("ENMG"), textOrNull(record.enmg)}, {QStringLiteral("DATAENMG"), dateOrNull(record.enmgDate)},
                    {QStringLiteral("HBALC"), textOrNull(record.hba1c)}, {QStringLiteral("GLUKOZAKROV"), textOrNull(record.glucose)},
                    {QStringLiteral("IMT"), textOrNull(record.bodyMassIndex)},
                    {QStringLiteral("HOSPITAL"), textOrNull(record.hospitalisations)},
                    {QStringLiteral("PLACEOFRESIDENCE"), record.atResidence ? QStringLiteral("+") : QStringLiteral("-")},
                    {QStringLiteral("USERID"), m_state.userName}, {QStringLiteral("DATE_EDIT"), dateOrNull(record.commissionDate)},
                    {QStringLiteral("IDPREG"), record.idpreg}});
    if (isNew) {
        // Person, source and register are bound only for the insert: the update text does not set
        // them, so a stored presence keeps them.
        statement.bind({{QStringLiteral("IDP"), record.idp}, {QStringLiteral("LTYPE"), record.ltype},
                        {QStringLiteral("IDREG"), record.idreg}});
        // executeInsert gets the drawn key and returns the key the row was stored under, which is
        // written back into the record.
        record.idpreg =
            executeInsert(m_database, statement, QStringLiteral("IDPREG"), QStringLiteral("WREG_PEOPLEREG"), record.idpreg);
    } else {
        statement.execute();
    }
    // For an update, zero rows affected means the row vanished since load, and the same refusal as
    // in load is thrown.
    if (!isNew && statement.rowsAffected() == 0)
        throw core::AppError(QStringLiteral("Запись о регистре не найдена: возможно, она изменена другим пользователем."));
    // Each successful write is journalled as "I" for an insert or "E" for an update. The
    // description ends with the register and the source, e.g. register 3 with ltype 1 gives "... 3
    // 1".
    core::JournalEntry entry;
    entry.oper = isNew ? QStringLiteral("I") : QStringLiteral("E");
    entry.obj = QStringLiteral("WREG_PEOPLE");  // the person is the journal's object
    entry.objId = QString::number(record.idp);
    entry.descr = (isNew ? QStringLiteral("Регистр: добавлено присутствие пациента в регистре ")
                         : QStringLiteral("Регистр: изменено присутствие пациента в регистре  "))
                  + QString::number(record.idreg) + u' ' + QString::number(record.ltype);
    core::writeJournal(m_database, m_state.userName, entry);
}

}  // namespace beneficiaries
