/*
 * Backs the register's person card: builds a blank record for the window's financing source, loads
 * a person from WREG_PEOPLE, or prefills one from the Pension Fund's REGISTR table. save() runs in
 * a fixed order: it upper-cases the names, checks the documents, asks the user to confirm,
 * searches for duplicates and checks a change of source, then writes and journals. The person and,
 * for a card with a category, a new WREG_PEOPLECATL row are written in the connection's
 * transaction. Any failure rolls the transaction back and resets a new person's key. Other queries
 * compare the card with the Pension Fund's latest load.
 */
#include "register/PersonCard.h"

#include "core/AppError.h"
#include "core/Clock.h"
#include "core/Journal.h"
#include "core/PersonDocuments.h"
#include "core/Prompts.h"
#include "core/RunState.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Statement.h"
#include "register/CardWriting.h"
#include "register/PensionFundCategory.h"

#include <QStringList>

namespace beneficiaries {
namespace {

// Ends every document refusal, and is the whole message when no usable document is given.
const QString kDocumentsTail = QStringLiteral("Укажите верный номер СНИЛС, номер постоянного полиса или свидетельства о рождении.");
// Patronymics may be missing: an empty one and a missing one are the same.
const QString kSameNames = QStringLiteral(
    "upper(FAM)=upper(:FAM) and upper(IM)=upper(:IM) and upper(coalesce(OT,''))=upper(cast(:OT as varchar(100)))");

// A text parameter that is never null: a missing patronymic is compared as an empty one.
QVariant textOrEmpty(const QVariant& text)
{
    // Used together with coalesce(OT,'') in kSameNames, which makes a stored NULL patronymic equal
    // to this empty text.
    return QVariant(text.isValid() ? text.toString() : QStringLiteral(""));
}

QVariant textOrNull(const QString& text)
{
    // An empty string is bound as NULL, so the columns never receive empty texts from the card.
    return text.isEmpty() ? QVariant() : QVariant(text);
}

QVariant dateOrNull(const QDate& date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

QString digitsOf(const QString& text)
{
    // Keeps only digit characters, so "12 34-56" gives "123456".
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit())
            digits.append(c);
    }
    return digits;
}

bool certificateValid(const PersonRecord& record)
{
    // The series is normalized and the number reduced to digits before
    // core::isValidBirthCertificate checks them together with both dates.
    return core::isValidBirthCertificate(normalizedSeries(record.series()), digitsOf(record.certificateNumber),
                                         record.birthDate, record.certificateDate);
}

bool sameText(const QVariant& stored, const QString& typed)
{
    // Case and surrounding blanks do not count, and a stored NULL equals a blank typed text.
    return stored.toString().trimmed().toUpper() == typed.trimmed().toUpper();
}

// The error's kind, as the saving error names it.
QString errorKind(const std::exception& error)
{
    // The kind name opens the saving error's message in write().
    if (dynamic_cast<const db::DbError*>(&error))
        return QStringLiteral("DbError");
    if (dynamic_cast<const core::AppError*>(&error))
        return QStringLiteral("AppError");
    return QStringLiteral("Error");
}

QString errorText(const std::exception& error)
{
    // An AppError gives its own message; any other exception gives what(), read as UTF-8.
    if (const auto* app = dynamic_cast<const core::AppError*>(&error))
        return app->message();
    return QString::fromStdString(error.what());
}

}  // namespace

PersonCard::PersonCard(db::Database& database, core::Prompts& prompts, const core::RunState& state, int windowSource)
    : m_database(database), m_prompts(prompts), m_state(state), m_windowSource(windowSource)
{
}

PersonRecord PersonCard::blank() const
{
    // Every card starts from this: the window's source as LTYPE, the kBlank* values in the
    // document fields, and a category expected.
    PersonRecord record;
    record.ltype = m_windowSource;
    record.snils = kBlankSnils;
    record.policy = kBlankPolicy;
    record.certificateNumber = kBlankNumber;
    record.seriesRoman = kBlankRoman;
    record.seriesLetters = kBlankLetters;
    record.withCategory = true;
    return record;
}

