/*
 * Replaces an institution's register with the records read from an old register database. `run`
 * first locks the institution's row and makes sure the source has patients. It then loads the
 * known register and medicine codes, clears the institution, and makes four passes: report rows,
 * schemes, regional persons and categories. The map `m_keys` ties each source row key to the
 * person written for it, so schemes and categories find their person. Each row's problems go to
 * `m_problems` and that row is not written. After all passes, any problem refuses the whole import
 * before the commit. The free functions build the dialog texts for the question, the preview, the
 * end and a failure.
 */
#include "register/OldRegisterImport.h"

#include "core/AppError.h"
#include "core/Clock.h"
#include "core/LockConflict.h"
#include "core/RunState.h"
#include "core/ServerErrorTexts.h"
#include "db/DbError.h"
#include "db/Numeric.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "register/OldRegisterProblems.h"
#include "register/OldRegisterRefusal.h"
#include "register/OldRegisterRows.h"
#include "register/OldRegisterSource.h"
#include "register/OldRegisterValues.h"
#include "register/OldRegisterWriter.h"
#include "register/PersonLookup.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>

namespace beneficiaries {
namespace {

namespace value = oldregister;
using Table = OldRegisterSource::Table;

// The length of an insurance number written as "000-000-000 00". The SS column is read at this
// width.
constexpr int kSnilsLength = 14;
// The status text is renewed every so many rows: a window paints it a few times a second anyway.
constexpr int kProgressStep = 64;

// The source columns whose values go into a register column of another name, for the
// messages that name the column the server refused.
const QHash<QString, QString> kReportColumns{{QStringLiteral("W"), QStringLiteral("POL")},
                                             {QStringLiteral("LTYPE"), QStringLiteral("FIN")},
                                             {QStringLiteral("IDREG"), QStringLiteral("IDREPORT")}};
// Keys are register columns and values are the source columns that feed them. `writeRow` looks a
// refused column up with itself as the default, so a column missing from the map is reported under
// its own name.
const QHash<QString, QString> kSchemeColumns{{QStringLiteral("IDLS"), QStringLiteral("REQTOVID")},
                                             {QStringLiteral("IDREG"), QStringLiteral("IDREPORT")},
                                             {QStringLiteral("LTYPE"), QStringLiteral("FIN")}};
// Only the address differs in name between the regional source table and the register.
const QHash<QString, QString> kRegionalColumns{{QStringLiteral("ADRESS"), QStringLiteral("ADRES")}};
// Category columns are read under the DSKOD, DATE_BN and DATE_EN names, which is why a refused
// MKB, DATE_B or DATE_E is reported under those names.
const QHash<QString, QString> kCategoryColumns{{QStringLiteral("MKB"), QStringLiteral("DSKOD")},
                                               {QStringLiteral("DATE_B"), QStringLiteral("DATE_BN")},
                                               {QStringLiteral("DATE_E"), QStringLiteral("DATE_EN")}};

// Example: row 64 of 1000 gives the text followed by ": запись 64 из 1000".
QString progressText(const char* what, qint64 row, qint64 count)
{
    return QString::fromUtf8(what) + QStringLiteral(": запись %1 из %2").arg(row).arg(count);
}

// With 100 rows the status is renewed at rows 1, 64 and 100. The last row always shows, so the
// text ends at "N из N".
bool showsProgress(qint64 row, qint64 count)
{
    return row == 1 || row == count || row % kProgressStep == 0;
}

// A missing name stays null rather than becoming an empty string. Null and empty remain different
// in what is written.
QVariant upperName(const QVariant& name)
{
    return name.isValid() ? QVariant(PersonLookup::normalizedName(name.toString())) : name;
}

// The address column is passed in because the report table names it ADRESS and the regional table
// names it ADRES.
OldPerson personOf(OldRegisterRows& rows, const char* address)
{
    OldPerson person;
    person.surname = upperName(rows.text("FAM"));
    person.name = upperName(rows.text("IM"));
    person.patronymic = upperName(rows.text("OT"));
    person.birthDate = rows.date("DR");
    person.snils = rows.text("SS", kSnilsLength);
    person.address = rows.text(address);
    return person;
}

// A category without an end is open. An end of today already counts as closed, since the end must
// be later than today.
bool isOpen(const QVariant& end)
{
    return !end.isValid() || end.toDate() > core::today();
}

// Each valid value is preceded by the unit separator, and each null is written as a record
// separator. Example: person 5, code "1", no diagnosis, no dates gives "5", then the separator and
// "1", then three record separators. A null and an empty value therefore give different keys.
QString categoryKeyOf(qint64 idp, const OldRegisterWriter::Category& category)
{
    QString key = QString::number(idp);
    for (const QVariant* column : {&category.code, &category.diagnosis, &category.begin, &category.end})
        key += column->isValid() ? QChar(u'\x1f') + column->toString() : QStringLiteral("\x1e");
    return key;
}

// The names (upper-cased, a missing patronymic as an empty one) with the birth date.
QString namesKeyOf(const OldPerson& person)
{
    // The separators keep name boundaries apart. Surnames "AB"+"C" and "A"+"BC" give different
    // keys.
    return person.surname.toString() + u'\x1f' + person.name.toString() + u'\x1f' + person.patronymic.toString() + u'\x1f'
           + person.birthDate.toDate().toString(Qt::ISODate);
}

QString shownDate(const QVariant& date)
{
    return date.toDate().toString(QStringLiteral("dd.MM.yyyy"));
}

// Facts that make no sense whatever the register: a birth in the future, a period that ends
// before it begins.
void checkBirthDate(OldRegisterRows& rows, const QVariant& birth)
{
    // A birth date of today is accepted; only a later date is noted.
    if (birth.isValid() && birth.toDate() > core::today())
        rows.problem(QStringLiteral("DR"), QStringLiteral("дата рождения %1 позже сегодняшней.").arg(shownDate(birth)));
}

void checkPeriod(OldRegisterRows& rows, const QVariant& begin, const QVariant& end, const char* endColumn)
{
    // A period that begins and ends on the same day is accepted. A missing date on either side
    // skips the check.
    if (begin.isValid() && end.isValid() && end.toDate() < begin.toDate())
        rows.problem(QLatin1String(endColumn), QStringLiteral("дата окончания %1 раньше даты начала %2.")
                                                   .arg(shownDate(end), shownDate(begin)));
}

QVariant quantity(OldRegisterRows& rows, const char* column)
{
    // A negative amount is noted but still returned, so the binding can be built. `writeRow` then
    // skips the row because of the noted problem.
    const QVariant number = rows.number(column);
    if (number.isValid() && number.value<db::Numeric>().units() < 0)
        rows.problem(QLatin1String(column), QStringLiteral("отрицательное количество %1.").arg(number.value<db::Numeric>().toString()));
    return number;
}

// Checks the key against the codes loaded by `loadReferences`, before anything is written. The
// problem names the source column.
QVariant knownKey(OldRegisterRows& rows, const char* column, const QSet<qint64>& known, const QString& what)
{
    const QVariant key = rows.integer(column);
    // A missing key on a row that already has a problem adds no further line. An unknown key is
    // still reported.
    if (rows.rowHasProblems() && !key.isValid())
        return key;
    if (!key.isValid())
        rows.problem(QLatin1String(column), QStringLiteral("не указан код %1.").arg(what));
    else if (!known.contains(key.toLongLong()))
        rows.problem(QLatin1String(column), QStringLiteral("нет %1 с кодом %2.").arg(what).arg(key.toLongLong()));
    return key;
}

// An error of one row's values, as opposed to one that ends the import (a lost connection,
// rows another workstation holds).
bool isRowError(const db::DbError& error)
{
    // These end the whole import. Noting them per row would only repeat the same failure on every
    // later row.
    if (error.isConnectionLost() || error.isLockConflict())
        return false;
    if (error.code() == 0)
        return true;  // a value the database layer could not convert
    // An error carrying any code in this list is a refusal of the row's values. Any other server
    // error ends the import.
    for (const long code : {335544347L, db::DbError::kCheckConstraint, db::DbError::kStringTruncation, 335544321L,
                            335544334L, db::DbError::kTransliteration, db::DbError::kNumericOutOfRange,
                            db::DbError::kUniqueKey, db::DbError::kForeignKey}) {
        if (error.hasCode(code))
            return true;
    }
    return false;
}

// The register column the server names: "validation error for column "T"."C"", or the column
// a check constraint "CHK_T_C" is named after.
QString refusedColumn(const db::DbError& error)
{
    // Example: the message fragment column "WREG_PEOPLE"."POL" gives "POL". Otherwise a constraint
    // CHK_WREG_LS_KOLDAY on table WREG_LS gives "KOLDAY". Neither gives an empty name, which is
    // then reported as it is.
    static const QRegularExpression column(QStringLiteral("column \"?[A-Za-z0-9_$]+\"?\\.\"?([A-Za-z0-9_$]+)"));
    const QRegularExpressionMatch match = column.match(error.message());
    if (match.hasMatch())
        return match.captured(1);
    const QString constraint = error.constraintName();
    const QString prefix = QStringLiteral("CHK_") + error.changedTable() + u'_';
    return constraint.startsWith(prefix) ? constraint.mid(prefix.size()) : QString();
}

}  // namespace

QString oldRegisterQuestion()
{
    return QStringLiteral("Перед загрузкой данных из \"старого\" Tolvarinа\r\n все имеющиеся данные по регистру в базе "
                          "Quendal будут очищены.\r\nЗагрузить данные из Tolvarinа?");
}

QString oldRegisterDoneText(const OldRegisterCounts& counts)
{
    return QStringLiteral("Загрузка окончена.\r\n") + counts.summary();
}

QString oldRegisterFailureText(const std::exception& error, int maxRows)
{
    QString reason;
    if (const auto* refusal = dynamic_cast<const OldRegisterRefusal*>(&error)) {
        const QStringList& lines = refusal->problems().lines();
        // A negative `maxRows` shows every line. Example: 250 problems with `maxRows` 100 show 100
        // lines, then a line saying 150 more and naming the command-line import that lists them
        // all.
        const int shown = maxRows < 0 ? int(lines.size()) : std::min<int>(maxRows, int(lines.size()));
        reason = OldRegisterRefusal::heading(refusal->problems()) + lines.mid(0, shown).join(QStringLiteral("\r\n"));
        if (shown < refusal->problems().count())
            reason += QStringLiteral("\r\n… и ещё %1. Полный список выводит команда parvenox-cli import-old-register.")
                          .arg(refusal->problems().count() - shown);
    } else if (const auto* own = dynamic_cast<const core::AppError*>(&error)) {
        reason = own->message();
    } else if (const auto* server = dynamic_cast<const db::DbError*>(&error)) {
        // A lock conflict is told through its holder text followed by the server message. Other
        // server errors use their usual lines.
        reason = server->isLockConflict() ? core::lockConflictText(*server) + u'\n' + server->message()
                                          : core::serverErrorLines(*server);
    } else {
        // Any other exception falls back to `what()`, read in the local 8-bit encoding.
        reason = QString::fromLocal8Bit(error.what());
    }
    return QStringLiteral("Не удалось выполнить загрузку.\r\nРегистр остался без изменений.\r\n") + reason;
}

QString OldRegisterCounts::summary() const
{
    QString text = QStringLiteral("Добавлено пациентов: %1, присутствий в регистрах: %2, схем лечения: %3, категорий льготности: %4.")
                       .arg(persons)
                       .arg(presences)
                       .arg(schemes)
                       .arg(categories);
    // The skipped line appears only when rows without a person were met.
    if (skipped > 0)
        text += QStringLiteral("\r\nПропущено записей без пациента: %1.").arg(skipped);
    return text;
}

QString OldRegisterPreview::text() const
{
    // The first four numbers are the register as it is now, which the load will replace. The other
    // four are the source's rows for the institution.
    return QStringLiteral("Загрузка заменит регистр учреждения: пациентов %1, присутствий в регистрах %2, схем лечения %3, "
                          "категорий льготности %4.\r\nВ базе данных \"Tolvarin\" для учреждения: записей о пациентах и "
                          "регистрах %5, схем лечения %6, льготников регионального регистра %7, категорий льготности %8.")
        .arg(persons)
        .arg(presences)
        .arg(schemes)
        .arg(categories)
        .arg(reportRows)
        .arg(schemeRows)
        .arg(regionalPersons)
        .arg(categoryRows);
}

QString oldRegisterNothingToLoadText(const QString& institutionOgrn)
{
    return QStringLiteral("В базе данных \"Tolvarin\" нет ни одного пациента учреждения с ОГРН %1 "
                          "(таблицы TBLREGNARKOTPEOPLE и REGISTERSUBJECT): загружать нечего.")
        .arg(institutionOgrn);
}

OldRegisterImport::OldRegisterImport(db::Database& database, const core::RunState& state)
    : m_database(database), m_state(state)
{
}

OldRegisterImport::~OldRegisterImport() = default;

OldRegisterCounts OldRegisterImport::run(const db::Database::Params& sourceParams)
{
    // Every per-run set and counter is reset, so running the same object twice starts from
    // nothing.
    m_counts = {};
    m_keys.clear();
    m_writtenNumbers.clear();
    m_writtenNames.clear();
    m_personSources.clear();
    m_regionalPresences.clear();
    m_categories.clear();
    m_presenceDiagnoses.clear();
    m_problems = std::make_unique<OldRegisterProblems>();
    // The whole import is one step of the shared transaction. It is committed only at the end, so
    // any throw before that leaves the step uncommitted.
    db::TransactionGuard step(m_database.transaction());
    // The lock comes before any reading. A second import of the same institution fails here,
    // before it has cleared anything.
    const QString ogrn = lockInstitution();
    tell(QStringLiteral("Идёт чтение базы данных \"Tolvarin\""));
    OldRegisterSource source(sourceParams, ogrn);
    // A source with neither report rows nor regional persons is refused before the register is
    // cleared.
    if (source.count(Table::ReportRows) == 0 && source.count(Table::RegionalPersons) == 0)
        throw core::AppError(oldRegisterNothingToLoadText(ogrn));
    // Known codes are loaded before the passes, because `knownKey` checks against them.
    loadReferences();

    OldRegisterWriter writer(m_database, m_state.institutionId, m_state.userName);
    tell(QStringLiteral("Идёт очистка таблиц"));
    // The clearing runs only after the source has opened and shown rows for the institution.
    writer.clearInstitution();
    importReportRows(source, writer);
    // Schemes resolve their IDPEOPLE through the keys of pass 1. Pass 3 then replaces those keys,
    // so this order is required.
    importSchemes(source, writer);
    importRegionalPersons(source, writer);
    importCategories(source, writer);
    // Diagnoses are written after the category pass, so each presence gets the one kept last for
    // it.
    writePresenceDiagnoses(writer);
    m_keys.clear();
    m_writtenNumbers.clear();
    m_writtenNames.clear();
    m_personSources.clear();
    m_regionalPresences.clear();
    m_categories.clear();
    // Problems are checked only after all four passes, so the refusal lists every problem of every
    // table rather than just the first one met.
    if (!m_problems->isEmpty())
        throw OldRegisterRefusal(std::move(*m_problems));
    step.commit();
    return m_counts;
}

OldRegisterPreview OldRegisterImport::preview(const db::Database::Params& sourceParams)
{
    OldRegisterPreview preview;
    const auto registerCount = [this](const char* sql) {
        db::Statement statement(m_database, QString::fromLatin1(sql));
        statement.bind(QStringLiteral("LPU"), m_state.institutionId);
        return statement.scalar().toLongLong();
    };
    // Counts the institution's register as it is now. The preview writes nothing.
    preview.persons = registerCount("select count(*) from WREG_PEOPLE where LPU_ID=:LPU");
    preview.presences = registerCount(
        "select count(*) from WREG_PEOPLEREG where IDP in (select IDP from WREG_PEOPLE where LPU_ID=:LPU)");
    preview.schemes = registerCount("select count(*) from WREG_LS where IDP in (select IDP from WREG_PEOPLE where LPU_ID=:LPU)");
    preview.categories = registerCount(
        "select count(*) from WREG_PEOPLECATL where IDP in (select IDP from WREG_PEOPLE where LPU_ID=:LPU)");
    preview.institutionOgrn = institutionOgrn();
    // The source is opened by the institution's number. `institutionOgrn` throws first when that
    // number is empty.
    OldRegisterSource source(sourceParams, preview.institutionOgrn);
    preview.reportRows = source.count(Table::ReportRows);
    preview.schemeRows = source.count(Table::Schemes);
    preview.regionalPersons = source.count(Table::RegionalPersons);
    preview.categoryRows = source.count(Table::Categories);
    return preview;
}

QString OldRegisterImport::institutionOgrn()
{
    db::Statement statement(m_database, QStringLiteral("select C_OGRN from SP_REQLPU where ID=:LPU"));
    statement.bind(QStringLiteral("LPU"), m_state.institutionId);
    const QString ogrn = statement.scalar().toString().trimmed();
    // An empty number would select no source rows, so it is refused with its own message.
    if (ogrn.isEmpty())
        throw core::AppError(QStringLiteral("Для учреждения пользователя не указан ОГРН: строки базы данных \"Tolvarin\" "
                                            "выбрать нельзя."));
    return ogrn;
}

// The institution's row stays locked until the import's step ends: a second import of the
// institution, on this workstation or another, is told at once who runs the first instead of
// meeting its rows one by one.
QString OldRegisterImport::lockInstitution()
{
    try {
        db::Statement(m_database, QStringLiteral("select ID from SP_REQLPU where ID=:LPU with lock"))
            .bind(QStringLiteral("LPU"), m_state.institutionId)
            .open();
    } catch (const db::DbError& error) {
        // Only a lock conflict is turned into the message naming who holds the row. Other errors
        // pass through unchanged.
        if (!error.isLockConflict())
            throw;
        throw core::AppError(QStringLiteral("Данные учреждения сейчас заняты: их загружает или меняет %1. "
                                            "Повторите загрузку, когда он закончит.\n%2")
                                 .arg(core::lockConflictHolder(m_database, error), error.message()));
    }
    // The number is read after the lock, inside the same step.
    return institutionOgrn();
}

void OldRegisterImport::loadReferences()
{
    // Reads the first column of every row through a cursor into a set of keys.
    const auto keys = [this](const char* sql) {
        QSet<qint64> set;
        db::Statement statement(m_database, QString::fromLatin1(sql));
        statement.openCursor();
        while (statement.next())
            set.insert(statement.value(0).toLongLong());
        statement.closeCursor();
        return set;
    };
    m_registers = keys("select IDREG from WREG_SP_REG");
    m_medicines = keys("select ID from SP_REQ");
}

bool OldRegisterImport::takeKey(OldRegisterRows& rows, QSet<QString>& seen)
{
    // Returns false for a missing or repeated key. The caller still reads and checks the row, so
    // all of its problems are noted, then skips the write.
    const QVariant id = rows.id();
    if (!id.isValid()) {
        rows.problem(QStringLiteral("ID"), QStringLiteral("не указан ключ: к записи нельзя привязать её схемы и категории."));
        return false;
    }
    // `m_keys` holds only keys whose rows were written. Example: keys 7, 7, 7 give one written
    // row, one problem for the second row, and nothing more for the third, because `seen` already
    // has 7.
    if (m_keys.contains(id.toString())) {
        if (!seen.contains(id.toString()))
            rows.problem(QStringLiteral("ID"), QStringLiteral("ключ %1 повторяется: связанные записи нельзя отнести к одному "
                                                              "пациенту.").arg(id.toString()));
        seen.insert(id.toString());
        return false;
    }
    return true;
}

// A row with a noted problem is not written; a row the server refuses is noted in its turn.
template <class Write>
void OldRegisterImport::writeRow(OldRegisterRows& rows, const QHash<QString, QString>& sourceColumns, Write&& write)
{
    // A row with a noted problem is not sent to the server at all.
    if (rows.rowHasProblems())
        return;
    try {
        write();
    } catch (const OldRegisterWriter::TooLong& tooLong) {
        // The too-long column is a register column and is reported under its source name.
        rows.problem(sourceColumns.value(tooLong.column, tooLong.column),
                     QStringLiteral("значение «%1» длиннее %2 знаков.").arg(tooLong.value).arg(tooLong.width));
    } catch (const db::DbError& error) {
        // Errors that end the import are rethrown. Every other row of the pass is then left
        // unread.
        if (!isRowError(error))
            throw;
        const QString column = refusedColumn(error);
        rows.problem(sourceColumns.value(column, column), core::serverErrorLines(error));
    }
}

// Pass 1: a person per distinct person of the reports, a presence per report row.
void OldRegisterImport::importReportRows(OldRegisterSource& source, OldRegisterWriter& writer)
{
    // The count is read separately from the rows and is used only for the status text.
    const qint64 count = source.count(Table::ReportRows);
    const std::unique_ptr<OldRegisterRows> rows = source.rows(Table::ReportRows, *m_problems);
    QSet<QString> repeated;
    for (qint64 row = 1; rows->next(); ++row) {
        if (showsProgress(row, count))
            tell(progressText("Идёт заполнение списка льготников и данных регистров", row, count));
        const bool keyTaken = takeKey(*rows, repeated);
        OldPerson person = personOf(*rows, "ADRESS");
        checkBirthDate(*rows, person.birthDate);
        person.sex = rows->text("POL");
        person.source = rows->integer("FIN");
        // The register key is checked before the write, so an unknown register is reported as
        // such.
        const QVariant report = knownKey(*rows, "IDREPORT", m_registers, QStringLiteral("регистра"));
        const QVariant begin = rows->date("DATE_B");
        const QVariant end = rows->date("DATE_E");
        checkPeriod(*rows, begin, end, "DATE_E");
        const db::Statement::Bindings presence{
            {QStringLiteral("LTYPE"), person.source},
            {QStringLiteral("IDREG"), report},
            {QStringLiteral("DATE_B"), begin},
            {QStringLiteral("DATE_E"), end},
            {QStringLiteral("DATE_EDIT"), rows->date("DATE_EDIT")},
            {QStringLiteral("DATADOCTOR"), rows->date("DATADOCTOR")},
            {QStringLiteral("DATAENMG"), rows->date("DATAENMG")},
            {QStringLiteral("MKB"), value::diagnosisCode(rows->text("MKB"))},
            {QStringLiteral("DSYEAR"), rows->date("DSYEAR")},
            {QStringLiteral("SPRAV_VK"), rows->text("SPRAV_VK")},
            {QStringLiteral("FAMDOCTOR"), rows->text("FAMDOCTOR")},
            {QStringLiteral("IMDOCTOR"), rows->text("IMDOCTOR")},
            {QStringLiteral("OTDOCTOR"), rows->text("OTDOCTOR")},
            {QStringLiteral("ENMG"), rows->text("ENMG")},
            {QStringLiteral("HBALC"), rows->text("HBALC")},
            {QStringLiteral("GLUKOZAKROV"), rows->text("GLUKOZAKROV")},
            {QStringLiteral("IMT"), rows->text("IMT")},
            {QStringLiteral("HOSPITAL"), rows->text("HOSPITAL")},
            {QStringLiteral("FULLYEAR"), rows->integer("FULLYEAR")},
            {QStringLiteral("FIELDYEAR"), rows->integer("FIELDYEAR")},
            {QStringLiteral("FIELDKVARTAL"), rows->integer("FIELDKVARTAL")},
            {QStringLiteral("PLACEOFRESIDENCE"), value::flag(rows->text("PLACEOFRESIDENCE"), QStringLiteral("Да"))}};
        // The bindings and checks above run even for a row whose key was refused, so its other
        // problems are noted in the same pass.
        if (!keyTaken)
            continue;
        writeRow(*rows, kReportColumns, [&] {
            qint64 idp = 0;
            bool added = false;
            if (const std::optional<FoundPerson> found = findPerson(writer, person)) {
                idp = found->idp;
                // An existing person is updated when a sex is given or the source differs from the
                // stored one. Example: stored source 1, row source 2: updated and noted as 2.
                if (person.sex.isValid() || person.source.toString() != QString::number(found->ltype)) {
                    writer.updateSexAndSource(idp, person.sex, person.source);
                    noteSource(idp, person.source);
                }
            } else {
                idp = insertPerson(writer, person);
                noteSource(idp, person.source);
                added = true;
            }
            // Every report row adds a presence, whether its person is new or found.
            notePresence(idp, writer.insertPresence(idp, presence), report, person.source);
            // Maps the source row key to the person, for the schemes of pass 2.
            m_keys.insert(rows->id().toString(), idp);
            m_counts.persons += added ? 1 : 0;
            ++m_counts.presences;
        });
    }
}

// Pass 2: the schemes of the persons of pass 1, with the source row's financing source.
void OldRegisterImport::importSchemes(OldRegisterSource& source, OldRegisterWriter& writer)
{
    const qint64 count = source.count(Table::Schemes);
    const std::unique_ptr<OldRegisterRows> rows = source.rows(Table::Schemes, *m_problems);
    for (qint64 row = 1; rows->next(); ++row) {
        if (showsProgress(row, count))
            tell(progressText("Идёт заполнение схем лечения", row, count));
        // A scheme whose IDPEOPLE matches no written report row is counted as skipped, not as a
        // problem.
        const auto person = m_keys.constFind(value::text(rows->at("IDPEOPLE")).toString());
        if (person == m_keys.constEnd()) {
            ++m_counts.skipped;
            continue;
        }
        const QVariant halfYear = quantity(*rows, "KOLHALFYEAR");
        const QVariant twelveMonths = quantity(*rows, "KOLLSNEW");
        const db::Statement::Bindings scheme{
            {QStringLiteral("IDLS"), knownKey(*rows, "REQTOVID", m_medicines, QStringLiteral("лекарства"))},
            {QStringLiteral("IDREG"), knownKey(*rows, "IDREPORT", m_registers, QStringLiteral("регистра"))},
            {QStringLiteral("LTYPE"), rows->integer("FIN")},
            {QStringLiteral("DATEADDEDIT"), rows->date("DATEADDEDIT")},
            {QStringLiteral("TOPICAL"), value::flag(rows->text("TOPICAL"), QStringLiteral("ДА"))},
            {QStringLiteral("KOLDAY"), quantity(*rows, "KOLDAY")},
            {QStringLiteral("KOLMONTH"), quantity(*rows, "KOLMONTH")},
            {QStringLiteral("KOLHALFYEAR"), halfYear},
            {QStringLiteral("KOLLSNEW"), twelveMonths.isValid() ? twelveMonths : halfYear},
            {QStringLiteral("EDIZM"), rows->text("EDIZM")},
            {QStringLiteral("YEARNEW"), rows->integer("YEARNEW")}};
        writeRow(*rows, kSchemeColumns, [&] {
            writer.insertScheme(*person, scheme);
            ++m_counts.schemes;
        });
    }
}

// Pass 3: persons of the regional benefit register who are not in the register yet, each with
// a presence in the regional register.
void OldRegisterImport::importRegionalPersons(OldRegisterSource& source, OldRegisterWriter& writer)
{
    // Regional rows have keys of their own table, and the categories refer to those keys. The keys
    // of pass 1 are dropped before this pass begins.
    m_keys.clear();
    const qint64 count = source.count(Table::RegionalPersons);
    const std::unique_ptr<OldRegisterRows> rows = source.rows(Table::RegionalPersons, *m_problems);
    QSet<QString> repeated;
    for (qint64 row = 1; rows->next(); ++row) {
        if (showsProgress(row, count))
            tell(progressText("Идёт заполнение данных о льготниках регионального регистра", row, count));
        const bool keyTaken = takeKey(*rows, repeated);
        OldPerson person = personOf(*rows, "ADRES");
        checkBirthDate(*rows, person.birthDate);
        // Every regional person is written with source 2.
        person.source = 2;
        const QVariant begin = rows->date("DATE_B");
        const QVariant end = rows->date("DATE_E");
        checkPeriod(*rows, begin, end, "DATE_E");
        if (!keyTaken)
            continue;
        writeRow(*rows, kRegionalColumns, [&] {
            qint64 idp = 0;
            // A person already written gets no new presence here; only the key is mapped for the
            // categories.
            if (const std::optional<FoundPerson> found = findPerson(writer, person)) {
                idp = found->idp;
            } else {
                idp = insertPerson(writer, person);
                noteSource(idp, 2);
                notePresence(idp,
                             writer.insertPresence(idp, {{QStringLiteral("IDREG"), 6},
                                                         {QStringLiteral("LTYPE"), 2},
                                                         {QStringLiteral("DATE_B"), begin},
                                                         {QStringLiteral("DATE_E"), end},
                                                         {QStringLiteral("PLACEOFRESIDENCE"), QStringLiteral("-")}}),
                             6, 2);
                // New persons alone are counted, each with the one regional presence written for
                // them.
                ++m_counts.persons;
                ++m_counts.presences;
            }
            m_keys.insert(rows->id().toString(), idp);
        });
    }
}

// Pass 4: the regional categories; an open one moves its person to the regional source, and
// each category makes sure the person is present in the regional register.
void OldRegisterImport::importCategories(OldRegisterSource& source, OldRegisterWriter& writer)
{
    // The source's category count is not read here, so this pass shows no status lines.
    const std::unique_ptr<OldRegisterRows> rows = source.rows(Table::Categories, *m_problems);
    while (rows->next()) {
        const auto person = m_keys.constFind(value::text(rows->at("IDPEOPLE")).toString());
        if (person == m_keys.constEnd()) {
            ++m_counts.skipped;
            continue;
        }
        // The person found by the key is the one of pass 3.
        const qint64 idp = *person;
        const OldRegisterWriter::Category category{rows->text("C_CATL"), rows->text("DSKOD"), rows->date("DATE_BN"),
                                                   rows->date("DATE_EN")};
        checkPeriod(*rows, category.begin, category.end, "DATE_EN");
        writeRow(*rows, kCategoryColumns, [&] {
            // Equal in every column, nulls counting as equal: stored once.
            const QString categoryKey = categoryKeyOf(idp, category);
            if (!m_categories.contains(categoryKey)) {
                writer.insertCategory(idp, category);
                m_categories.insert(categoryKey);
                ++m_counts.categories;
            }
            // The move happens for each open category, even when the category itself was a repeat.
            if (isOpen(category.end))
                moveToRegionalSource(writer, idp);

            // A presence already noted for the person takes the category's diagnosis instead of
            // getting a new presence.
            if (const auto presence = m_regionalPresences.constFind(idp); presence != m_regionalPresences.constEnd()) {
                // The latest category by inclusion date names the diagnosis; one without a
                // diagnosis leaves the presence's as it is. Written once, after the pass.
                if (category.diagnosis.isValid())
                    m_presenceDiagnoses.insert(*presence, category.diagnosis);
                return;
            }
            // A presence with the same diagnosis already in the register makes a new one needless.
            if (category.diagnosis.isValid() && writer.hasPresenceForDiagnosis(idp, category.diagnosis))
                return;
            // Otherwise a regional presence is made from the category's dates and diagnosis.
            // Noting it means the person's later categories update it instead of adding more.
            notePresence(idp,
                         writer.insertPresence(idp, {{QStringLiteral("IDREG"), 6},
                                                     {QStringLiteral("LTYPE"), 2},
                                                     {QStringLiteral("DATE_B"), category.begin},
                                                     {QStringLiteral("DATE_E"), category.end},
                                                     {QStringLiteral("MKB"), category.diagnosis},
                                                     {QStringLiteral("PLACEOFRESIDENCE"), QStringLiteral("-")}}),
                         6, 2);
            ++m_counts.presences;
        });
    }
}

// After the clearing the institution has no persons but those this run writes: a person whose
// insurance number and whose names with birth date are both new to the run is nobody already
// written, whatever the rule of identity, and needs no look-up in the register.
std::optional<FoundPerson> OldRegisterImport::findPerson(OldRegisterWriter& writer, const OldPerson& person)
{
    // A blank insurance number is never put into `m_writtenNumbers`. For such a person only the
    // names key can cause a look-up.
    if (!m_writtenNumbers.contains(person.snils.toString()) && !m_writtenNames.contains(namesKeyOf(person)))
        return std::nullopt;
    return writer.findPerson(person);
}

qint64 OldRegisterImport::insertPerson(OldRegisterWriter& writer, const OldPerson& person)
{
    const qint64 idp = writer.insertPerson(person);
    // Blank numbers are left out so that people without a number are not all matched with one
    // another by it.
    if (!PersonLookup::isBlankSnils(person.snils.toString()))
        m_writtenNumbers.insert(person.snils.toString());
    m_writtenNames.insert(namesKeyOf(person));
    return idp;
}

void OldRegisterImport::noteSource(qint64 idp, const QVariant& source)
{
    // A missing source is stored as -1, so it never equals 2 in `moveToRegionalSource`.
    m_personSources.insert(idp, source.isValid() ? source.toInt() : -1);
}

// The first presence of a person in the regional register of source 2 is the one the categories
// give their diagnosis to.
void OldRegisterImport::notePresence(qint64 idp, qint64 idpreg, const QVariant& reg, const QVariant& source)
{
    // Only the first presence in register 6 with source 2 is kept. Later ones for the same person
    // leave the map as it is.
    if (reg.isValid() && reg.toLongLong() == 6 && source.isValid() && source.toInt() == 2 && !m_regionalPresences.contains(idp))
        m_regionalPresences.insert(idp, idpreg);
}

void OldRegisterImport::moveToRegionalSource(OldRegisterWriter& writer, qint64 idp)
{
    // A person already on source 2 is not written again, so the update is made at most once per
    // person.
    if (m_personSources.value(idp, -1) == 2)
        return;
    writer.moveToRegionalSource(idp);
    m_personSources.insert(idp, 2);
}

void OldRegisterImport::writePresenceDiagnoses(OldRegisterWriter& writer)
{
    // Every presence gets one update with the diagnosis kept last for it, because inserting into
    // the hash replaced earlier ones.
    for (auto presence = m_presenceDiagnoses.constBegin(); presence != m_presenceDiagnoses.constEnd(); ++presence)
        writer.setPresenceDiagnosis(presence.key(), presence.value());
    m_presenceDiagnoses.clear();
}

void OldRegisterImport::tell(const QString& text) const
{
    // The status text is dropped when no progress callback has been set.
    if (m_progress)
        m_progress(text);
}

}  // namespace beneficiaries
