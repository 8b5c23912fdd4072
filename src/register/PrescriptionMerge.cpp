#include "register/PrescriptionMerge.h"

#include "core/Clock.h"
#include "core/RunState.h"
#include "db/Database.h"
#include "register/CardWriting.h"

namespace beneficiaries {
namespace {

const QString kInsertPerson = QStringLiteral(
    "insert into WREG_PEOPLE (IDP, FAM, IM, OT, W, DR, ADRESS, SS, LPU_ID, USERID, LTYPE) "
    "values (:IDP, :FAM, :IM, :OT, :W, :DR, :ADRESS, :SS, :LPU_ID, :USERID, :LTYPE)");
const QString kUpdatePerson = QStringLiteral("update WREG_PEOPLE set W=:W, LTYPE=:LTYPE where IDP=:IDP");
// The medicines of a person's schemes with their international names. A line of the row's name,
// deleted or closed ones included, means the patient's scheme was already decided on: the load
// adds none. A medicine without a name stands for itself.
const QString kFindSchemes = QStringLiteral(
    "select SP_REQ.C_MNN, WREG_LS.IDLS from WREG_LS left join SP_REQ on SP_REQ.ID=WREG_LS.IDLS where WREG_LS.IDP=:IDP");
// A federal prescription goes with any current presence in register 7, a regional one with a
// current presence whose diagnosis begins with the same three characters.
const QString kFindPresence = QStringLiteral(
    "select IDPREG, IDREG from WREG_PEOPLEREG where LTYPE=:LTYPE and IDP=:IDP "
    "and ((DATE_E is null) or (DATE_E>:TODAY)) "
    "and ((substring(MKB from 1 for 3)=:DS and LTYPE=2) or (LTYPE=1 and IDREG=7)) order by IDREG");
const QString kInsertPresence = QStringLiteral(
    "insert into WREG_PEOPLEREG (IDPREG, IDP, IDREG, LTYPE, DATE_B, MKB, PLACEOFRESIDENCE, USERID) "
    "values (:IDPREG, :IDP, :IDREG, :LTYPE, :DATE_B, :MKB, '-', :USERID)");
const QString kInsertScheme = QStringLiteral(
    "insert into WREG_LS (IDL, IDP, IDLS, IDREG, IDPREG, LTYPE, DATEADDEDIT, TOPICAL, KOLMONTH, KOLHALFYEAR, KOLLSNEW, USERID) "
    "values (:IDL, :IDP, :IDLS, :IDREG, :IDPREG, :LTYPE, :DATEADDEDIT, '+', :KOLMONTH, :KOLHALFYEAR, :KOLLSNEW, :USERID)");
// The person as the journal lines name them: insurance number, names and birth date.
const QString kPersonText = QStringLiteral(
    "coalesce(P.SS,'')||' '||coalesce(P.FAM,'')||' '||coalesce(P.IM,'')||' '||coalesce(P.OT,'')||' '||"
    "coalesce(lpad(cast(extract(day from P.DR) as varchar(2)),2,'0')||'.'||lpad(cast(extract(month from P.DR) as varchar(2)),2,'0')"
    "||'.'||cast(extract(year from P.DR) as varchar(4)),'')");
// One journal line per person the merge added or added to, as a card's save writes one line for
// the person with what was saved along: a new person is "I", a known one "E". Rows are this
// merge's when their keys are at least where it began counting and this transaction wrote them:
// another workstation may have appended rows above the first key meanwhile.
const QString kLoadJournal = QStringLiteral(
    "insert into JOURNAL (ID, USERID, OPER, OBJ, OBJID, DESCR) "
    "select gen_id(g_autoinc,1), :USERID, iif(P.IDP>=:FIRST_IDP,'I','E'), 'WREG_PEOPLE', P.IDP, "
    "substring('Регистр: загрузка из рецептов \"Quendal\": '||trim(iif(P.IDP>=:FIRST_IDP,'добавлен пациент','пациент'))||' '||%1"
    "||', добавлено присутствий в регистрах: '||A.PRESENCES||', схем лечения: '||A.SCHEMES from 1 for 500) "
    "from (select IDP, sum(PRESENCES) PRESENCES, sum(SCHEMES) SCHEMES from ("
    "select IDP, 1 PRESENCES, 0 SCHEMES from WREG_PEOPLEREG where IDPREG>=:FIRST_IDPREG and RDB$RECORD_VERSION=current_transaction "
    "union all select IDP, 0, 1 from WREG_LS where IDL>=:FIRST_IDL and RDB$RECORD_VERSION=current_transaction "
    "union all select IDP, 0, 0 from WREG_PEOPLE where IDP>=:FIRST_IDP and RDB$RECORD_VERSION=current_transaction) U "
    "group by IDP) A "
    "join WREG_PEOPLE P on P.IDP=A.IDP order by P.IDP").arg(kPersonText);
const QString kInsertJournal = QStringLiteral(
    "insert into JOURNAL (ID, USERID, OPER, OBJ, OBJID, DESCR) values (gen_id(g_autoinc,1), :USERID, :OPER, :OBJ, :OBJID, :DESCR)");

QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// What a person's scheme is compared by: the international name, or the medicine itself when it
// has none.
QString schemeMedicineKey(const QString& mnn, qint64 medicine)
{
    return mnn.isEmpty() ? QStringLiteral("#") + QString::number(medicine) : mnn;
}

}  // namespace

PrescriptionMerge::PrescriptionMerge(db::Database& database, const core::RunState& state, double months, Log log)
    : m_database(database),
      m_state(state),
      m_months(months),
      m_log(std::move(log)),
      m_lookup(database),
      m_insertPerson(database, kInsertPerson),
      m_updatePerson(database, kUpdatePerson),
      m_findSchemes(database, kFindSchemes),
      m_findPresence(database, kFindPresence),
      m_insertPresence(database, kInsertPresence),
      m_insertScheme(database, kInsertScheme),
      m_insertJournal(database, kInsertJournal),
      m_nextIdp(cardwriting::nextKey(database, QStringLiteral("IDP"), QStringLiteral("WREG_PEOPLE"))),
      m_nextIdpreg(cardwriting::nextKey(database, QStringLiteral("IDPREG"), QStringLiteral("WREG_PEOPLEREG"))),
      m_nextIdl(cardwriting::nextKey(database, QStringLiteral("IDL"), QStringLiteral("WREG_LS"))),
      m_firstIdp(m_nextIdp),
      m_firstIdpreg(m_nextIdpreg),
      m_firstIdl(m_nextIdl)
{
}

int PrescriptionMerge::merge(const PrescribedRow& row)
{
    int added = 0;
    const qint64 idp = person(row, added);
    if (hasSchemeOfSameMedicine(idp, row))
        return added;
    const Presence found = presence(idp, row, added);
    addScheme(idp, found, row);
    return added + 1;
}

qint64 PrescriptionMerge::person(const PrescribedRow& row, int& added)
{
    const QString key = PersonLookup::isIdentitySnils(row.snils)
                            ? row.snils
                            : u'|' + row.surname + u'|' + row.name + u'|' + row.patronymic + u'|'
                                  + row.birthDate.toString(Qt::ISODate);
    auto known = m_persons.find(key);
    if (known == m_persons.end()) {
        if (std::optional<FoundPerson> found = findPerson(row))
            known = m_persons.insert(key, *found);
    }
    if (known != m_persons.end()) {
        updateFoundPerson(*known, row);
        return known->idp;
    }
    m_insertPerson.bind({{QStringLiteral("FAM"), textOrNull(row.surname)},
                         {QStringLiteral("IM"), textOrNull(row.name)},
                         {QStringLiteral("OT"), textOrNull(row.patronymic)},
                         {QStringLiteral("W"), textOrNull(row.sex)},
                         {QStringLiteral("DR"), row.birthDate.isValid() ? QVariant(row.birthDate) : QVariant()},
                         {QStringLiteral("ADRESS"), textOrNull(row.address)},
                         {QStringLiteral("SS"), textOrNull(row.snils)},
                         {QStringLiteral("LPU_ID"), m_state.institutionId},
                         {QStringLiteral("USERID"), m_state.userName},
                         {QStringLiteral("LTYPE"), row.source}});
    const qint64 idp =
        cardwriting::executeInsert(m_database, m_insertPerson, QStringLiteral("IDP"), QStringLiteral("WREG_PEOPLE"), m_nextIdp);
    m_nextIdp = idp + 1;
    m_persons.insert(key, FoundPerson{idp, row.source, row.sex});
    m_newPersons.insert(idp);
    m_medicines.insert(idp, {});
    log([&] { return QStringLiteral("Добавлен пациент: ") + personText(row); });
    ++added;
    return idp;
}

std::optional<FoundPerson> PrescriptionMerge::findPerson(const PrescribedRow& row)
{
    const QString& institution = m_state.institutionId;
    return PersonLookup::isIdentitySnils(row.snils)
               ? m_lookup.bySnils(row.snils, institution)
               : m_lookup.byNames(row.surname, row.name, row.patronymic, row.birthDate, institution);
}

// A person the register already holds gets only what the prescription knows better: the sex
// when none is recorded, and the federal benefit for a regional person with a federal
// prescription.
void PrescriptionMerge::updateFoundPerson(FoundPerson& found, const PrescribedRow& row)
{
    if (row.sex.isEmpty() || !found.sex.isEmpty())
        return;
    found.sex = row.sex;
    if (found.ltype == 2 && row.source == 1)
        found.ltype = 1;
    m_updatePerson.bind({{QStringLiteral("W"), row.sex}, {QStringLiteral("LTYPE"), found.ltype}, {QStringLiteral("IDP"), found.idp}});
    m_updatePerson.execute();
    // Not an addition: the journal keeps it, the dialog's list of loaded records does not.
    writeJournal(QStringLiteral("E"), found.idp, QStringLiteral("Изменён пациент: ") + personText(row));
}

bool PrescriptionMerge::hasSchemeOfSameMedicine(qint64 idp, const PrescribedRow& row)
{
    auto known = m_medicines.find(idp);
    if (known == m_medicines.end()) {
        QSet<QString> medicines;
        m_findSchemes.bind(QStringLiteral("IDP"), idp);
        m_findSchemes.openCursor();
        while (m_findSchemes.next())
            medicines.insert(schemeMedicineKey(m_findSchemes.value(0).toString().trimmed(), m_findSchemes.value(1).toLongLong()));
        known = m_medicines.insert(idp, medicines);
    }
    return known->contains(schemeMedicineKey(row.mnn, row.medicine));
}

PrescriptionMerge::Presence PrescriptionMerge::presence(qint64 idp, const PrescribedRow& row, int& added)
{
    // A federal prescription takes any presence in register 7, whatever its diagnosis.
    const QString ds = row.diagnosis.left(3);
    const PresenceKey key{idp, row.source, row.source == 1 ? QString() : ds};
    if (const auto known = m_presences.find(key); known != m_presences.end())
        return known->second;
    if (!m_newPersons.contains(idp)) {
        if (const std::optional<Presence> found = findPresence(idp, row.source, ds)) {
            m_presences.emplace(key, *found);
            return *found;
        }
    }
    m_insertPresence.bind({{QStringLiteral("IDP"), idp},
                           {QStringLiteral("IDREG"), row.source == 1 ? 7 : 6},
                           {QStringLiteral("LTYPE"), row.source},
                           {QStringLiteral("DATE_B"), row.firstDate},
                           {QStringLiteral("MKB"), textOrNull(row.diagnosis)},
                           {QStringLiteral("USERID"), m_state.userName}});
    const Presence made{cardwriting::executeInsert(m_database, m_insertPresence, QStringLiteral("IDPREG"),
                                                   QStringLiteral("WREG_PEOPLEREG"), m_nextIdpreg),
                        row.source == 1 ? 7 : 6};
    m_nextIdpreg = made.idpreg + 1;
    m_presences.emplace(key, made);
    log([&] { return QStringLiteral("Добавлено присутствие по диагнозу ") + row.diagnosis + QStringLiteral(" для ") + personText(row); });
    ++added;
    return made;
}

std::optional<PrescriptionMerge::Presence> PrescriptionMerge::findPresence(qint64 idp, int source, const QString& ds)
{
    m_findPresence.bind({{QStringLiteral("LTYPE"), source},
                         {QStringLiteral("IDP"), idp},
                         {QStringLiteral("DS"), ds},
                         {QStringLiteral("TODAY"), core::today()}});
    m_findPresence.openCursor();
    std::optional<Presence> found;
    if (m_findPresence.next())
        found = Presence{m_findPresence.value(0).toLongLong(), m_findPresence.value(1).toInt()};
    m_findPresence.closeCursor();
    return found;
}

void PrescriptionMerge::addScheme(qint64 idp, const Presence& presence, const PrescribedRow& row)
{
    const db::Numeric packs = row.packs.rescaled(2);
    m_insertScheme.bind({{QStringLiteral("IDP"), idp},
                         {QStringLiteral("IDLS"), row.medicine},
                         {QStringLiteral("IDREG"), presence.idreg},
                         {QStringLiteral("IDPREG"), presence.idpreg},
                         {QStringLiteral("LTYPE"), row.source},
                         {QStringLiteral("DATEADDEDIT"), row.firstDate},
                         {QStringLiteral("KOLMONTH"), QVariant::fromValue(db::Numeric::fromDouble(row.packs.toDouble() / m_months, 1))},
                         {QStringLiteral("KOLHALFYEAR"), QVariant::fromValue(packs)},
                         {QStringLiteral("KOLLSNEW"), QVariant::fromValue(packs)},
                         {QStringLiteral("USERID"), m_state.userName}});
    m_nextIdl = cardwriting::executeInsert(m_database, m_insertScheme, QStringLiteral("IDL"), QStringLiteral("WREG_LS"), m_nextIdl) + 1;
    m_medicines[idp].insert(schemeMedicineKey(row.mnn, row.medicine));
    log([&] {
        return QStringLiteral("Добавлена схема лечения ") + row.medicineName.left(50) + QStringLiteral("... для ") + personText(row);
    });
}

// The line is made only when somebody reads the log.
void PrescriptionMerge::log(const std::function<QString()>& line) const
{
    if (m_log)
        m_log(line());
}

void PrescriptionMerge::writeJournal(const QString& oper, qint64 idp, const QString& text)
{
    m_insertJournal.bind({{QStringLiteral("USERID"), m_state.userName},
                          {QStringLiteral("OPER"), oper},
                          {QStringLiteral("OBJ"), QStringLiteral("WREG_PEOPLE")},
                          {QStringLiteral("OBJID"), QString::number(idp)},
                          {QStringLiteral("DESCR"), text.left(500)}});
    m_insertJournal.execute();
}

// The journal lines of the additions, by one statement over the rows this merge added (their
// keys begin where the merge began counting), after the last row: a load of many thousand rows
// would otherwise spend as much on its journal as on the register's rows.
void PrescriptionMerge::finish()
{
    db::Statement statement(m_database, kLoadJournal);
    statement.bind({{QStringLiteral("USERID"), m_state.userName},
                    {QStringLiteral("FIRST_IDP"), m_firstIdp},
                    {QStringLiteral("FIRST_IDPREG"), m_firstIdpreg},
                    {QStringLiteral("FIRST_IDL"), m_firstIdl}});
    statement.execute();
}

QString PrescriptionMerge::personText(const PrescribedRow& row) const
{
    return row.snils + u' ' + row.surname + u' ' + row.name + u' ' + row.patronymic + u' '
           + row.birthDate.toString(QStringLiteral("dd.MM.yyyy"));
}

}  // namespace beneficiaries