PersonRecord PersonCard::load(qint64 idp) const
{
    db::Statement statement(m_database, QStringLiteral("select * from WREG_PEOPLE\n  where WREG_PEOPLE.idp=:idp"));
    const db::Dataset rows = statement.bind(QStringLiteral("idp"), idp).open();
    // No row means the person was deleted or changed by someone else, so loading stops with an
    // error.
    if (rows.isEmpty())
        throw core::AppError(QStringLiteral("Пациент не найден в регистре: возможно, его запись изменена другим пользователем."));
    // Fields are read by name from the first row only.
    auto value = [&rows](const char* field) { return rows.value(0, QString::fromLatin1(field)); };
    PersonRecord record = blank();
    record.idp = idp;
    record.ltype = value("LTYPE").toInt();
    // An empty stored document keeps blank()'s value instead of an empty text.
    if (!value("SS").toString().isEmpty())
        record.snils = value("SS").toString();
    if (!value("NPOL").toString().isEmpty())
        record.policy = value("NPOL").toString();
    if (!value("NDOC").toString().isEmpty())
        record.certificateNumber = value("NDOC").toString();
    const QString series = value("SDOC").toString();
    // A stored series "roman-letters" is split at the first hyphen, and the roman part is padded
    // with underscores to four characters: "XII-AB" gives "XII_" and "AB". A series without a
    // hyphen keeps blank()'s parts.
    if (series.contains(u'-')) {
        record.seriesRoman = series.section(u'-', 0, 0).leftJustified(4, u'_');
        record.seriesLetters = series.section(u'-', 1);
    }
    record.certificateDate = value("DATEDOC").toDate();
    record.military = value("SVO").toInt();
    record.surname = value("FAM").toString();
    record.name = value("IM").toString();
    record.patronymic = value("OT").toString();
    record.sex = value("W").toString();
    record.birthDate = value("DR").toDate();
    record.address = value("ADRESS").toString();
    record.comment = value("COMMENT").toString();
    // The card has a category when any WREG_PEOPLECATL row of the person has DEL other than '+'.
    // In SQL a NULL DEL does not satisfy <>'+', so such a row does not count.
    record.withCategory = !db::Statement(m_database, QStringLiteral("select idpc from WREG_PEOPLECATL where IDP=:IDP and "
                                                                    "WREG_PEOPLECATL.DEL<>'+'"))
                               .bind(QStringLiteral("IDP"), idp)
                               .scalar()
                               .isValid();
    return record;
}

std::variant<PersonRecord, qint64> PersonCard::fromPensionFund(const QString& key) const
{
    // The part before the first '|' is the SNILS, and the part after it is read as an ISO date.
    const QString snils = key.section(u'|', 0, 0);
    const QDate loaded = QDate::fromString(key.section(u'|', 1), Qt::ISODate);
    db::Statement statement(m_database, QStringLiteral("Select * from REGISTR where SS=:SS and DATE_REG=:DATE_REG"));
    const db::Dataset rows = statement.bind({{QStringLiteral("SS"), snils}, {QStringLiteral("DATE_REG"), loaded}}).open();
    PersonRecord record = blank();
    // With no REGISTR row the result is a blank card, not an error.
    if (rows.isEmpty())
        return record;
    auto value = [&rows](const char* field) { return rows.value(0, QString::fromLatin1(field)); };
    // Among persons not marked deleted with the same names and birth date, the ordering puts the
    // lowest LTYPE first and then the lowest IDP.
    db::Statement byNames(m_database, QStringLiteral("SELECT IDP from WREG_PEOPLE where ") + kSameNames
                                          + QStringLiteral(" and DR=:DR and DEL<>'+' order by ltype, idp"));
    QVariant found = byNames.bind({{QStringLiteral("FAM"), value("FAM")}, {QStringLiteral("IM"), value("IM")},
                                   {QStringLiteral("OT"), textOrEmpty(value("OT"))}, {QStringLiteral("DR"), value("DR")}})
                         .scalar();
    // Falls back to the same SNILS only when no person matches by names.
    if (!found.isValid())
        found = db::Statement(m_database, QStringLiteral("SELECT IDP from WREG_PEOPLE where SS=:SS and DEL<>'+' order by ltype, idp"))
                    .bind(QStringLiteral("SS"), value("SS"))
                    .scalar();
    // A person already in the register gives its IDP, and no record is filled.
    if (found.isValid())
        return found.toLongLong();
    // Names and sex are upper-cased to the form save() stores. The address comes from REGISTR's
    // ADRES column.
    record.surname = value("FAM").toString().toUpper();
    record.name = value("IM").toString().toUpper();
    record.patronymic = value("OT").toString().toUpper();
    record.birthDate = value("DR").toDate();
    record.snils = value("SS").toString();
    record.address = value("ADRES").toString();
    if (!value("SN_POL").toString().isEmpty())
        record.policy = value("SN_POL").toString();
    if (!value("W").toString().isEmpty())
        record.sex = value("W").toString().toUpper();
    // Only a code that some S_KATL category lists sets the category; otherwise categoryCode keeps
    // blank()'s value.
    if (const std::optional<QString> category = categoryOfPensionCode(m_database, value("C_KAT1").toString()))
        record.categoryCode = *category;
    record.categoryStart = value("DB_EDV").toDate();
    return record;
}

