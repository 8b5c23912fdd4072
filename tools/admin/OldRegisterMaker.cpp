/*
 * Builds and fills a database in the layout of the older register program, so that the register's
 * import has something to read. createOldRegisterTables runs the table and index definitions,
 * fillOldRegister hands the rows to Filler, and makeOldRegister chains both into a new file.
 * makeOldRegisterCommand turns the command line into OldRegisterOptions and calls makeOldRegister.
 * Filler writes the medicine titles first, then each institution's persons; each person gets one
 * or two register reports, their treatment schemes and, for some, regional register rows with
 * categories. Every random choice comes from one generator with a fixed seed, so equal options
 * give equal rows.
 */
#include "OldRegisterMaker.h"

#include "core/AppError.h"
#include "db/Database.h"
#include "db/Numeric.h"
#include "db/Statement.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>

#include <cstdio>
#include <memory>
#include <random>

namespace admin {

// Printed as part of the tool's help; PATH is the positional argument that makeOldRegisterCommand
// reads from args[0].
const char* const kOldRegisterUsage =
    "  parvenox-admin make-old-register PATH [--institution OGRN] [--persons N]\n"
    "      creates a database of the older register program for the register's import:\n"
    "      N persons (default 200) of the institution OGRN (default: the demo institution)\n";

namespace {

using db::Statement;

// Names, dates and numbers are typed columns; the register numbers, the financing source and
// the reporting years are text, as that program kept them.
const char* const kTables[] = {
    "CREATE TABLE TBLREGNARKOTPEOPLE (ID INTEGER NOT NULL PRIMARY KEY, OGRNLPU VARCHAR(15), FAM VARCHAR(60), "
    "IM VARCHAR(60), OT VARCHAR(60), DR DATE, POL VARCHAR(1), SS VARCHAR(14), ADRESS VARCHAR(200), FIN VARCHAR(2), "
    "IDREPORT VARCHAR(3), DATE_B DATE, DATE_E DATE, MKB VARCHAR(150), DSYEAR DATE, SPRAV_VK VARCHAR(100), "
    "DATE_EDIT DATE, FAMDOCTOR VARCHAR(60), IMDOCTOR VARCHAR(60), OTDOCTOR VARCHAR(60), DATADOCTOR DATE, "
    "ENMG VARCHAR(15), DATAENMG DATE, HBALC VARCHAR(15), GLUKOZAKROV VARCHAR(15), IMT VARCHAR(15), "
    "HOSPITAL VARCHAR(150), PLACEOFRESIDENCE VARCHAR(3), FULLYEAR VARCHAR(6), FIELDYEAR VARCHAR(6), "
    "FIELDKVARTAL VARCHAR(1))",
    "CREATE TABLE TBLREGTITLELS (IDLS INTEGER NOT NULL PRIMARY KEY, NAMELS VARCHAR(200), REQTOVID INTEGER)",
    "CREATE TABLE TBLREGNARKOTLS (ID INTEGER NOT NULL PRIMARY KEY, OGRNLPU VARCHAR(15), IDPEOPLE INTEGER, "
    "IDLS INTEGER, IDREPORT INTEGER, FIN SMALLINT, DATEADDEDIT TIMESTAMP, TOPICAL VARCHAR(3), KOLDAY NUMERIC(9,2), "
    "KOLMONTH NUMERIC(9,2), KOLHALFYEAR NUMERIC(9,2), KOLLSNEW NUMERIC(9,2), EDIZM VARCHAR(5), YEARNEW INTEGER)",
    "CREATE TABLE REGISTERSUBJECT (ID INTEGER NOT NULL PRIMARY KEY, OGRN_LPU VARCHAR(15), FAM VARCHAR(60), "
    "IM VARCHAR(60), OT VARCHAR(60), DR DATE, SS VARCHAR(20), ADRES VARCHAR(200), DATE_B DATE, DATE_E DATE)",
    "CREATE TABLE SUBJECTCATL (ID INTEGER NOT NULL PRIMARY KEY, IDPEOPLE INTEGER, OGRN_LPU VARCHAR(15), "
    "C_CATL VARCHAR(4), DSKOD VARCHAR(10), DATE_BN DATE, DATE_EN DATE)",
    "CREATE INDEX IDX_TBLREGNARKOTPEOPLE_OGRN ON TBLREGNARKOTPEOPLE (OGRNLPU)",
    "CREATE INDEX IDX_TBLREGNARKOTLS_OGRN ON TBLREGNARKOTLS (OGRNLPU)",
    "CREATE INDEX IDX_REGISTERSUBJECT_OGRN ON REGISTERSUBJECT (OGRN_LPU)",
    "CREATE INDEX IDX_SUBJECTCATL_OGRN ON SUBJECTCATL (OGRN_LPU)",
};

// Name pools in upper case. makePerson derives the female forms of surnames and patronymics from
// these male forms, so there are no separate female lists for them.
const char* const kSurnames[] = {"ИВАНОВ", "ПЕТРОВ", "СИДОРОВ", "КУЗНЕЦОВ", "СМИРНОВ", "ПОПОВ", "ВАСИЛЬЕВ", "СОКОЛОВ",
                                 "МИХАЙЛОВ", "НОВИКОВ", "ФЁДОРОВ", "МОРОЗОВ", "ВОЛКОВ", "АЛЕКСЕЕВ", "ЛЕБЕДЕВ",
                                 "СЕМЁНОВ", "ЕГОРОВ", "ПАВЛОВ", "КОЗЛОВ", "СТЕПАНОВ", "НИКОЛАЕВ", "ОРЛОВ", "АНДРЕЕВ",
                                 "МАКАРОВ"};
const char* const kMaleNames[] = {"АЛЕКСАНДР", "СЕРГЕЙ", "ВЛАДИМИР", "НИКОЛАЙ", "ПЁТР", "ИВАН", "МИХАИЛ", "ЮРИЙ",
                                  "АНДРЕЙ", "ДМИТРИЙ"};
const char* const kFemaleNames[] = {"ЕЛЕНА", "ОЛЬГА", "НАТАЛЬЯ", "ТАТЬЯНА", "МАРИЯ", "АННА", "ГАЛИНА", "ЛЮДМИЛА",
                                    "ИРИНА", "СВЕТЛАНА"};
// Each entry ends in the two letters that makePerson strips to build the female patronymic.
const char* const kFatherNames[] = {"ИВАНОВИЧ", "ПЕТРОВИЧ", "СЕРГЕЕВИЧ", "НИКОЛАЕВИЧ", "АЛЕКСАНДРОВИЧ", "ВЛАДИМИРОВИЧ",
                                    "МИХАЙЛОВИЧ", "ЮРЬЕВИЧ"};
const char* const kStreets[] = {"ул. Ленина", "ул. Мира", "пр. Победы", "ул. Садовая", "ул. Школьная", "ул. Лесная"};

struct Diagnosis {
    const char* code;
    const char* name;
    // Register number 1 to 5. The report stores it as IDREPORT text and the scheme stores it as a
    // number.
    int reg;
};
// A diagnosis per register of the reports (1 to 5) as that program wrote it: code and name.
const Diagnosis kDiagnoses[] = {
    {"G35", "Рассеянный склероз", 1},
    {"E84", "Кистозный фиброз", 2},
    {"E11.9", "Инсулиннезависимый сахарный диабет без осложнений", 3},
    {"J45.0", "Астма с преобладанием аллергического компонента", 4},
    {"C50", "Злокачественное новообразование молочной железы", 5},
};
// Category codes drawn at random for SUBJECTCATL.C_CATL, each short enough for its four-character
// column.
const char* const kRegionalCategories[] = {"201", "202", "203", "204", "205"};
const char* const kCategoryDiagnoses[] = {"E11", "E10.9", "I10", "J45", ""};

// Holds the generator, the prepared insert statements and one ID counter per table for a single
// fill. The counters run across both institutions, so each table's IDs stay unique in the file.
// m_options is held by reference, so a Filler must not outlive the options it was given.
class Filler {
public:
    Filler(db::Database& database, const OldRegisterOptions& options) : m_database(database), m_options(options) {}

