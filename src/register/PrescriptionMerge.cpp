#include "register/PrescriptionMerge.h"

#include "core/RunState.h"
#include "db/Database.h"

namespace beneficiaries {
namespace {

const QString kInsertPerson = QStringLiteral(
    "insert into WREG_PEOPLE (IDP, FAM, IM, OT, W, DR, ADRESS, SS, LPU_ID, USERID, LTYPE) "
    "values (:IDP, :FAM, :IM, :OT, :W, :DR, :ADRESS, :SS, :LPU_ID, :USERID, :LTYPE)");
const QString kUpdatePerson = QStringLiteral("update WREG_PEOPLE set W=:W, LTYPE=:LTYPE where IDP=:IDP");
// A line of the same international name, deleted or closed ones included, means the patient's
// scheme was already decided on: the load adds none. A medicine without a name matches nothing.
const QString kFindScheme = QStringLiteral(
    "select first 1 WREG_LS.IDL from WREG_LS join SP_REQ on SP_REQ.ID=WREG_LS.IDLS "
    "where WREG_LS.IDP=:IDP and SP_REQ.C_MNN=:C_MNN");
// A federal prescription goes with any current presence in register 7, a regional one with a
// current presence whose diagnosis begins with the same three characters.
const QString kFindPresence = QStringLiteral(
    "select IDPREG, IDREG from WREG_PEOPLEREG where LTYPE=:LTYPE and IDP=:IDP "
    "and ((DATE_E is null) or (DATE_E>current_timestamp)) "
    "and ((substring(MKB from 1 for 3)=:DS and LTYPE=2) or (LTYPE=1 and IDREG=7)) order by IDREG");
const QString kInsertPresence = QStringLiteral(
    "insert into WREG_PEOPLEREG (IDPREG, IDP, IDREG, LTYPE, DATE_B, MKB, PLACEOFRESIDENCE, USERID) "
    "values (:IDPREG, :IDP, :IDREG, :LTYPE, :DATE_B, :MKB, '-', :USERID)");
const QString kInsertScheme = QStringLiteral(
    "insert into WREG_LS (IDL, IDP, IDLS, IDREG, IDPREG, LTYPE, DATEADDEDIT, TOPICAL, KOLMONTH, KOLHALFYEAR, KOLLSNEW, USERID) "
    "values (:IDL, :IDP, :IDLS, :IDREG, :IDPREG, :LTYPE, :DATEADDEDIT, '+', :KOLMONTH, :KOLHALFYEAR, :KOLLSNEW, :USERID)");
const QString kInsertJournal = QStringLiteral(
    "insert into JOURNAL (ID, USERID, OPER, OBJ, OBJID, DESCR) values (gen_id(g_autoinc,1), :USERID, :OPER, :OBJ, :OBJID, :DESCR)");

qint64 nextKey(db::Database& database, const QString& keyColumn, const QString& table)
{
    db::Statement statement(database, QStringLiteral("select max(%1) from %2").arg(keyColumn, table));
    return statement.scalar().toLongLong() + 1;
}

QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

}  // namespace

PrescriptionMerge::PrescriptionMerge(db::Database& database, const core::RunState& state, double months, Log log)
    : m_state(state),
      m_months(months),
      m_log(std::move(log)),
      m_lookup(database),
      m_insertPerson(database, kInsertPerson),
      m_updatePerson(database, kUpdatePerson),
      m_findScheme(database, kFindScheme),
      m_findPresence(database, kFindPresence),
      m_insertPresence(database, kInsertPresence),
      m_insertScheme(database, kInsertScheme),
      m_insertJournal(database, kInsertJournal),
      m_nextIdp(nextKey(database, QStringLiteral("IDP"), QStringLiteral("WREG_PEOPLE"))),
      m_nextIdpreg(nextKey(database, QStringLiteral("IDPREG"), QStringLiteral("WREG_PEOPLEREG"))),
      m_nextIdl(nextKey(database, QStringLiteral("IDL"), QStringLiteral("WREG_LS")))
{
}

int PrescriptionMerge::merge(const PrescribedRow& row)
{
    int added = 0;
    const qint64 idp = person(row, added);
    if (hasSchemeOfSameMnn(idp, row))
        return added;
    const Presence found = presence(idp, row, added);
    addScheme(idp, found, row);
    return added + 1;
}

qint64 PrescriptionMerge::person(const PrescribedRow& row, int& added)
{
    const QString& institution = m_state.institutionId;
    std::optional<FoundPerson> found = PersonLookup::isBlankSnils(row.snils)
                                           ? m_lookup.byNames(row.surname, row.name, row.patronymic, row.birthDate, institution)
                                           : m_lookup.bySnils(row.snils, institution);
    if (found) {
        updateFoundPerson(*found, row);
        return found->idp;
    }
    const qint64 idp = m_nextIdp++;
    m_insertPerson.bind({{QStringLiteral("IDP"), idp},
                         {QStringLiteral("FAM"), textOrNull(row.surname)},
                         {QStringLiteral("IM"), textOrNull(row.name)},
                         {QStringLiteral("OT"), textOrNull(row.patronymic)},
                         {QStringLiteral("W"), textOrNull(row.sex)},
                         {QStringLiteral("DR"), row.birthDate.isValid() ? QVariant(row.birthDate) : QVariant()},
                         {QStringLiteral("ADRESS"), textOrNull(row.address)},
                         {QStringLiteral("SS"), textOrNull(row.snils)},
                         {QStringLiteral("LPU_ID"), institution},
                         {QStringLiteral("USERID"), m_state.userName},
                         {QStringLiteral("LTYPE"), row.source}});
    m_insertPerson.execute();
    const QString line = QStringLiteral("Добавлен пациент: ") + personText(row);
    journal(QStringLiteral("I"), QStringLiteral("WREG_PEOPLE"), idp, line);
    ++added;
    return idp;
}

// A person the register already holds gets only what the prescription knows better: the sex
// when none is recorded, and the federal benefit for a regional person with a federal
// prescription.
void PrescriptionMerge::updateFoundPerson(const FoundPerson& found, const PrescribedRow& row)
{
    if (row.sex.isEmpty() || !found.sex.isEmpty())
        return;
    const int ltype = found.ltype == 2 && row.source == 1 ? 1 : found.ltype;
    m_updatePerson.bind({{QStringLiteral("W"), row.sex}, {QStringLiteral("LTYPE"), ltype}, {QStringLiteral("IDP"), found.idp}});
    m_updatePerson.execute();
    // Not an addition: the journal keeps it, the dialog's list of loaded records does not.
    journal(QStringLiteral("E"), QStringLiteral("WREG_PEOPLE"), found.idp, QStringLiteral("Изменён пациент: ") + personText(row),
            false);
}

bool PrescriptionMerge::hasSchemeOfSameMnn(qint64 idp, const PrescribedRow& row)
{
    if (row.mnn.isEmpty())
        return false;
    m_findScheme.bind({{QStringLiteral("IDP"), idp}, {QStringLiteral("C_MNN"), row.mnn}});
    return m_findScheme.scalar().isValid();
}

PrescriptionMerge::Presence PrescriptionMerge::presence(qint64 idp, const PrescribedRow& row, int& added)
{
    const QString ds = row.diagnosis.left(3);
    m_findPresence.bind({{QStringLiteral("LTYPE"), row.source}, {QStringLiteral("IDP"), idp}, {QStringLiteral("DS"), ds}});
    m_findPresence.openCursor();
    if (m_findPresence.next()) {
        const Presence found{m_findPresence.value(0).toLongLong(), m_findPresence.value(1).toInt()};
        m_findPresence.closeCursor();
        return found;
    }
    const Presence made{m_nextIdpreg++, row.source == 1 ? 7 : 6};
    m_insertPresence.bind({{QStringLiteral("IDPREG"), made.idpreg},
                           {QStringLiteral("IDP"), idp},
                           {QStringLiteral("IDREG"), made.idreg},
                           {QStringLiteral("LTYPE"), row.source},
                           {QStringLiteral("DATE_B"), row.firstDate},
                           {QStringLiteral("MKB"), textOrNull(row.diagnosis)},
                           {QStringLiteral("USERID"), m_state.userName}});
    m_insertPresence.execute();
    journal(QStringLiteral("I"), QStringLiteral("WREG_PEOPLE"), idp,
            QStringLiteral("Добавлено присутствие по диагнозу ") + row.diagnosis + QStringLiteral(" для ") + personText(row));
    ++added;
    return made;
}

void PrescriptionMerge::addScheme(qint64 idp, const Presence& presence, const PrescribedRow& row)
{
    const db::Numeric packs = row.packs.rescaled(2);
    m_insertScheme.bind({{QStringLiteral("IDL"), m_nextIdl++},
                         {QStringLiteral("IDP"), idp},
                         {QStringLiteral("IDLS"), row.medicine},
                         {QStringLiteral("IDREG"), presence.idreg},
                         {QStringLiteral("IDPREG"), presence.idpreg},
                         {QStringLiteral("LTYPE"), row.source},
                         {QStringLiteral("DATEADDEDIT"), row.firstDate},
                         {QStringLiteral("KOLMONTH"), QVariant::fromValue(db::Numeric::fromDouble(row.packs.toDouble() / m_months, 1))},
                         {QStringLiteral("KOLHALFYEAR"), QVariant::fromValue(packs)},
                         {QStringLiteral("KOLLSNEW"), QVariant::fromValue(packs)},
                         {QStringLiteral("USERID"), m_state.userName}});
    m_insertScheme.execute();
    journal(QStringLiteral("I"), QStringLiteral("WREG_LS"), idp,
            QStringLiteral("Добавлена схема лечения ") + row.medicineName.left(50) + QStringLiteral("... для ") + personText(row));
}

// Every addition is shown in the dialog's log and written to the journal in the same words.
void PrescriptionMerge::journal(const QString& oper, const QString& obj, qint64 idp, const QString& text, bool shown)
{
    m_insertJournal.bind({{QStringLiteral("USERID"), m_state.userName},
                          {QStringLiteral("OPER"), oper},
                          {QStringLiteral("OBJ"), obj},
                          {QStringLiteral("OBJID"), QString::number(idp)},
                          {QStringLiteral("DESCR"), text.left(500)}});
    m_insertJournal.execute();
    if (shown && m_log)
        m_log(text);
}

QString PrescriptionMerge::personText(const PrescribedRow& row) const
{
    return row.snils + u' ' + row.surname + u' ' + row.name + u' ' + row.patronymic + u' '
           + row.birthDate.toString(QStringLiteral("dd.MM.yyyy"));
}

}  // namespace beneficiaries