std::optional<qint64> PersonCard::save(PersonRecord& record)
{
    // Names are normalized before any check, so the duplicate search and the write see the same
    // upper-case text. The caller's record keeps these changes even when saving is refused.
    record.surname = record.surname.trimmed().toUpper();
    record.name = record.name.trimmed().toUpper();
    record.patronymic = record.patronymic.trimmed().toUpper();
    // These refusals show a message or take the user's answer and return nothing. refuseDuplicate
    // and sourceChangeAllowed can throw instead.
    if (!documentsAccepted(record) || !confirmedByUser(record))
        return std::nullopt;
    refuseDuplicate(record);
    if (!sourceChangeAllowed(record))
        return std::nullopt;
    // IDP 0 marks a card that was never saved.
    const bool isNew = record.idp == 0;
    // write() sets record.idp for a new person, and the journal entry then names that key.
    write(record, isNew);
    writeJournal(record, isNew);
    return record.idp;
}

bool PersonCard::documentsAccepted(const PersonRecord& record) const
{
    const bool snils = snilsGiven(record.snils);
    const bool policy = policyGiven(record.policy);
    const bool number = certificateNumberGiven(record.certificateNumber);
    const bool roman = seriesRomanGiven(record.seriesRoman);
    const bool certificate = certificateValid(record);
    QString message;
    // The order decides the message: a wrong SNILS is reported first, then a wrong policy, then
    // any certificate field given while the certificate fails. Last comes the case where neither
    // SNILS nor policy is given and no valid certificate has both number and roman series.
    if (snils && !core::isValidSnils(record.snils))
        message = QStringLiteral("Неверный СНИЛС. ") + kDocumentsTail;
    else if (policy && !core::isValidPolicyNumber(record.policy))
        message = QStringLiteral("Неверный Полис. ") + kDocumentsTail;
    else if (!certificate && (number || roman || seriesLettersGiven(record.seriesLetters)))
        message = QStringLiteral("Неверное свидетельство о рождении. ") + kDocumentsTail;
    else if (!snils && !policy && !(certificate && number && roman))
        message = kDocumentsTail;
    if (message.isEmpty())
        return true;
    m_prompts.error(message);
    return false;
}

bool PersonCard::confirmedByUser(const PersonRecord& record) const
{
    const QString title = QStringLiteral("Подтверждение сохранения");
    // Asks only about the first empty field, surname before name, and any answer but yes stops
    // saving.
    if (record.surname.isEmpty() || record.name.isEmpty()) {
        const QString field = record.surname.isEmpty() ? QStringLiteral("Фамилия") : QStringLiteral("Имя");
        if (!m_prompts.confirm(QStringLiteral("Вы уверены, что хотите оставить незаполненным поле") + u' ' + field + u'?', title))
            return false;
    }
    // An excluded person with an end date needs one more confirmation, and its answer is the
    // result.
    if (record.withCategory && record.excluded && record.categoryEnd.isValid())
        return m_prompts.confirm(QStringLiteral("Пациент является исключённым?"), title);
    return true;
}