    void run()
    {
        // Titles come first because every scheme's IDLS points at one of them.
        fillTitles();
        const QString other = QStringLiteral("1020000000001");
        // The second institution gets a fiftieth of the persons, and at least one: 200 persons
        // give 4, and 30 persons give 1.
        const int others = std::max(1, m_options.persons / 50);
        fillInstitution(m_options.institutionOgrn, m_options.persons);
        fillInstitution(other, others);
    }

private:
    // Uniform over 0 to bound - 1, so bound must be at least 1; this is why addScheme returns
    // before picking from an empty medicine list. Every call advances m_random, so adding,
    // removing or reordering a pick anywhere changes all the rows generated after it.
    int pick(qsizetype bound) { return std::uniform_int_distribution<int>(0, static_cast<int>(bound) - 1)(m_random); }
    template <std::size_t N>
    QString any(const char* const (&items)[N])
    {
        return QString::fromUtf8(items[pick(static_cast<qsizetype>(N))]);
    }

    // Builds a random nine-digit number and a two-digit check. Each digit is multiplied by its
    // weight, from 9 down to 1, and the products are summed; the sum is taken modulo 101, with 100
    // written as 0. For 100000000 the sum is 1 × 9 = 9, which gives "100-000-000 09".
    QString snils()
    {
        // pick(899999999) yields 0 to 899999998, so the number stays between 100000000 and
        // 999999998 and always has the nine digits the loop below reads.
        const int number = 100000000 + pick(899999999);
        const QString digits = QString::number(number);
        int sum = 0;
        for (int i = 0; i < 9; ++i)
            sum += (digits.at(i).unicode() - '0') * (9 - i);
        const int check = sum % 101 == 100 ? 0 : sum % 101;
        return digits.left(3) + u'-' + digits.mid(3, 3) + u'-' + digits.mid(6, 3) + u' '
               + QStringLiteral("%1").arg(check, 2, 10, QLatin1Char('0'));
    }

