/*
 * Writes the rows of an import from the older register into WREG_PEOPLE, WREG_PEOPLEREG, WREG_LS
 * and WREG_PEOPLECATL, through statements prepared once in the constructor and reused for each
 * row. The constructor also reads the character widths of those tables' text columns, which
 * checkWidths uses to throw TooLong before a row is sent. clearInstitution reads the next key of
 * each table through prepareKeys and then deletes the institution's rows. Each insert method hands
 * out keys by counting on from those values, so before clearInstitution runs the counters are
 * still 0. Persons are matched through PersonLookup, and a match by names must also agree on SNILS
 * text and address.
 */
#include "register/OldRegisterWriter.h"

#include "db/Database.h"
#include "register/CardWriting.h"

namespace beneficiaries {
namespace {

const QString kInsertPersonSql = QStringLiteral(
    "insert into WREG_PEOPLE (IDP, FAM, IM, OT, W, DR, ADRESS, SS, LPU_ID, USERID, LTYPE) "
    "values (:IDP, :FAM, :IM, :OT, :W, :DR, :ADRESS, :SS, :LPU_ID, :USERID, :LTYPE)");
// The statement names every presence column. insertPresence clears the bindings first, so any
// column the caller does not bind is written as NULL.
const QString kInsertPresenceSql = QStringLiteral(
    "insert into WREG_PEOPLEREG (IDPREG, IDP, LTYPE, DATE_E, DATE_B, MKB, IDREG, SPRAV_VK, DSYEAR, FAMDOCTOR, IMDOCTOR, "
    "OTDOCTOR, DATADOCTOR, ENMG, DATAENMG, HBALC, GLUKOZAKROV, IMT, HOSPITAL, PLACEOFRESIDENCE, USERID, DATE_EDIT, "
    "FULLYEAR, FIELDKVARTAL, FIELDYEAR) values (:IDPREG, :IDP, :LTYPE, :DATE_E, :DATE_B, :MKB, :IDREG, :SPRAV_VK, "
    ":DSYEAR, :FAMDOCTOR, :IMDOCTOR, :OTDOCTOR, :DATADOCTOR, :ENMG, :DATAENMG, :HBALC, :GLUKOZAKROV, :IMT, :HOSPITAL, "
    ":PLACEOFRESIDENCE, :USERID, :DATE_EDIT, :FULLYEAR, :FIELDKVARTAL, :FIELDYEAR)");
// IDPREG stays empty: the upgrade's repair links the schemes to their presences.
const QString kInsertSchemeSql = QStringLiteral(
    "insert into WREG_LS (IDL, KOLMONTH, KOLHALFYEAR, IDP, IDLS, IDREG, DATEADDEDIT, LTYPE, TOPICAL, KOLDAY, KOLLSNEW, "
    "USERID, EDIZM, YEARNEW) values (:IDL, :KOLMONTH, :KOLHALFYEAR, :IDP, :IDLS, :IDREG, :DATEADDEDIT, :LTYPE, :TOPICAL, "
    ":KOLDAY, :KOLLSNEW, :USERID, :EDIZM, :YEARNEW)");
const QString kInsertCategorySql = QStringLiteral(
    "insert into WREG_PEOPLECATL (IDPC, C_CATL, IDP, USERID, DATE_EN, DSKOD, DATE_BN, LTYPE) "
    "values (:IDPC, :C_CATL, :IDP, :USERID, :DATE_EN, :DSKOD, :DATE_BN, 2)");
// The parameter is cast: beside the three characters of the substring the server would take it
// for a text of three characters and refuse a longer code.
const QString kFindDiagnosisPresenceSql = QStringLiteral(
    "select first 1 IDPREG from WREG_PEOPLEREG where IDP=:IDP and LTYPE=2 "
    "and (MKB=cast(:MKB as varchar(100)) or (MKB is not null and substring(MKB from 1 for 3)=cast(:MKB as varchar(100))))");

// The rows of the institution's persons go first, the persons last: nothing is left pointing
// at a person that is gone.
const char* const kClearStatements[] = {
    "delete from WREG_PEOPLECATL where IDP in (select IDP from WREG_PEOPLE where LPU_ID=:LPU_ID)",
    "delete from WREG_PEOPLEREG where IDP in (select IDP from WREG_PEOPLE where LPU_ID=:LPU_ID)",
    "delete from WREG_LS where IDP in (select IDP from WREG_PEOPLE where LPU_ID=:LPU_ID)",
    "delete from WREG_PEOPLE where LPU_ID=:LPU_ID",
};

// Compares the trimmed string forms, so a stored number and the same digits as text are equal, a
// stored NULL equals an empty given value, and case matters.
bool sameValue(const QVariant& stored, const QVariant& given)
{
    const QString left = stored.toString().trimmed();
    const QString right = given.toString().trimmed();
    return left == right;
}

}  // namespace

// Every statement is prepared here once for the whole run. readWidths runs in the body, so the
// widths are known before any insert.
OldRegisterWriter::OldRegisterWriter(db::Database& database, QString institution, QString user)
    : m_database(database),
      m_institution(std::move(institution)),
      m_user(std::move(user)),
      m_lookup(database),
      m_personDocuments(database, QStringLiteral("select SS, ADRESS from WREG_PEOPLE where IDP=:IDP")),
      m_insertPerson(database, kInsertPersonSql),
      m_updateSexAndSource(database, QStringLiteral("update WREG_PEOPLE set W=:W, LTYPE=:LTYPE where IDP=:IDP")),
      m_moveToRegional(database, QStringLiteral("update WREG_PEOPLE set LTYPE=2 where IDP=:IDP and LTYPE is distinct from 2")),
      m_insertPresence(database, kInsertPresenceSql),
      m_insertScheme(database, kInsertSchemeSql),
      m_insertCategory(database, kInsertCategorySql),
      m_findDiagnosisPresence(database, kFindDiagnosisPresenceSql),
      m_setPresenceDiagnosis(database, QStringLiteral("update WREG_PEOPLEREG set MKB=:MKB where IDPREG=:IDPREG"))
{
    readWidths();
}

void OldRegisterWriter::clearInstitution()
{
    // prepareKeys is called only here, so the insert methods rely on clearInstitution having run
    // first in each import.
    prepareKeys();
    for (const char* sql : kClearStatements) {
        // Each delete is prepared on the spot because it runs once per import. Only LPU_ID is
        // bound.
        db::Statement statement(m_database, QString::fromLatin1(sql));
        statement.bind(QStringLiteral("LPU_ID"), m_institution);
        statement.execute();
    }
}

void OldRegisterWriter::readWidths()
{
    // Reads the character length of every text column of the four tables from the server's system
    // tables. Columns without a character length are left out, so m_widths holds text columns
    // only. The names are trimmed so that they match the plain names checkWidths is given.
    db::Statement statement(m_database, QStringLiteral(
        "select trim(rf.RDB$RELATION_NAME), trim(rf.RDB$FIELD_NAME), f.RDB$CHARACTER_LENGTH from RDB$RELATION_FIELDS rf "
        "join RDB$FIELDS f on f.RDB$FIELD_NAME=rf.RDB$FIELD_SOURCE where f.RDB$CHARACTER_LENGTH is not null and "
        "rf.RDB$RELATION_NAME in ('WREG_PEOPLE', 'WREG_PEOPLEREG', 'WREG_LS', 'WREG_PEOPLECATL')"));
    statement.openCursor();
    while (statement.next())
        m_widths[statement.value(0).toString()].insert(statement.value(1).toString(), statement.value(2).toInt());
    statement.closeCursor();
}

void OldRegisterWriter::checkWidths(const QString& table, db::Statement::Bindings values) const
{
    // A table with no entry gives an empty hash, and then nothing is checked.
    const QHash<QString, int> widths = m_widths.value(table);
    for (const auto& [column, value] : values) {
        // Only QString values are measured, so NULLs, dates and numbers pass. A column missing
        // from the table's hash gets width -1 and is skipped.
        if (value.typeId() != QMetaType::QString)
            continue;
        const int width = widths.value(column, -1);
        // Length is QString::size. With width 30, a 31-character surname throws TooLong{"FAM", 30,
        // surname} before the insert runs.
        if (width >= 0 && value.toString().size() > width)
            throw TooLong{column, width, value.toString()};
    }
}

void OldRegisterWriter::prepareKeys()
{
    // Each counter starts from cardwriting::nextKey for its table's key column and is advanced
    // only by this writer's inserts.
    m_nextPerson = cardwriting::nextKey(m_database, QStringLiteral("IDP"), QStringLiteral("WREG_PEOPLE"));
    m_nextPresence = cardwriting::nextKey(m_database, QStringLiteral("IDPREG"), QStringLiteral("WREG_PEOPLEREG"));
    m_nextScheme = cardwriting::nextKey(m_database, QStringLiteral("IDL"), QStringLiteral("WREG_LS"));
    m_nextCategory = cardwriting::nextKey(m_database, QStringLiteral("IDPC"), QStringLiteral("WREG_PEOPLECATL"));
}

std::optional<FoundPerson> OldRegisterWriter::findPerson(const OldPerson& person)
{
    const QString snils = person.snils.toString();
    // With a number that identifies a person, both of the register's rules ask for the same
    // number: its index decides. Any other text in the column is matched like no number at all.
    if (PersonLookup::isIdentitySnils(snils))
        return m_lookup.bySnils(snils, m_institution);
    // Without an identity SNILS, the lookup goes by names and birth date within the institution.
    std::optional<FoundPerson> found =
        m_lookup.byNames(person.surname.toString(), person.name.toString(), person.patronymic.toString(),
                         person.birthDate.toDate(), m_institution);
    // A name match whose stored SNILS or address differs is dropped, so the result is empty.
    if (found && !sameSnilsAndAddress(found->idp, person))
        found.reset();
    return found;
}

bool OldRegisterWriter::sameSnilsAndAddress(qint64 idp, const OldPerson& person)
{
    // The shared statement is rebound, and its cursor is opened and closed on each call, so it is
    // ready for the next person.
    m_personDocuments.bind(QStringLiteral("IDP"), idp);
    m_personDocuments.openCursor();
    // A person whose row cannot be read gives false through next(). Both columns must be equal in
    // sameValue's trimmed string form.
    const bool same = m_personDocuments.next() && sameValue(m_personDocuments.value(0), person.snils)
                      && sameValue(m_personDocuments.value(1), person.address);
    m_personDocuments.closeCursor();
    return same;
}

qint64 OldRegisterWriter::insertPerson(const OldPerson& person)
{
    // Only the four text fields are checked; SNILS, sex and source are bound unchecked.
    checkWidths(QStringLiteral("WREG_PEOPLE"), {{QStringLiteral("FAM"), person.surname},
                                                {QStringLiteral("IM"), person.name},
                                                {QStringLiteral("OT"), person.patronymic},
                                                {QStringLiteral("ADRESS"), person.address}});
    // The key is taken only after the width check passes, so a TooLong does not use up a person
    // key.
    const qint64 idp = m_nextPerson++;
    m_insertPerson
        .bind({{QStringLiteral("IDP"), idp},
               {QStringLiteral("FAM"), person.surname},
               {QStringLiteral("IM"), person.name},
               {QStringLiteral("OT"), person.patronymic},
               {QStringLiteral("W"), person.sex},
               {QStringLiteral("DR"), person.birthDate},
               {QStringLiteral("ADRESS"), person.address},
               {QStringLiteral("SS"), person.snils},
               {QStringLiteral("LPU_ID"), m_institution},
               {QStringLiteral("USERID"), m_user},
               {QStringLiteral("LTYPE"), person.source}})
        .execute();
    return idp;
}

void OldRegisterWriter::updateSexAndSource(qint64 idp, const QVariant& sex, const QVariant& source)
{
    m_updateSexAndSource.bind({{QStringLiteral("W"), sex}, {QStringLiteral("LTYPE"), source}, {QStringLiteral("IDP"), idp}})
        .execute();
}

void OldRegisterWriter::moveToRegionalSource(qint64 idp)
{
    // The statement's own condition makes this a no-op for a person already at LTYPE 2.
    m_moveToRegional.bind(QStringLiteral("IDP"), idp).execute();
}

qint64 OldRegisterWriter::insertPresence(qint64 idp, db::Statement::Bindings values)
{
    checkWidths(QStringLiteral("WREG_PEOPLEREG"), values);
    // Like the person key, the presence key is taken after the width check.
    const qint64 idpreg = m_nextPresence++;
    // Columns the caller does not name are empty, not left over from the previous row.
    m_insertPresence.clearBindings();
    m_insertPresence.bind(values);
    m_insertPresence.bind({{QStringLiteral("IDPREG"), idpreg}, {QStringLiteral("IDP"), idp}, {QStringLiteral("USERID"), m_user}})
        .execute();
    return idpreg;
}

void OldRegisterWriter::insertScheme(qint64 idp, db::Statement::Bindings values)
{
    checkWidths(QStringLiteral("WREG_LS"), values);
    // As for presences, clearing keeps a previous scheme's columns out of this row.
    m_insertScheme.clearBindings();
    m_insertScheme.bind(values);
    // The scheme key is counted on here but not returned.
    m_insertScheme.bind({{QStringLiteral("IDL"), m_nextScheme++}, {QStringLiteral("IDP"), idp}, {QStringLiteral("USERID"), m_user}})
        .execute();
}

void OldRegisterWriter::insertCategory(qint64 idp, const Category& category)
{
    // Only code and diagnosis are width-checked. The statement itself fixes LTYPE at 2, so every
    // category the import writes has that source.
    checkWidths(QStringLiteral("WREG_PEOPLECATL"), {{QStringLiteral("C_CATL"), category.code}, {QStringLiteral("DSKOD"), category.diagnosis}});
    m_insertCategory
        .bind({{QStringLiteral("IDPC"), m_nextCategory++},
               {QStringLiteral("C_CATL"), category.code},
               {QStringLiteral("IDP"), idp},
               {QStringLiteral("USERID"), m_user},
               {QStringLiteral("DATE_EN"), category.end},
               {QStringLiteral("DSKOD"), category.diagnosis},
               {QStringLiteral("DATE_BN"), category.begin}})
        .execute();
}

bool OldRegisterWriter::hasPresenceForDiagnosis(qint64 idp, const QVariant& diagnosis)
{
    // The same value serves both uses of :MKB, an exact match or the stored code's first three
    // characters. Diagnosis "E11" finds a stored "E11.9", while "E11.9" finds only an exact
    // "E11.9".
    m_findDiagnosisPresence.bind({{QStringLiteral("IDP"), idp}, {QStringLiteral("MKB"), diagnosis}});
    return firstKey(m_findDiagnosisPresence).has_value();
}

void OldRegisterWriter::setPresenceDiagnosis(qint64 idpreg, const QVariant& diagnosis)
{
    m_setPresenceDiagnosis.bind({{QStringLiteral("MKB"), diagnosis}, {QStringLiteral("IDPREG"), idpreg}}).execute();
}

std::optional<qint64> OldRegisterWriter::firstKey(db::Statement& statement)
{
    // Opens the cursor, reads at most one row and closes it, so the statement can be bound and run
    // again. No row gives an empty optional.
    statement.openCursor();
    std::optional<qint64> key;
    if (statement.next())
        key = statement.value(0).toLongLong();
    statement.closeCursor();
    return key;
}

}  // namespace beneficiaries