void PersonCard::refuseDuplicate(const PersonRecord& record) const
{
    const bool snils = snilsGiven(record.snils);
    const bool policy = policyGiven(record.policy);
    // The certificate takes part only when given, in the digits-only and normalized forms
    // writePerson stores, so it compares with stored NDOC and SDOC.
    const QString number = certificateNumberGiven(record.certificateNumber) ? digitsOf(record.certificateNumber) : QString();
    const QString series = seriesRomanGiven(record.seriesRoman) ? normalizedSeries(record.series()) : QString();
    // A row is a duplicate when it has the same names, sex and birth date and DEL '-', or when it
    // shares any one non-empty SNILS, policy, or both certificate fields. Rows with DEL '+' never
    // count. A document not given is bound as NULL, and a comparison with NULL matches nothing.
    QString sql = QStringLiteral(
        "select WREG_PEOPLE.* from WREG_PEOPLE where del<>'+' and ((") + kSameNames + QStringLiteral(
        " and WREG_PEOPLE.DEL='-' and upper(W)=upper(:W) and DR=:DR) or ((SS<>'') and (SS=:SS)) or "
        "((NPOL<>'') and (NPOL=:NPOL)) or ((NDOC<>'') and (NDOC=:NDOC) and (SDOC<>'') and (SDOC=:SDOC))) ");
    // On an edit, the person's own row is left out of the search.
    if (record.idp != 0)
        sql += QStringLiteral(" and WREG_PEOPLE.IDP<>:IDP");
    db::Statement statement(m_database, sql);
    statement.bind({{QStringLiteral("FAM"), record.surname}, {QStringLiteral("IM"), record.name},
                    {QStringLiteral("OT"), textOrEmpty(record.patronymic)}, {QStringLiteral("W"), record.sex},
                    {QStringLiteral("DR"), dateOrNull(record.birthDate)},
                    {QStringLiteral("SS"), snils ? QVariant(record.snils) : QVariant()},
                    {QStringLiteral("NPOL"), policy ? QVariant(record.policy) : QVariant()},
                    {QStringLiteral("NDOC"), textOrNull(number)}, {QStringLiteral("SDOC"), textOrNull(series)}});
    if (record.idp != 0)
        statement.bind(QStringLiteral("IDP"), record.idp);
    const db::Dataset found = statement.open();
    if (found.isEmpty())
        return;
    // Only the first duplicate row is described: matches names the fields it shares with the card.
    auto value = [&found](const char* field) { return found.value(0, QString::fromLatin1(field)); };
    QStringList matches;
    if (sameText(value("FAM"), record.surname))
        matches << QStringLiteral("фамилии");
    if (sameText(value("IM"), record.name))
        matches << QStringLiteral("имени");
    if (sameText(value("OT"), record.patronymic))
        matches << QStringLiteral("отчеству");
    if (value("DR").toDate() == record.birthDate)
        matches << QStringLiteral("дате рождения");
    if (snils && sameText(value("SS"), record.snils))
        matches << QStringLiteral("СНИЛС");
    if (policy && sameText(value("NPOL"), record.policy))
        matches << QStringLiteral("полису");
    if (!number.isEmpty() && sameText(value("NDOC"), number) && sameText(value("SDOC"), series))
        matches << QStringLiteral("свидетельству о рождении");
    const QString list = matches.isEmpty() ? QString() : QStringLiteral(" (по ") + matches.join(QStringLiteral(", ")) + QStringLiteral(") ");
    // LTYPE 1 is named federal, and every other value regional.
    const QString source = value("LTYPE").toInt() == 1 ? QStringLiteral("федеральный") : QStringLiteral("региональный");
    // Throws, so save() stops with this message.
    throw core::AppError(QStringLiteral("Дублирование: такой пациент уже существует") + list + QStringLiteral(" в регистре ")
                         + u'"' + source + u'"' + u'!');
}