    // The result lies from `from` up to days - 1 days later.
    QDate dateBetween(const QDate& from, int days) { return from.addDays(pick(days)); }

    // Row i gets IDLS 1000 + i and refers through REQTOVID to medicineIds[i]; an empty list leaves
    // the table empty.
    void fillTitles()
    {
        Statement title(m_database, QStringLiteral("insert into TBLREGTITLELS (IDLS, NAMELS, REQTOVID) values (:ID, :N, :R)"));
        for (int i = 0; i < m_options.medicineIds.size(); ++i)
            title.bind({{QStringLiteral("ID"), 1000 + i},
                        {QStringLiteral("N"), QStringLiteral("Препарат %1").arg(i + 1)},
                        {QStringLiteral("R"), m_options.medicineIds[i]}})
                .execute();
    }

    struct Person {
        QString surname, name, patronymic, sex, snils, address, source;
        QDate birth;
    };

    // The index i only decides the blank number; everything else comes from the generator.
    Person makePerson(int i)
    {
        Person p;
        const bool male = pick(2) == 0;
        const QString surname = any(kSurnames);
        // Female forms add "А" to the surname and replace the last two letters of the patronymic
        // with "НА", so "ИВАНОВИЧ" becomes "ИВАНОВНА".
        p.surname = male ? surname : surname + u'А';
        p.name = male ? any(kMaleNames) : any(kFemaleNames);
        QString father = any(kFatherNames);
        p.patronymic = male ? father : father.left(father.size() - 2) + QStringLiteral("НА");
        p.sex = male ? QStringLiteral("М") : QStringLiteral("Ж");
        // Every twentieth person has the blank number the older program kept for "unknown".
        p.snils = i % 20 == 0 ? QStringLiteral("000-000-000 00") : snils();
        // Birth dates run from 1935-01-01 over about seventy years.
        p.birth = dateBetween(QDate(1935, 1, 1), 365 * 70);
        p.address = QStringLiteral("%1, д. %2, кв. %3").arg(any(kStreets)).arg(pick(90) + 1).arg(pick(200) + 1);
        // About three persons in ten get source "1" and the rest get "2"; only persons with "2"
        // can be added to the regional register inside the person loop.
        p.source = pick(10) < 3 ? QStringLiteral("1") : QStringLiteral("2");
        return p;
    }