bool PersonCard::sourceChangeAllowed(const PersonRecord& record) const
{
    // A new person, or one already under the window's source, needs no checks.
    if (record.idp == 0 || record.ltype == m_windowSource)
        return true;
    // Any answer but Yes, Cancel included, stops saving without an error.
    if (m_prompts.ask(QStringLiteral("Запрос"), QStringLiteral("Изменить источник финансирования для пациента?"),
                      core::PromptIcon::Question,
                      (core::PromptButton::Yes | core::PromptButton::No) | int(core::PromptButton::Cancel),
                      core::PromptButton::Yes)
        != core::PromptButton::Yes)
        return false;
    // The checks below look for the person's rows under the window's source, m_windowSource.
    const db::Statement::Bindings previous{{QStringLiteral("IDP"), record.idp}, {QStringLiteral("LTYPE"), m_windowSource}};
    auto exists = [&](const QString& sql) { return db::Statement(m_database, sql).bind(previous).scalar().isValid(); };
    auto existsInForce = [&](const QString& sql) {
        // TODAY comes from core::today(), so a category ending today no longer counts as open.
        return db::Statement(m_database, sql).bind(previous).setDate(QStringLiteral("TODAY"), core::today()).scalar().isValid();
    };
    // An open category under that source always blocks the change.
    if (existsInForce(QStringLiteral("select WREG_PEOPLECATL.IDPC from WREG_PEOPLECATL where IDP=:IDP and LTYPE=:LTYPE and "
                                     "DEL<>'+' and ((DATE_EN is null) or (DATE_EN>:TODAY))")))
        throw core::AppError(QStringLiteral("У пациента есть открытая категория льготности по прошлому источнику финансирования!"));
    // Presences and schemes are checked only when the record's source is 2.
    if (record.ltype != 2)
        return true;
    if (existsInForce(QStringLiteral("select WREG_PEOPLEREG.IDPREG from WREG_PEOPLEREG where IDP=:IDP and LTYPE=:LTYPE and "
                                     "DEL<>'+' and ((DATE_E is null) or (DATE_E>:TODAY))")))
        throw core::AppError(
            QStringLiteral("Пациент присутствует в одном или нескольких регистрах по прошлому источнику финансирования!"));
    // Only schemes marked topical '+' block the change; their end dates are not looked at.
    if (exists(QStringLiteral("select WREG_LS.IDLS from WREG_LS where IDP=:IDP and LTYPE=:LTYPE and DEL<>'+' and topical='+'")))
        throw core::AppError(QStringLiteral("У пациента есть актуальные схемы лечения по прошлому источнику финансирования!"));
    return true;
}

void PersonCard::checkRequiredFields(const PersonRecord& record) const
{
    // Any one of the three documents is enough here; the finer checks were done in
    // documentsAccepted.
    const bool document = snilsGiven(record.snils) || policyGiven(record.policy)
                          || certificateNumberGiven(record.certificateNumber);
    if (record.surname.isEmpty() || record.name.isEmpty() || record.address.trimmed().isEmpty()
        || !record.birthDate.isValid() || !document)
        throw core::AppError(QStringLiteral("Не заполнено одно из обязательных полей Карточки пациента!"));
    if (!record.withCategory)
        return;
    // The diagnosis may be empty only in a window of source 1, and an excluded person needs a
    // category end date.
    if (record.categoryCode.isEmpty() || (record.diagnosis.isEmpty() && m_windowSource != 1)
        || !record.categoryStart.isValid() || (record.excluded && !record.categoryEnd.isValid()))
        throw core::AppError(QStringLiteral("Не заполнено одно из обязательных полей Категории льготности!"));
}

void PersonCard::write(PersonRecord& record, bool isNew)
{
    db::Transaction& transaction = m_database.transaction();
    try {
        // Runs inside the try, so its AppError is rolled back and rewrapped with the kind
        // "AppError" and the saving message.
        checkRequiredFields(record);
        if (isNew) {
            const QString key = QStringLiteral("IDP");
            const QString table = QStringLiteral("WREG_PEOPLE");
            // The callback stores the key it is given in record.idp before writing, so
            // writeCategory below uses the new person's key.
            cardwriting::insertUnderFreshKey(m_database, key, table, cardwriting::nextKey(m_database, key, table),
                                             [&](qint64 idp) {
                                                 record.idp = idp;
                                                 writePerson(record, true);
                                             });
        } else {
            writePerson(record, false);
        }
        // Writes a new category row only when the card has one; an unticked category leaves the
        // stored rows alone.
        if (record.withCategory)
            writeCategory(record);
        // The person and category are committed together.
        transaction.commitRetaining();
    } catch (const db::DbError&) {
        // A new person's IDP goes back to 0, so the next save inserts again instead of updating a
        // row that was rolled back.
        transaction.rollbackRetaining();
        if (isNew)
            record.idp = 0;
        // The server's error goes on as it came: the program's handler tells the user in Russian
        // that another user is changing the person (and who), or what the server refused, and
        // keeps the server's own words behind its details.
        throw;
    } catch (const std::exception& error) {
        transaction.rollbackRetaining();
        if (isNew)
            record.idp = 0;
        // Any other failure becomes one AppError that starts with errorKind's name and ends with
        // the original text.
        throw core::AppError(errorKind(error) + QStringLiteral(" Не удалось сохранить карточку пациента: ") + errorText(error)
                             + u'!');
    }
}

void PersonCard::writePerson(const PersonRecord& record, bool isNew)
{
    const bool certificate = certificateValid(record);
    // A series is stored only when its roman part is given, and a number only when it is given.
    // Otherwise both are bound as NULL.
    const QString series = seriesRomanGiven(record.seriesRoman) ? normalizedSeries(record.series()) : QString();
    const QString number = certificateNumberGiven(record.certificateNumber) ? digitsOf(record.certificateNumber) : QString();
    // The update leaves LPU_ID alone, and it keeps the stored CODEDOC when the certificate is not
    // valid and CODEDOC is bound as NULL.
    const QString sql = isNew
        ? QStringLiteral("insert into WREG_PEOPLE ( IDP, FAM, IM, OT, W, DR, ADRESS, SS,NPOL, LPU_ID, USERID,LTYPE,COMMENT, "
                         "CODEDOC, SDOC,NDOC,DATEDOC, SVO) values (:IDP, :FAM, :IM, :OT, :W, :DR, :ADRESS, :SS, :NPOL, "
                         ":LPU_ID, :USERID, :LTYPE, :COMMENT, :CODEDOC, :SDOC, :NDOC, :DATEDOC, :SVO)")
        : QStringLiteral("update WREG_PEOPLE set FAM=:FAM, IM=:IM, OT=:OT, W=:W, DR=:DR, ADRESS=:ADRESS, SS=:SS, "
                         "NPOL=:NPOL, USERID=:USERID, LTYPE=:LTYPE, COMMENT=:COMMENT, "
                         "CODEDOC=coalesce(:CODEDOC, CODEDOC), SDOC=:SDOC, NDOC=:NDOC, DATEDOC=:DATEDOC, SVO=:SVO "
                         "where IDP=:IDP");
    db::Statement statement(m_database, sql);
    statement.bind({{QStringLiteral("IDP"), record.idp}, {QStringLiteral("FAM"), record.surname},
                    {QStringLiteral("IM"), record.name}, {QStringLiteral("OT"), textOrNull(record.patronymic)},
                    {QStringLiteral("W"), record.sex.toUpper()}, {QStringLiteral("DR"), dateOrNull(record.birthDate)},
                    {QStringLiteral("ADRESS"), record.address.trimmed()},
                    {QStringLiteral("SS"), snilsGiven(record.snils) ? QVariant(record.snils) : QVariant()},
                    {QStringLiteral("NPOL"), policyGiven(record.policy) ? QVariant(record.policy) : QVariant()},
                    {QStringLiteral("USERID"), m_state.userName},
                    {QStringLiteral("LTYPE"), record.ltype}, {QStringLiteral("COMMENT"), textOrNull(record.comment.trimmed())},
                    {QStringLiteral("CODEDOC"), certificate ? QVariant(QStringLiteral("6")) : QVariant()},
                    {QStringLiteral("SDOC"), textOrNull(series)}, {QStringLiteral("NDOC"), textOrNull(number)},
                    {QStringLiteral("DATEDOC"), dateOrNull(record.certificateDate)},
                    // A person without a status is stored as such (0), never as a text the column cannot take.
                    {QStringLiteral("SVO"), record.military}});
    if (isNew)
        statement.bind(QStringLiteral("LPU_ID"), m_state.institutionId);  // an edit keeps the person's institution
    statement.execute();
}

void PersonCard::writeCategory(PersonRecord& record)
{
    // Every save of a card with a category inserts a new row; existing category rows are not
    // changed here.
    db::Statement statement(m_database, QStringLiteral(
        "insert into WREG_PEOPLECATL (C_CATL, IDP,  USERID, DATE_EN, DSKOD, DATE_BN,IDPC,LTYPE) values "
        "(:C_CATL, :IDP, :USERID, :DATE_EN, :DSKOD, :DATE_BN, :IDPC, :LTYPE)"));
    // DATE_EN is bound only for an excluded person; otherwise it is NULL even if an end date was
    // typed.
    statement.bind({{QStringLiteral("C_CATL"), record.categoryCode}, {QStringLiteral("IDP"), record.idp},
                    {QStringLiteral("USERID"), m_state.userName},
                    {QStringLiteral("DATE_EN"), record.excluded ? dateOrNull(record.categoryEnd) : QVariant()},
                    {QStringLiteral("DSKOD"), textOrNull(record.diagnosis)},
                    {QStringLiteral("DATE_BN"), dateOrNull(record.categoryStart)}, {QStringLiteral("LTYPE"), m_windowSource}});
    const QString key = QStringLiteral("IDPC");
    const QString table = QStringLiteral("WREG_PEOPLECATL");
    // Everything but IDPC is bound before this call. The callback binds only the key, and the key
    // it returns goes into record.categoryId.
    record.categoryId = cardwriting::insertUnderFreshKey(m_database, key, table, cardwriting::nextKey(m_database, key, table),
                                                         [&statement](qint64 idpc) {
                                                             statement.bind(QStringLiteral("IDPC"), idpc);
                                                             statement.execute();
                                                         });
}