    void fillInstitution(const QString& ogrn, int persons)
    {
        // Prepared once per institution and rebound for every report row.
        Statement report(m_database, QStringLiteral(
            "insert into TBLREGNARKOTPEOPLE (ID, OGRNLPU, FAM, IM, OT, DR, POL, SS, ADRESS, FIN, IDREPORT, DATE_B, DATE_E, "
            "MKB, DSYEAR, SPRAV_VK, DATE_EDIT, FAMDOCTOR, IMDOCTOR, OTDOCTOR, DATADOCTOR, ENMG, DATAENMG, HBALC, "
            "GLUKOZAKROV, IMT, HOSPITAL, PLACEOFRESIDENCE, FULLYEAR, FIELDYEAR, FIELDKVARTAL) values (:ID, :OGRN, :FAM, "
            ":IM, :OT, :DR, :POL, :SS, :ADRESS, :FIN, :IDREPORT, :DATE_B, :DATE_E, :MKB, :DSYEAR, :SPRAV_VK, :DATE_EDIT, "
            ":FAMDOCTOR, :IMDOCTOR, :OTDOCTOR, :DATADOCTOR, :ENMG, :DATAENMG, :HBALC, :GLUKOZAKROV, :IMT, :HOSPITAL, "
            ":PLACE, :FULLYEAR, :FIELDYEAR, :FIELDKVARTAL)"));
        for (int i = 1; i <= persons; ++i) {
            const Person person = makePerson(i);
            // Most persons have one report, every fourth a second one in another register.
            const int reports = i % 4 == 0 ? 2 : 1;
            // A person's registers are consecutive modulo five. A first index of 4 with two
            // reports gives registers 5 and then 1, so a person never has the same register twice.
            const int firstRegister = pick(5);
            for (int r = 0; r < reports; ++r)
                addReport(report, ogrn, person, kDiagnoses[(firstRegister + r) % 5]);
            // Two in three persons with source "2" also get a regional register row with the same
            // personal data.
            if (person.source == QLatin1String("2") && pick(3) > 0)
                addRegionalPerson(ogrn, person);
        }
        // A further fifth of the count, 40 for 200 persons, are regional-only persons made from
        // fresh random data. Their index i + 1 still drives the every-twentieth blank number.
        for (int i = 0; i < persons / 5; ++i)
            addRegionalPerson(ogrn, makePerson(i + 1));
    }

    void addReport(Statement& report, const QString& ogrn, const Person& p, const Diagnosis& diagnosis)
    {
        // The report's ID also serves as the IDPEOPLE of its schemes, so each scheme belongs to a
        // report row rather than to a person.
        const int id = ++m_reportId;
        // Begin dates cover seven years from 2016. One report in eight is ended 200 to 699 days
        // after its begin; the others keep DATE_E null.
        const QDate begin = dateBetween(QDate(2016, 1, 1), 365 * 7);
        const bool ended = pick(8) == 0;
        const bool endocrine = diagnosis.reg == 3;
        const QString doctor = any(kSurnames);
        // The elements of a braced list are evaluated left to right, so the picks inside it run in
        // field order; moving a field also moves its random draws.
        report
            .bind({{QStringLiteral("ID"), id},
                   {QStringLiteral("OGRN"), ogrn},
                   {QStringLiteral("FAM"), p.surname},
                   {QStringLiteral("IM"), p.name},
                   {QStringLiteral("OT"), p.patronymic},
                   {QStringLiteral("DR"), p.birth},
                   {QStringLiteral("POL"), pick(10) == 0 ? QString() : p.sex},
                   {QStringLiteral("SS"), p.snils},
                   {QStringLiteral("ADRESS"), p.address},
                   {QStringLiteral("FIN"), p.source},
                   {QStringLiteral("IDREPORT"), QString::number(diagnosis.reg)},
                   {QStringLiteral("DATE_B"), begin},
                   {QStringLiteral("DATE_E"), ended ? QVariant(begin.addDays(200 + pick(500))) : QVariant()},
                   {QStringLiteral("MKB"), pick(3) == 0 ? QString::fromUtf8(diagnosis.code)
                                                        : QString::fromUtf8(diagnosis.code) + QStringLiteral(" - ")
                                                              + QString::fromUtf8(diagnosis.name)},
                   {QStringLiteral("DSYEAR"), begin.addDays(-pick(700))},
                   {QStringLiteral("SPRAV_VK"), diagnosis.reg == 2 ? QVariant(QStringLiteral("ВК-%1").arg(id)) : QVariant()},
                   {QStringLiteral("DATE_EDIT"), diagnosis.reg == 2 ? QVariant(begin.addDays(-10)) : QVariant()},
                   {QStringLiteral("FAMDOCTOR"), doctor},
                   {QStringLiteral("IMDOCTOR"), any(kFemaleNames)},
                   {QStringLiteral("OTDOCTOR"), QStringLiteral("ПЕТРОВНА")},
                   {QStringLiteral("DATADOCTOR"), begin.addDays(pick(300))},
                   {QStringLiteral("ENMG"), endocrine ? QVariant(QStringLiteral("норма")) : QVariant()},
                   {QStringLiteral("DATAENMG"), endocrine ? QVariant(begin.addDays(30)) : QVariant()},
                   {QStringLiteral("HBALC"), endocrine ? QVariant(QStringLiteral("%1,%2").arg(6 + pick(4)).arg(pick(10))) : QVariant()},
                   {QStringLiteral("GLUKOZAKROV"), endocrine ? QVariant(QStringLiteral("%1,%2").arg(5 + pick(6)).arg(pick(10))) : QVariant()},
                   {QStringLiteral("IMT"), QStringLiteral("%1").arg(19 + pick(16))},
                   {QStringLiteral("HOSPITAL"), pick(5) == 0 ? QVariant(QStringLiteral("стационар, 10 дней")) : QVariant()},
                   {QStringLiteral("PLACE"), pick(2) == 0 ? QStringLiteral("Да") : QStringLiteral("Нет")},
                   {QStringLiteral("FULLYEAR"), QStringLiteral("2024")},
                   {QStringLiteral("FIELDYEAR"), QStringLiteral("2025")},
                   {QStringLiteral("FIELDKVARTAL"), QString::number(1 + pick(4))}})
            .execute();
        // Each report gets one or two scheme rows.
        const int schemes = 1 + pick(2);
        for (int s = 0; s < schemes; ++s)
            addScheme(ogrn, id, p, diagnosis.reg, begin);
    }