void PersonCard::writeJournal(const PersonRecord& record, bool isNew)
{
    // An empty patronymic leaves a trailing space in the journal text.
    const QString names = record.surname + u' ' + record.name + u' ' + record.patronymic;
    core::JournalEntry entry;
    entry.oper = isNew ? QStringLiteral("I") : QStringLiteral("E");
    entry.obj = QStringLiteral("WREG_PEOPLE");
    entry.objId = QString::number(record.idp);
    entry.descr = (isNew ? QStringLiteral("Регистр: добавлен пациент ") : QStringLiteral("Регистр: изменен пациента  ")) + names;
    core::writeJournal(m_database, m_state.userName, entry);
    // A second commit keeps the journal entry, since write() has already committed the card.
    m_database.transaction().commitRetaining();
}

QString PersonCard::snilsCheckText(const QString& snils) const
{
    // Only a given SNILS can be reported wrong; a card without one reads as correct.
    return snilsGiven(snils) && !core::isValidSnils(snils) ? QStringLiteral("Неверный СНИЛС.") : QStringLiteral("СНИЛС верный.");
}

QString PersonCard::pensionFundComparison(const PersonRecord& record) const
{
    // Searches only the latest load of REGISTR.
    db::Statement statement(m_database, QStringLiteral("SELECT SS from REGISTR where ") + kSameNames + QStringLiteral(
        " and DR=:DR and DATE_REG=(select max(DATE_REG) from REGISTR R)"));
    const db::Dataset rows = statement
                                 .bind({{QStringLiteral("FAM"), record.surname}, {QStringLiteral("IM"), record.name},
                                        {QStringLiteral("OT"), textOrEmpty(record.patronymic)},
                                        {QStringLiteral("DR"), dateOrNull(record.birthDate)}})
                                 .open();
    if (rows.isEmpty())
        return QStringLiteral("Пациент с таким ФИО датой рождения не найден в регистр Пенсионного фонда.");
    const QString registered = rows.value(0, 0).toString();
    // The first row's SS is compared as exact text with the card's SNILS, and a mismatch shows the
    // registered number.
    return registered == record.snils ? QStringLiteral("СНИЛС совпадает.") : QStringLiteral("СНИЛС не совпадает: ") + registered;
}

std::optional<QString> PersonCard::pensionFundCategory(const PersonRecord& record) const
{
    // Matches the same names and birth date, or the same SNILS, within the latest load.
    db::Statement statement(m_database, QStringLiteral("SELECT C_KAT1 from REGISTR where ((") + kSameNames + QStringLiteral(
        " and DR=:DR) or (SS=:SS)) and DATE_REG=(select max(DATE_REG) from REGISTR R)"));
    const db::Dataset rows = statement
                                 .bind({{QStringLiteral("FAM"), record.surname}, {QStringLiteral("IM"), record.name},
                                        {QStringLiteral("OT"), textOrEmpty(record.patronymic)},
                                        {QStringLiteral("DR"), dateOrNull(record.birthDate)},
                                        {QStringLiteral("SS"), record.snils}})
                                 .open();
    if (rows.isEmpty()) {
        m_prompts.info(QStringLiteral("Пациент с таким ФИО датой рождения и СНИЛС не найден в регистре Пенсионного фонда."));
        return std::nullopt;
    }
    // The first row's code is translated by categoryOfPensionCode, which gives nothing for a code
    // no category lists.
    return categoryOfPensionCode(m_database, rows.value(0, 0).toString());
}

}  // namespace beneficiaries