    void addScheme(const QString& ogrn, int person, const Person& p, int reg, const QDate& begin)
    {
        // Without medicine IDs there is nothing for IDLS to point at, and pick(0) would have an
        // empty range.
        if (m_options.medicineIds.isEmpty())
            return;
        // Created on first use and kept for all later schemes of both institutions.
        if (!m_scheme) {
            m_scheme = std::make_unique<Statement>(m_database, QStringLiteral(
                "insert into TBLREGNARKOTLS (ID, OGRNLPU, IDPEOPLE, IDLS, IDREPORT, FIN, DATEADDEDIT, TOPICAL, KOLDAY, KOLMONTH, "
                "KOLHALFYEAR, KOLLSNEW, EDIZM, YEARNEW) values (:ID, :OGRN, :P, :LS, :REG, :FIN, :START, :TOPICAL, :DAY, "
                ":MONTH, :HALF, :YEAR, :UNIT, :YEARNEW)"));
        }
        // The scheme starts within 60 days after the report's begin, on a whole minute between
        // 9:00 and 16:59.
        const QDateTime start(begin.addDays(pick(60)), QTime(9 + pick(8), pick(60)));
        const int month = 1 + pick(4);
        // Counts the months from the start's month to December inclusive. A start in October gives
        // 3, so a monthly quantity of 2 becomes a HALF of 6.
        const int monthsLeft = 12 - start.date().month() + 1;
        m_scheme
            ->bind({{QStringLiteral("ID"), ++m_schemeId},
                    {QStringLiteral("OGRN"), ogrn},
                    {QStringLiteral("P"), person},
                    {QStringLiteral("LS"), 1000 + pick(m_options.medicineIds.size())},
                    {QStringLiteral("REG"), reg},
                    {QStringLiteral("FIN"), p.source.toInt()},
                    {QStringLiteral("START"), start},
                    {QStringLiteral("TOPICAL"), pick(6) == 0 ? QStringLiteral("НЕТ") : QStringLiteral("ДА")},
                    {QStringLiteral("DAY"), reg == 3 ? QVariant::fromValue(db::Numeric(50 + 25 * pick(4), 2)) : QVariant()},
                    {QStringLiteral("MONTH"), QVariant::fromValue(db::Numeric::fromInt(month))},
                    {QStringLiteral("HALF"), QVariant::fromValue(db::Numeric::fromInt(month * monthsLeft))},
                    // The older program did not always fill the twelve-month quantity.
                    {QStringLiteral("YEAR"), pick(7) == 0 ? QVariant() : QVariant::fromValue(db::Numeric::fromInt(month * 12))},
                    {QStringLiteral("UNIT"), QStringLiteral("уп.")},
                    {QStringLiteral("YEARNEW"), start.date().year() + 1}})
            .execute();
    }

    // Writes one REGISTERSUBJECT row and one or two SUBJECTCATL rows that refer to its ID.
    void addRegionalPerson(const QString& ogrn, const Person& p)
    {
        // Both statements are created together, so checking m_subject alone also covers
        // m_category.
        if (!m_subject) {
            m_subject = std::make_unique<Statement>(m_database, QStringLiteral(
                "insert into REGISTERSUBJECT (ID, OGRN_LPU, FAM, IM, OT, DR, SS, ADRES, DATE_B, DATE_E) "
                "values (:ID, :OGRN, :FAM, :IM, :OT, :DR, :SS, :ADRES, :DB, :DE)"));
            m_category = std::make_unique<Statement>(m_database, QStringLiteral(
                "insert into SUBJECTCATL (ID, IDPEOPLE, OGRN_LPU, C_CATL, DSKOD, DATE_BN, DATE_EN) "
                "values (:ID, :P, :OGRN, :C, :DS, :DB, :DE)"));
        }
        // This counter is separate from the report counter, so a person's regional ID and report
        // ID are unrelated.
        const int id = ++m_subjectId;
        // Begin dates run from 2015-01-01 across eight years; one subject in ten is closed a year
        // after its begin.
        const QDate begin = dateBetween(QDate(2015, 1, 1), 365 * 8);
        m_subject
            ->bind({{QStringLiteral("ID"), id},
                    {QStringLiteral("OGRN"), ogrn},
                    {QStringLiteral("FAM"), p.surname},
                    {QStringLiteral("IM"), p.name},
                    {QStringLiteral("OT"), p.patronymic},
                    {QStringLiteral("DR"), p.birth},
                    {QStringLiteral("SS"), p.snils + QStringLiteral("  ")},
                    {QStringLiteral("ADRES"), p.address},
                    {QStringLiteral("DB"), begin},
                    {QStringLiteral("DE"), pick(10) == 0 ? QVariant(begin.addDays(365)) : QVariant()}})
            .execute();
        // An ended category first, then the open one for a third of the persons.
        const int categories = pick(3) == 0 ? 2 : 1;
        for (int c = 0; c < categories; ++c) {
            // Only the last category stays open. With two categories, the first runs 365 days from
            // the begin and the second starts 400 days after the begin, which leaves a gap of 35
            // days.
            const bool open = c == categories - 1;
            const QDate since = begin.addDays(c * 400);
            m_category
                ->bind({{QStringLiteral("ID"), ++m_categoryId},
                        {QStringLiteral("P"), id},
                        {QStringLiteral("OGRN"), ogrn},
                        {QStringLiteral("C"), any(kRegionalCategories)},
                        {QStringLiteral("DS"), any(kCategoryDiagnoses)},
                        {QStringLiteral("DB"), since},
                        {QStringLiteral("DE"), open ? QVariant() : QVariant(since.addDays(365))}})
                .execute();
        }
    }

    db::Database& m_database;
    const OldRegisterOptions& m_options;
    // Fixed seed, so the whole output depends on this value and on the exact sequence of picks.
    std::mt19937 m_random{19991231};
    std::unique_ptr<Statement> m_scheme;
    std::unique_ptr<Statement> m_subject;
    std::unique_ptr<Statement> m_category;
    int m_reportId = 0;
    int m_schemeId = 0;
    int m_subjectId = 0;
    int m_categoryId = 0;
};

}  // namespace

// Runs the definitions in array order, tables before their indexes, committing after each one
// while the transaction is kept.
void createOldRegisterTables(db::Database& database)
{
    for (const char* ddl : kTables) {
        Statement(database, QString::fromLatin1(ddl)).execute();
        database.transaction().commitRetaining();
    }
}

void fillOldRegister(db::Database& database, const OldRegisterOptions& options)
{
    Filler(database, options).run();
    // All rows are committed once, at the end.
    database.transaction().commitRetaining();
}

void makeOldRegister(const QString& path, const OldRegisterOptions& options)
{
    // Refuses an existing file before anything is created, so an existing database is never
    // written to.
    if (QFileInfo::exists(path))
        throw core::AppError(QStringLiteral("Файл %1 уже существует.").arg(path));
    db::Database::Params params;
    params.path = path;
    // Creates the empty file first; a separate connection then opens it for the tables and rows.
    db::Database::create(params);
    db::Database database;
    database.connect(params);
    createOldRegisterTables(database);
    fillOldRegister(database, options);
    database.disconnect();
}

int makeOldRegisterCommand(const QStringList& args, const OldRegisterOptions& defaults)
{
    OldRegisterOptions options = defaults;
    // Options come in name/value pairs after PATH. A trailing name with no value fails the loop
    // condition and is ignored.
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        // A --persons value that is not a number reads as 0 and becomes 1. An unknown name throws
        // AppError before any file is made.
        if (args[i] == QLatin1String("--institution"))
            options.institutionOgrn = args[i + 1];
        else if (args[i] == QLatin1String("--persons"))
            options.persons = std::max(1, args[i + 1].toInt());
        else
            throw core::AppError(QStringLiteral("Неизвестный параметр %1").arg(args[i]));
    }
    // args must hold at least the path.
    makeOldRegister(args[0], options);
    std::printf("older register database created: %s (%d persons of %s)\n", qPrintable(args[0]), options.persons,
                qPrintable(options.institutionOgrn));
    return 0;
}

}  // namespace admin
