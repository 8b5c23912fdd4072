/*
 * Fills an empty database with demo data for one institution: departments, users, medicine
 * references and lists, settings, register references, register persons, monitoring-program
 * persons and prescriptions, upload statuses and declarations. run fixes the order.
 * seedInstitutions fills m_departments, which seedUsers indexes. seedReferences fills
 * m_medicineIds, which the register and prescriptions draw from. The monitoring copies select from
 * the register written just before them. Random choices come from m_random, apart from the
 * monitoring-only patients. Keys are counted from 1 within each step, and the work is committed in
 * stages so that large scales do not pile up in one transaction.
 */
#include "DemoSeeder.h"

#include "DemoDeclarations.h"
#include "DemoDocuments.h"
#include "core/SettingKeys.h"
#include "db/Database.h"
#include "db/Statement.h"

#include <QDate>
#include <QStringList>

#include <cstdio>

namespace admin {
namespace {

using db::Statement;

// Female surnames are made by appending "А" to these, for example ИВАНОВ becomes ИВАНОВА.
const QStringList kMaleSurnames = {
    QStringLiteral("ИВАНОВ"), QStringLiteral("ПЕТРОВ"), QStringLiteral("СИДОРОВ"), QStringLiteral("КУЗНЕЦОВ"),
    QStringLiteral("СМИРНОВ"), QStringLiteral("ПОПОВ"), QStringLiteral("ВАСИЛЬЕВ"), QStringLiteral("СОКОЛОВ"),
    QStringLiteral("МИХАЙЛОВ"), QStringLiteral("НОВИКОВ"), QStringLiteral("ФЁДОРОВ"), QStringLiteral("МОРОЗОВ"),
    QStringLiteral("ВОЛКОВ"), QStringLiteral("АЛЕКСЕЕВ"), QStringLiteral("ЛЕБЕДЕВ"), QStringLiteral("СЕМЁНОВ")};
// Callers pick with a fixed range of 8 and index with i % 8, so this list and the female one must
// keep at least eight names.
const QStringList kMaleNames = {QStringLiteral("АЛЕКСАНДР"), QStringLiteral("СЕРГЕЙ"), QStringLiteral("ВЛАДИМИР"),
                                QStringLiteral("НИКОЛАЙ"),   QStringLiteral("ПЁТР"),   QStringLiteral("ИВАН"),
                                QStringLiteral("МИХАИЛ"),    QStringLiteral("ЮРИЙ")};
const QStringList kFemaleNames = {QStringLiteral("ЕЛЕНА"), QStringLiteral("ОЛЬГА"),   QStringLiteral("НАТАЛЬЯ"),
                                  QStringLiteral("ТАТЬЯНА"), QStringLiteral("МАРИЯ"), QStringLiteral("АННА"),
                                  QStringLiteral("ГАЛИНА"), QStringLiteral("ЛЮДМИЛА")};
// Picked with range 6 and i % 6. For women the "ИЧ" is replaced by "НА", so ИВАНОВИЧ becomes
// ИВАНОВНА.
const QStringList kFatherNames = {QStringLiteral("ИВАНОВИЧ"), QStringLiteral("ПЕТРОВИЧ"), QStringLiteral("СЕРГЕЕВИЧ"),
                                  QStringLiteral("НИКОЛАЕВИЧ"), QStringLiteral("АЛЕКСАНДРОВИЧ"),
                                  QStringLiteral("ВЛАДИМИРОВИЧ")};
// Picked with range 5 and i % 5, so at least five streets are needed.
const QStringList kStreets = {QStringLiteral("ул. Ленина"), QStringLiteral("ул. Мира"), QStringLiteral("пр. Победы"),
                              QStringLiteral("ул. Садовая"), QStringLiteral("ул. Школьная")};

// A benefit category row for S_KATL. ltype is the funding source (1, 2 or 7). An empty federalId
// is written as NULL and gives the category no allowed diagnoses.
struct Category {
    const char* code;
    const char* name;
    int ltype;
    const char* pensionCodes;
    const char* federalId;
};

// Order matters. Indexes 0..5 are the source-1 categories, 6..10 the source-2 ones and 11 the
// source-7 one. The seeding code picks federal categories with pick(6), regional ones with 6 +
// pick(5), and pension codes with i % 6.
const Category kCategories[] = {
    {"010", "Инвалиды войны", 1, "010", "10"},
    {"020", "Участники Великой Отечественной войны", 1, "020", "20"},
    {"081", "Инвалиды I группы", 1, "081", "81"},
    {"082", "Инвалиды II группы", 1, "082", "82"},
    {"083", "Инвалиды III группы", 1, "083", "83"},
    {"084", "Дети-инвалиды", 1, "084", "84"},
    {"201", "Дети первых трёх лет жизни", 2, "", ""},
    {"202", "Дети из многодетных семей в возрасте до 6 лет", 2, "", ""},
    {"203", "Сахарный диабет", 2, "", ""},
    {"204", "Бронхиальная астма", 2, "", ""},
    {"205", "Онкологические заболевания", 2, "", ""},
    {"701", "Перенёсшие острое нарушение мозгового кровообращения, инфаркт миокарда", 7, "", ""},
};

struct Diagnosis {
    const char* code;
    const char* name;
};

// Written to S_MKB and, for each category with a federal ID, to SP_CAT_DS. Persons, presences and
// prescriptions also draw random codes from this list.
const Diagnosis kDiagnoses[] = {
    {"C34", "Злокачественное новообразование бронхов и лёгкого"},
    {"C50", "Злокачественное новообразование молочной железы"},
    {"D66", "Наследственный дефицит фактора VIII"},
    {"E10", "Инсулинзависимый сахарный диабет"},
    {"E10.9", "Инсулинзависимый сахарный диабет без осложнений"},
    {"E11", "Инсулиннезависимый сахарный диабет"},
    {"E11.9", "Инсулиннезависимый сахарный диабет без осложнений"},
    {"E84", "Кистозный фиброз"},
    {"G35", "Рассеянный склероз"},
    {"G40", "Эпилепсия"},
    {"I10", "Эссенциальная (первичная) гипертензия"},
    {"I20", "Стенокардия"},
    {"I21", "Острый инфаркт миокарда"},
    {"I21.0", "Острый трансмуральный инфаркт передней стенки миокарда"},
    {"I25", "Хроническая ишемическая болезнь сердца"},
    {"I25.2", "Перенесённый в прошлом инфаркт миокарда"},
    {"I48", "Фибрилляция и трепетание предсердий"},
    {"I50", "Сердечная недостаточность"},
    {"I63", "Инфаркт мозга"},
    {"I64", "Инсульт, не уточнённый как кровоизлияние или инфаркт"},
    {"J44", "Другая хроническая обструктивная лёгочная болезнь"},
    {"J45", "Астма"},
    {"J45.0", "Астма с преобладанием аллергического компонента"},
    {"N18", "Хроническая болезнь почки"},
    {"Z94.0", "Наличие трансплантированной почки"},
    {"Z95.1", "Наличие аортокоронарного шунтового трансплантата"},
    {"Z95.5", "Наличие коронарного ангиопластического имплантата и трансплантата"},
};

// Diagnoses of the disease registers 1..8 (index = register number).
const char* const kRegisterDiagnoses[9][3] = {
    {"", "", ""},           {"E84", "D66", "G35"},    {"C50", "C34", "C50"},     {"E10.9", "E11.9", "E11"},
    {"J45.0", "J44", "J45"}, {"Z94.0", "N18", "Z94.0"}, {"I10", "G40", "J45"},    {"I25.2", "E11.9", "G35"},
    {"I21.0", "I63", "I25.2"}};

// The source recorded for a register presence. Registers 6, 7 and 8 have a fixed source, while the
// others inherit the person's. For example, a source-2 person on register 3 gets 2, and on
// register 8 gets 7.
int derivedLtype(int registerId, int personLtype)
{
    switch (registerId) {
    case 6:
        return 2;
    case 7:
        return 1;
    case 8:
        return 7;
    default:
        return personLtype;
    }
}

// The carriage return rewrites the same stderr line on each call, and the last call ends that
// line.
void progress(const char* what, int done, int total)
{
    std::fprintf(stderr, "\r%s: %d / %d", what, done, total);
    if (done == total)
        std::fprintf(stderr, "\n");
}

}  // namespace

// The final number in each row indexes m_departments, which seedInstitutions fills with exactly
// two departments, so it must be 0 or 1.
const DemoSeeder::DemoUser DemoSeeder::kUsers[4] = {
    {"admin", "admin", "a", "+;+", 0},
    {"zavotd", "zavotd", "b", "+", 0},
    {"vrach", "vrach", "v", "-", 1},
    {"registr", "registr", "-", "+", 1},
};

// With no institutions supplied, one demo institution is added, so institution() always has an
// entry to return.
DemoSeeder::DemoSeeder(db::Database& database, DemoReferences references, Options options)
    : m_database(database), m_references(std::move(references)), m_options(options)
{
    if (m_references.institutions.isEmpty())
        m_references.institutions.append({QStringLiteral("0101001"), QStringLiteral("1020100000001"),
                                          QStringLiteral("ГБУЗ «Демонстрационная больница»"), QStringLiteral("demo-pass")});
}

const DemoReferences::Institution& DemoSeeder::institution() const
{
    return m_references.institutions.front();
}

// At least 30 medicines per scale unit. For example, 12 reference medicines at scale 2 give 60,
// and seedReferences adds 48 generated ones.
int DemoSeeder::medicinesPerList() const
{
    return std::max<int>(static_cast<int>(m_references.medicines.size()), 30 * m_options.scale);
}

// The reference tables are committed, with the transaction kept open, before the long register
// seeding. seedMonitoringData must follow seedRegister because it copies WREG_PEOPLE. The final
// commit also covers the declarations.
void DemoSeeder::run()
{
    m_database.transaction().start();
    seedInstitutions();
    seedUsers();
    seedReferences();
    seedSettings();
    seedRegisterReferences();
    m_database.transaction().commitRetaining();
    seedRegister();
    seedMonitoringData();
    seedRegisterStates();
    seedDeclarations(m_database);
    m_database.transaction().commit();
}

void DemoSeeder::seedInstitutions()
{
    // Each institution goes into both tables. S_LPU's MCOD is the last six characters of the code,
    // so "0101001" gives "101001".
    Statement insert(m_database, QStringLiteral("insert into SP_REQLPU (ID, C_OGRN, NAME, DEL) values (:ID, :OGRN, :NAME, '-')"));
    Statement lpu(m_database, QStringLiteral("insert into S_LPU (C_OGRN, M_NAMES, MCOD, DEL) values (:OGRN, :NAME, :MCOD, '-')"));
    for (const auto& item : m_references.institutions) {
        insert.bind({{QStringLiteral("ID"), item.code}, {QStringLiteral("OGRN"), item.ogrn}, {QStringLiteral("NAME"), item.name}}).execute();
        lpu.bind({{QStringLiteral("OGRN"), item.ogrn}, {QStringLiteral("NAME"), item.name}, {QStringLiteral("MCOD"), item.code.right(6)}}).execute();
    }
    Statement department(m_database, QStringLiteral("insert into SP_PODR (ID, NAME, LPU) values (:ID, :NAME, :LPU)"));
    for (const QString& name : {QStringLiteral("Терапевтическое отделение"), QStringLiteral("Педиатрическое отделение")}) {
        // Department IDs come from the G_AUTOINC generator and are recorded in insertion order.
        // Index 0 is the therapeutic department and index 1 the paediatric one, and both belong to
        // the first institution.
        const int id = static_cast<int>(m_database.generatorValue(QStringLiteral("G_AUTOINC")));
        department.bind({{QStringLiteral("ID"), id}, {QStringLiteral("NAME"), name}, {QStringLiteral("LPU"), institution().code}}).execute();
        m_departments.append(id);
    }
}

void DemoSeeder::seedUsers()
{
    Statement insert(m_database, QStringLiteral(
        "insert into SP_USER (NAME, PASSW, PODRID, FROLE, WREG) values (:NAME, :PASSW, :PODRID, :FROLE, :WREG)"));
    // Requires seedInstitutions to have run, because each user's department is looked up in
    // m_departments.
    for (const auto& user : kUsers) {
        insert.bind({{QStringLiteral("NAME"), QString::fromUtf8(user.name)},
                     {QStringLiteral("PASSW"), QString::fromUtf8(user.password)},
                     {QStringLiteral("PODRID"), m_departments[user.department]},
                     {QStringLiteral("FROLE"), QString::fromUtf8(user.role)},
                     {QStringLiteral("WREG"), QString::fromUtf8(user.registerRights)}})
            .execute();
    }
}

void DemoSeeder::seedReferences()
{
    Statement group(m_database, QStringLiteral("insert into SP_REQGROUP (ID, NAME, DEL) values (:ID, :NAME, '-')"));
    for (const auto& item : m_references.groups)
        group.bind({{QStringLiteral("ID"), item.id}, {QStringLiteral("NAME"), item.name}}).execute();
    Statement mnn(m_database, QStringLiteral("insert into SP_MNN (C_MNN, NAME_MNN, NAME_MNN_L, DEL) values (:C, :N, :L, '-')"));
    for (const auto& item : m_references.internationalNames)
        mnn.bind({{QStringLiteral("C"), item.code}, {QStringLiteral("N"), item.name}, {QStringLiteral("L"), item.latin}}).execute();
    Statement reason(m_database, QStringLiteral("insert into SP_REQREASON (ID, NAME, DEL) values (:ID, :NAME, '-')"));
    for (const auto& item : m_references.reasons)
        reason.bind({{QStringLiteral("ID"), item.id}, {QStringLiteral("NAME"), item.name}}).execute();
    Statement kind(m_database, QStringLiteral("insert into SP_REQFILES (ID, NAME, DEL) values (:ID, :NAME, '-')"));
    for (const auto& item : m_references.fileKinds)
        kind.bind({{QStringLiteral("ID"), item.id}, {QStringLiteral("NAME"), item.name}}).execute();

    Statement medicine(m_database, QStringLiteral(
        "insert into SP_REQ (ID, NAME, C_MNN, GROUPID, USE_FACT, TOV, C_LF, DOZ_LS, NAME_L, EXPENSIVE, DEL) "
        "values (:ID, :NAME, :MNN, :GROUPID, :USE_FACT, :TOV, :LF, :DOZ, :LAT, :EXP, '-')"));
    auto addMedicine = [&](const DemoReferences::Medicine& item) {
        // An empty international name is stored as NULL and an empty use fact as "-". Every
        // medicine ID is recorded for the later random picks of schemes and prescriptions.
        medicine.bind({{QStringLiteral("ID"), item.id}, {QStringLiteral("NAME"), item.name},
                       {QStringLiteral("MNN"), item.mnn.isEmpty() ? QVariant() : QVariant(item.mnn)}, {QStringLiteral("GROUPID"), item.groupId},
                       {QStringLiteral("USE_FACT"), item.useFact.isEmpty() ? QStringLiteral("-") : item.useFact},
                       {QStringLiteral("TOV"), item.tradeName}, {QStringLiteral("LF"), item.form},
                       {QStringLiteral("DOZ"), item.dose}, {QStringLiteral("LAT"), item.latin},
                       {QStringLiteral("EXP"), item.expensive ? QStringLiteral("+") : QStringLiteral("-")}})
            .execute();
        m_medicineIds.append(item.id);
    };
    for (const auto& item : m_references.medicines)
        addMedicine(item);
    // Large lists for the benchmarks: more medicines of the same groups and names.
    const int extra = medicinesPerList() - static_cast<int>(m_references.medicines.size());
    // Generated medicines take IDs from 100000. Their dose cycles through 5..100 mg in steps of 5,
    // and their name and group cycle through the references (group 0 when there are none). Every
    // 17th, starting with the first, is marked expensive.
    for (int i = 0; i < extra; ++i) {
        DemoReferences::Medicine item;
        item.id = 100000 + i;
        // For i = 0 the name reads "Препарат 1, таблетки 5 мг №30", and for i = 20 the dose wraps
        // back to 5 mg.
        item.name = QStringLiteral("Препарат %1, таблетки %2 мг №30").arg(i + 1).arg((i % 20 + 1) * 5);
        item.mnn = m_references.internationalNames.isEmpty() ? QString()
                                                             : m_references.internationalNames[i % m_references.internationalNames.size()].code;
        item.groupId = m_references.groups.isEmpty() ? 0 : m_references.groups[i % m_references.groups.size()].id;
        item.expensive = i % 17 == 0;
        addMedicine(item);
    }

    Statement allowed(m_database, QStringLiteral(
        "insert into REQLIST (DATE_REQ, DATE_VER, LTYPE, REQID, CENA, DEL) values (:DR, :DV, :LT, :ID, :CENA, '-')"));
    auto addLine = [&](const DemoReferences::AllowedLine& line) {
        allowed.bind({{QStringLiteral("DR"), line.dateReq}, {QStringLiteral("DV"), line.dateVer},
                      {QStringLiteral("LT"), line.ltype}, {QStringLiteral("ID"), line.medicineId},
                      {QStringLiteral("CENA"), line.price.isEmpty() ? QVariant() : QVariant(line.price)}})
            .execute();
    };
    for (const auto& line : m_references.allowed)
        addLine(line);
    // The extra medicines join the current list of every source.
    for (const auto& [ltype, dates] : m_references.actualDates) {
        // A source without a period or a version has no current list, so its generated lines are
        // skipped.
        if (dates.periods.isEmpty() || dates.versions.isEmpty())
            continue;
        for (int i = 0; i < extra; ++i) {
            // Each generated medicine joins the last period and version of the source. The price
            // is built as text: for i = 3 it is 50 + 111 = 161 and ".03", giving "161.03".
            DemoReferences::AllowedLine line{ltype, dates.periods.last(), dates.versions.last(), 100000 + i,
                                             QStringLiteral("%1.%2").arg(50 + (i * 37) % 9000).arg(i % 100, 2, 10, QLatin1Char('0'))};
            addLine(line);
        }
    }
}

void DemoSeeder::seedSettings()
{
    Statement insert(m_database, QStringLiteral("insert into SPARAMS (FIDENT, FVALUE) values (:K, :V)"));
    auto set = [&](const QString& key, const QString& value) {
        insert.bind({{QStringLiteral("K"), key}, {QStringLiteral("V"), value}}).execute();
    };
    set(core::setting::kInstitution, institution().code);
    set(core::setting::kServicePassword, institution().password);
    set(QStringLiteral("Stavrel-Password"), institution().password);
    set(QStringLiteral("Stavrel-ServiceAdress"), m_options.serviceUrl);
    set(QStringLiteral("@PEOPLE-C_OGRN"), institution().ogrn);
    // Only sources present in actualDates get their period and version settings, stored as
    // ";"-joined lists under keys ending in the source's suffix.
    const std::pair<int, const char*> suffixes[] = {{1, "Fed"}, {2, "Reg"}, {7, "BSK"}};
    for (const auto& [ltype, suffix] : suffixes) {
        const auto it = m_references.actualDates.find(ltype);
        if (it == m_references.actualDates.end())
            continue;
        set(QStringLiteral("ActualDate_Req_%1").arg(QLatin1String(suffix)), it->second.periods.join(u';'));
        set(QStringLiteral("ActualDate_Ver_%1").arg(QLatin1String(suffix)), it->second.versions.join(u';'));
    }
    set(QStringLiteral("LPUFULL"), institution().name);
    set(QStringLiteral("LPUOGRN"), institution().ogrn);
    set(QStringLiteral("LPUADRESS"), QStringLiteral("г. Демонстрационный, ул. Больничная, д. 1"));
    set(QStringLiteral("LPURUK"), QStringLiteral("Главный врач Смирнова Е. В."));
    set(QStringLiteral("LPUBUH"), QStringLiteral("Главный бухгалтер Попова О. Н."));
}

void DemoSeeder::seedRegisterReferences()
{
    Statement category(m_database, QStringLiteral(
        "insert into S_KATL (C_KATL, NAME_KATL, LTYPE, CODES, FRLLO_ID, DEL) values (:C, :N, :LT, :CODES, :F, '-')"));
    Statement allowedDiagnosis(m_database, QStringLiteral(
        "insert into SP_CAT_DS (ID_LGOTA, ICD10, ADD_DATE, DEL) values (:ID, :DS, '2020-01-01', '-')"));
    for (const auto& item : kCategories) {
        category.bind({{QStringLiteral("C"), QString::fromUtf8(item.code)}, {QStringLiteral("N"), QString::fromUtf8(item.name)},
                       {QStringLiteral("LT"), item.ltype}, {QStringLiteral("CODES"), QString::fromUtf8(item.pensionCodes)},
                       {QStringLiteral("F"), *item.federalId ? QVariant(QString::fromUtf8(item.federalId)) : QVariant()}})
            .execute();
        // Every diagnosis is allowed for each category that has a federal ID. That gives six
        // categories times the full diagnosis list, while the regional and source-7 categories get
        // none.
        if (*item.federalId) {
            for (const auto& diagnosis : kDiagnoses)
                allowedDiagnosis.bind({{QStringLiteral("ID"), QString::fromUtf8(item.federalId)},
                                       {QStringLiteral("DS"), QString::fromUtf8(diagnosis.code)}})
                    .execute();
        }
    }
    Statement diagnosis(m_database, QStringLiteral("insert into S_MKB (COD_DS, NAME_DS, DEL) values (:C, :N, '-')"));
    for (const auto& item : kDiagnoses)
        diagnosis.bind({{QStringLiteral("C"), QString::fromUtf8(item.code)}, {QStringLiteral("N"), QString::fromUtf8(item.name)}}).execute();
    Statement group(m_database, QStringLiteral(
        "insert into S_MKBGR (ID, NAME, CODES, V, DEL) values (:ID, :N, :C, :V, '-')"));
    // Disease groups are given as code ranges and lists in text, for example "E10-E14" or
    // "J44,J45".
    const std::tuple<int, const char*, const char*> groups[] = {
        {1, "Сахарный диабет", "E10-E14"},
        {2, "Болезни системы кровообращения", "I10-I15,I20-I25,I48,I50,I60-I69"},
        {3, "Бронхиальная астма и ХОБЛ", "J44,J45"},
        {4, "Новообразования", "C00-D09"}};
    for (const auto& [id, name, codes] : groups)
        group.bind({{QStringLiteral("ID"), id}, {QStringLiteral("N"), QString::fromUtf8(name)},
                    {QStringLiteral("C"), QString::fromUtf8(codes)}, {QStringLiteral("V"), QStringLiteral("1")}})
            .execute();
}

void DemoSeeder::seedRegister()
{
    Statement person(m_database, QStringLiteral(
        "insert into WREG_PEOPLE (IDP, FAM, IM, OT, W, DR, ADRESS, SS, NPOL, CODEDOC, SDOC, NDOC, DATEDOC, LPU_ID, LTYPE, "
        "SVO, USERID) values (:IDP, :FAM, :IM, :OT, :W, :DR, :ADR, :SS, :NPOL, :CODEDOC, :SDOC, :NDOC, :DATEDOC, :LPU, "
        ":LTYPE, 0, 'admin')"));
    Statement category(m_database, QStringLiteral(
        "insert into WREG_PEOPLECATL (IDPC, IDP, C_CATL, DSKOD, DATE_BN, LTYPE, USERID) "
        "values (:IDPC, :IDP, :C, :DS, :DB, :LTYPE, 'admin')"));
    Statement presence(m_database, QStringLiteral(
        "insert into WREG_PEOPLEREG (IDPREG, IDP, IDREG, LTYPE, DATE_B, MKB, DSYEAR, PLACEOFRESIDENCE, USERID) "
        "values (:ID, :IDP, :IDREG, :LTYPE, :DB, :MKB, :DSYEAR, '-', 'admin')"));
    Statement scheme(m_database, QStringLiteral(
        "insert into WREG_LS (IDL, IDP, IDLS, IDREG, IDPREG, LTYPE, DATEADDEDIT, TOPICAL, KOLMONTH, KOLHALFYEAR, KOLLSNEW, "
        "REASONCREATE, USERID) values (:IDL, :IDP, :IDLS, :IDREG, :IDPREG, :LTYPE, :DA, '+', :KM, :KH, :KN, 1, 'admin')"));

    // Returns 0..size-1, so size must be at least 1. Every choice below advances m_random, and the
    // draws are made in this order.
    auto pick = [&](int size) { return std::uniform_int_distribution<int>(0, size - 1)(m_random); };
    // Scale 1 gives 1000 register persons with IDP 1..1000.
    const int persons = 1000 * m_options.scale;
    const QDate today = QDate::currentDate();
    int categoryId = 0, presenceId = 0, schemeId = 0;
    for (int idp = 1; idp <= persons; ++idp) {
        const bool male = pick(2) == 0;
        // Birth dates fall within 88 × 365 days from the start date. Leap days are ignored, so the
        // range ends slightly earlier than 88 calendar years.
        const QDate birth = QDate(1935, 1, 1).addDays(pick(365 * 88));
        // Anyone younger than 14 × 365 days is a child. Children get no SNILS or policy number and
        // instead a birth certificate: document code 6, a drawn series, a number in 100000..999998
        // and a date ten days after birth.
        const bool child = birth.daysTo(today) < 14 * 365;
        // About one person in three is on source 1, and the rest are on source 2. No person gets
        // source 7 directly.
        const int ltype = pick(3) == 0 ? 1 : 2;
        QString surname = kMaleSurnames[pick(static_cast<int>(kMaleSurnames.size()))];
        if (!male)
            surname += u'А';
        person.bind({{QStringLiteral("IDP"), idp}, {QStringLiteral("FAM"), surname},
                     {QStringLiteral("IM"), male ? kMaleNames[pick(8)] : kFemaleNames[pick(8)]},
                     {QStringLiteral("OT"), QString(kFatherNames[pick(6)]).replace(QStringLiteral("ИЧ"), male ? QStringLiteral("ИЧ") : QStringLiteral("НА"))},
                     {QStringLiteral("W"), male ? QStringLiteral("М") : QStringLiteral("Ж")},
                     {QStringLiteral("DR"), birth},
                     {QStringLiteral("ADR"), QStringLiteral("%1, д. %2, кв. %3").arg(kStreets[pick(5)]).arg(pick(90) + 1).arg(pick(200) + 1)},
                     {QStringLiteral("SS"), child ? QVariant() : QVariant(makeSnils(m_random))},
                     {QStringLiteral("NPOL"), child ? QVariant() : QVariant(makePolicyNumber(m_random))},
                     {QStringLiteral("CODEDOC"), child ? QVariant(QStringLiteral("6")) : QVariant()},
                     {QStringLiteral("SDOC"), child ? QVariant(makeBirthCertificateSeries(m_random)) : QVariant()},
                     {QStringLiteral("NDOC"), child ? QVariant(QStringLiteral("%1").arg(100000 + pick(899999))) : QVariant()},
                     {QStringLiteral("DATEDOC"), child ? QVariant(birth.addDays(10)) : QVariant()},
                     {QStringLiteral("LPU"), institution().code},
                     {QStringLiteral("LTYPE"), ltype}})
            .execute();

        // One benefit category of the person's source.
        const int firstCategory = ltype == 1 ? 0 : 6;
        // The category matches the person's source: indexes 0..5 for source 1 and 6..10 for source
        // 2, so category 701 is never assigned here.
        const auto& cat = kCategories[firstCategory + pick(ltype == 1 ? 6 : 5)];
        // The benefit starts 0..899 days after the later of the birth date and the fixed base
        // date, so it never precedes birth. The presences and schemes below reuse it.
        const QDate since = std::max(birth, QDate(2015, 1, 1)).addDays(pick(900));
        category.bind({{QStringLiteral("IDPC"), ++categoryId}, {QStringLiteral("IDP"), idp},
                       {QStringLiteral("C"), QString::fromUtf8(cat.code)},
                       {QStringLiteral("DS"), QString::fromUtf8(kDiagnoses[pick(std::size(kDiagnoses))].code)},
                       {QStringLiteral("DB"), since}, {QStringLiteral("LTYPE"), ltype}})
            .execute();

        // The benefit register of the source, and for some a disease register too.
        QVector<int> registers{ltype == 1 ? 7 : 6};
        // One person in three also joins a disease register 1..5, and one in eight joins register
        // 8, on top of the source's benefit register (7 or 6).
        if (pick(3) == 0)
            registers.append(1 + pick(5));
        if (pick(8) == 0)
            registers.append(8);
        for (const int registerId : registers) {
            const int presenceLtype = derivedLtype(registerId, ltype);
            // kRegisterDiagnoses is indexed by register number, with row 0 unused, and each row
            // offers three codes.
            const QString diagnosis = QString::fromUtf8(kRegisterDiagnoses[registerId][pick(3)]);
            // DSYEAR, the diagnosis date, lies 0..299 days before the presence start.
            presence.bind({{QStringLiteral("ID"), ++presenceId}, {QStringLiteral("IDP"), idp},
                           {QStringLiteral("IDREG"), registerId}, {QStringLiteral("LTYPE"), presenceLtype},
                           {QStringLiteral("DB"), since}, {QStringLiteral("MKB"), diagnosis},
                           {QStringLiteral("DSYEAR"), since.addDays(-pick(300))}})
                .execute();
            // Each presence gets one or two medicine schemes, each pointing back to it through
            // IDPREG.
            const int schemes = 1 + pick(2);
            for (int s = 0; s < schemes; ++s) {
                const int month = 1 + pick(4);
                const QDate start = since.addDays(pick(400));
                // The months left in the start year, counting the start month. A start in October
                // gives 12 - 10 + 1 = 3, so with 2 per month KH is 6 and KN is 24.
                const int rest = 12 - start.month() + 1;
                scheme.bind({{QStringLiteral("IDL"), ++schemeId}, {QStringLiteral("IDP"), idp},
                             {QStringLiteral("IDLS"), m_medicineIds[pick(static_cast<int>(m_medicineIds.size()))]},
                             {QStringLiteral("IDREG"), registerId}, {QStringLiteral("IDPREG"), presenceId},
                             {QStringLiteral("LTYPE"), presenceLtype}, {QStringLiteral("DA"), start},
                             {QStringLiteral("KM"), month}, {QStringLiteral("KH"), month * rest},
                             {QStringLiteral("KN"), month * 12}})
                    .execute();
            }
        }
        // Every 1000th person and the last one commit with the transaction retained and update the
        // progress line.
        if (idp % 1000 == 0 || idp == persons) {
            m_database.transaction().commitRetaining();
            progress("register", idp, persons);
        }
    }
}

void DemoSeeder::seedRegisterStates()
{
    // The Department's answers to earlier uploads: some rows accepted (2), a few refused (1).
    for (const char* table : {"WREG_PEOPLE", "WREG_PEOPLECATL", "WREG_PEOPLEREG"}) {
        // Each table's own key column decides its status: IDP, IDPC or IDPREG.
        const QString key = QString::fromLatin1(table) == QLatin1String("WREG_PEOPLE") ? QStringLiteral("IDP")
                            : QString::fromLatin1(table) == QLatin1String("WREG_PEOPLECATL") ? QStringLiteral("IDPC")
                                                                                             : QStringLiteral("IDPREG");
        // Rows whose key is divisible by 3 keep no status. Of the others, keys divisible by 17 are
        // refused (1) and the rest accepted (2). IDP 34 gets 1, IDP 4 gets 2 and IDP 51 is left
        // unchanged.
        Statement(m_database, QStringLiteral("update %1 set STATUS=case when mod(%2, 17)=0 then 1 else 2 end "
                                             "where mod(%2, 3)<>0").arg(QString::fromLatin1(table), key))
            .execute();
    }
    // Schemes follow the same pattern with 19 as the refusal divisor, and STATUS_TEXT is set to 2
    // on every scheme that gets a status.
    Statement(m_database, QStringLiteral("update WREG_LS set STATUS=case when mod(IDL, 19)=0 then 1 else 2 end, "
                                         "STATUS_TEXT=2 where mod(IDL, 3)<>0"))
        .execute();
    // A few schemes carry their documents, as one zip archive in TEXT.
    Statement files(m_database, QStringLiteral("update WREG_LS set TEXT=:TEXT, STATUS_TEXT=0 where mod(IDL, 97)=1"));
    // Runs after the status update, so schemes with IDL 1, 98, 195 and so on have their
    // STATUS_TEXT reset to 0 along with receiving the archive.
    files.bind(QStringLiteral("TEXT"), demoArchive()).execute();
    // Persons of the Pension Fund's latest load who are not in the register yet: the new-person
    // choice has someone to offer.
    Statement fresh(m_database, QStringLiteral(
        "insert into REGISTR (SS, FAM, IM, OT, DR, W, ADRES, SN_POL, C_KAT1, DB_EDV, DATE_REG) values "
        "(:SS, :FAM, :IM, :OT, :DR, :W, :ADR, null, :KAT, :DB, '2026-01-15')"));
    // Twelve fixed persons that alternate male and female, with names, streets and pension codes
    // taken in turn. Their SNILS comes from m_random. Their birth day is 1 + i, at most 12, which
    // keeps every date valid.
    for (int i = 0; i < 12; ++i) {
        const bool male = i % 2 == 0;
        fresh.bind({{QStringLiteral("SS"), makeSnils(m_random)},
                    {QStringLiteral("FAM"), kMaleSurnames[i % kMaleSurnames.size()] + (male ? QString() : QStringLiteral("А"))},
                    {QStringLiteral("IM"), male ? kMaleNames[i % 8] : kFemaleNames[i % 8]},
                    {QStringLiteral("OT"), QString(kFatherNames[i % 6]).replace(QStringLiteral("ИЧ"), male ? QStringLiteral("ИЧ") : QStringLiteral("НА"))},
                    {QStringLiteral("DR"), QDate(1940 + i * 3, 1 + i % 12, 1 + i)},
                    {QStringLiteral("W"), male ? QStringLiteral("М") : QStringLiteral("Ж")},
                    {QStringLiteral("ADR"), QStringLiteral("%1, д. %2").arg(kStreets[i % 5]).arg(i + 10)},
                    {QStringLiteral("KAT"), QString::fromUtf8(kCategories[i % 6].pensionCodes)},
                    {QStringLiteral("DB"), QDate(2020, 1, 1).addDays(i * 30)}})
            .execute();
    }
    // Commits the statuses and fresh persons, and leaves the transaction open for the
    // declarations.
    m_database.transaction().commitRetaining();
}

void DemoSeeder::seedMonitoringData()
{
    Statement doctor(m_database, QStringLiteral(
        "insert into S_V (C_OGRN, PCOD, FAM_V, IM_V, OT_V, D_JOB, DATE_B, DEL) values (:OGRN, :PCOD, :F, :I, :O, :JOB, '2010-01-01', '-')"));
    const QString ogrn = institution().ogrn;
    // Five doctors coded V001..V005. The prescriptions below pick their PCOD from the same range.
    for (int i = 1; i <= 5; ++i)
        doctor.bind({{QStringLiteral("OGRN"), ogrn}, {QStringLiteral("PCOD"), QStringLiteral("V%1").arg(i, 3, 10, QLatin1Char('0'))},
                     {QStringLiteral("F"), kMaleSurnames[i]}, {QStringLiteral("I"), kMaleNames[i]},
                     {QStringLiteral("O"), kFatherNames[i]}, {QStringLiteral("JOB"), QStringLiteral("врач-терапевт участковый")}})
            .execute();
    Statement goods(m_database, QStringLiteral("insert into SP_TOV (NOMK_LS, C_MNN) values (:N, :C)"));
    // One goods entry per international name, coded T1, T2 and so on in list order. A
    // prescription's NOMK_LS uses the same index.
    for (qsizetype i = 0; i < m_references.internationalNames.size(); ++i)
        goods.bind({{QStringLiteral("N"), QStringLiteral("T%1").arg(i + 1)}, {QStringLiteral("C"), m_references.internationalNames[i].code}}).execute();

    // Persons of the monitoring program are copies of part of the register, with prescriptions.
    Statement people(m_database, QStringLiteral(
        "insert into PEOPLE (ID, C_OGRN, NODEID, FAM, IM, OT, DR, W, ADRES, SS, DEL) "
        "select IDP, :OGRN, 1, FAM, IM, OT, DR, W, ADRESS, coalesce(SS, '000-000-000 00'), '-' from WREG_PEOPLE where mod(IDP, 2) = 0"));
    // Only register persons with an even IDP are copied, keeping their IDs. A missing SNILS is
    // replaced by a fixed placeholder.
    people.bind(QStringLiteral("OGRN"), ogrn).execute();
    Statement federal(m_database, QStringLiteral(
        "insert into REGISTR (SS, FAM, IM, OT, DR, W, ADRES, SN_POL, C_KAT1, DATE_REG) "
        "select SS, FAM, IM, OT, DR, W, ADRESS, NPOL, '081', '2026-01-15' from WREG_PEOPLE where LTYPE = 1 and SS is not null"));
    // Source-1 register persons who have a SNILS also appear in REGISTR, all under category 081.
    federal.execute();

    // The dataset holds every PEOPLE row present at this point, and each of them gets three
    // prescriptions.
    db::Dataset persons = Statement(m_database, QStringLiteral("select ID from PEOPLE")).open();
    Statement recept(m_database, QStringLiteral(
        "insert into RECEPT (ID, PEOPLEID, PEOPLEOGRN, PEOPLENODE, REQID, C_LS, NOMK_LS, C_OGRN, PCOD, C_KATL, DS, LTYPE, "
        "DATE_VR, SN_R, KV_ALL, KV_UP, ANNUL, DEL) values (:ID, :PID, :OGRN, 1, :REQID, :CLS, :NOMK, :OGRN, :PCOD, :KATL, "
        ":DS, :LTYPE, :DATE, :SN, :KV, :KVUP, '-', '-')"));
    Statement dispensed(m_database, QStringLiteral(
        "insert into LEKAR (SN_LR, OGRN_LPU, DATE_VR, DEL) values (:SN, :OGRN, :DATE, '-')"));
    auto pick = [&](int size) { return std::uniform_int_distribution<int>(0, size - 1)(m_random); };
    int id = 0;
    // Write dates run from the start of last year for up to 699 days.
    const QDate firstDay(QDate::currentDate().year() - 1, 1, 1);
    for (int row = 0; row < persons.rowCount(); ++row) {
        for (int k = 0; k < 3; ++k) {
            ++id;
            // The series is built from the running ID, zero-padded to eight digits, so ID 7 gives
            // "ДЕМО 00000007". It also links the dispensing row to its prescription.
            const QString series = QStringLiteral("ДЕМО %1").arg(id, 8, 10, QLatin1Char('0'));
            const QDate written = firstDay.addDays(pick(700));
            const int mnnIndex = m_references.internationalNames.isEmpty() ? 0 : pick(static_cast<int>(m_references.internationalNames.size()));
            // Three prescriptions in four are dispensed. These have KV_UP in 1..3 and a LEKAR row
            // dated 0..9 days after writing, and the rest have KV_UP 0.
            const bool given = pick(4) != 0;
            recept.bind({{QStringLiteral("ID"), id}, {QStringLiteral("PID"), persons.value(row, 0)},
                         {QStringLiteral("OGRN"), ogrn},
                         {QStringLiteral("REQID"), m_medicineIds[pick(static_cast<int>(m_medicineIds.size()))]},
                         {QStringLiteral("CLS"), m_references.internationalNames.isEmpty() ? QVariant() : QVariant(m_references.internationalNames[mnnIndex].code)},
                         {QStringLiteral("NOMK"), QStringLiteral("T%1").arg(mnnIndex + 1)},
                         {QStringLiteral("PCOD"), QStringLiteral("V%1").arg(1 + pick(5), 3, 10, QLatin1Char('0'))},
                         {QStringLiteral("KATL"), QString::fromUtf8(kCategories[pick(6)].code)},
                         {QStringLiteral("DS"), QString::fromUtf8(kDiagnoses[pick(std::size(kDiagnoses))].code)},
                         {QStringLiteral("LTYPE"), 1 + pick(2)}, {QStringLiteral("DATE"), written},
                         {QStringLiteral("SN"), series}, {QStringLiteral("KV"), 1 + pick(3)},
                         {QStringLiteral("KVUP"), given ? 1 + pick(3) : 0}})
                .execute();
            if (given)
                dispensed.bind({{QStringLiteral("SN"), series}, {QStringLiteral("OGRN"), ogrn}, {QStringLiteral("DATE"), written.addDays(pick(10))}}).execute();
        }
        if ((row + 1) % 1000 == 0 || row + 1 == persons.rowCount()) {
            m_database.transaction().commitRetaining();
            progress("prescriptions", row + 1, persons.rowCount());
        }
    }
    // The monitoring-only prescriptions continue the ID sequence after the last one written here.
    seedMonitoringOnlyPatients(id + 1);
}

// Patients whom only the monitoring program knows, written the way it writes names (not
// upper-cased), with federal and regional prescriptions of the last months: loading the
// prescriptions into the register adds them with their presences and schemes. They draw on a
// random sequence of their own, so the rest of the demo stays as it was.
void DemoSeeder::seedMonitoringOnlyPatients(int firstId)
{
    // The fixed seed gives the same patients on every run, and m_random is not advanced by them.
    std::mt19937 random(20261213);
    auto pick = [&random](int size) { return std::uniform_int_distribution<int>(0, size - 1)(random); };
    const QString ogrn = institution().ogrn;
    // Person IDs continue after the highest PEOPLE ID, so they cannot clash with the copied
    // register persons.
    const int firstPerson = Statement(m_database, QStringLiteral("select max(ID) from PEOPLE")).scalar().toInt() + 1;
    Statement people(m_database, QStringLiteral(
        "insert into PEOPLE (ID, C_OGRN, NODEID, FAM, IM, OT, DR, W, ADRES, SS, DEL) "
        "values (:ID, :OGRN, 1, :FAM, :IM, :OT, :DR, :W, :ADR, :SS, '-')"));
    Statement recept(m_database, QStringLiteral(
        "insert into RECEPT (ID, PEOPLEID, PEOPLEOGRN, PEOPLENODE, REQID, C_OGRN, PCOD, C_KATL, DS, LTYPE, DATE_VR, SN_R, "
        "KV_ALL, KV_UP, ANNUL, DEL) values (:ID, :PID, :OGRN, 1, :REQID, :OGRN, :PCOD, :KATL, :DS, :LTYPE, :DATE, :SN, :KV, 0, "
        "'-', '-')"));
    // Scale 1 gives 20 patients, with two prescriptions each.
    const int patients = 20 * m_options.scale;
    const QDate today = QDate::currentDate();
    int id = firstId;
    for (int i = 0; i < patients; ++i) {
        const bool male = i % 2 == 0;
        const QString surname = kMaleSurnames[pick(static_cast<int>(kMaleSurnames.size()))] + (male ? QString() : QStringLiteral("А"));
        const QString name = male ? kMaleNames[pick(8)] : kFemaleNames[pick(8)];
        const QString father = QString(kFatherNames[pick(6)]).replace(QStringLiteral("ИЧ"), male ? QStringLiteral("ИЧ") : QStringLiteral("НА"));
        // Keeps the first letter and lower-cases the rest, so "ИВАНОВ" becomes "Иванов".
        auto titleCase = [](const QString& word) { return word.left(1) + word.mid(1).toLower(); };
        people.bind({{QStringLiteral("ID"), firstPerson + i}, {QStringLiteral("OGRN"), ogrn},
                     {QStringLiteral("FAM"), titleCase(surname)}, {QStringLiteral("IM"), titleCase(name)},
                     {QStringLiteral("OT"), titleCase(father)}, {QStringLiteral("DR"), QDate(1940, 1, 1).addDays(pick(365 * 60))},
                     {QStringLiteral("W"), male ? QStringLiteral("М") : QStringLiteral("Ж")},
                     {QStringLiteral("ADR"), QStringLiteral("%1, д. %2").arg(kStreets[pick(5)]).arg(pick(90) + 1)},
                     {QStringLiteral("SS"), makeSnils(random)}})
            .execute();
        // Both prescriptions of a patient share one source. The category is drawn from that
        // source's range of kCategories.
        const int ltype = 1 + pick(2);
        // id advances once per prescription, so the series stays unique.
        for (int k = 0; k < 2; ++k, ++id) {
            recept.bind({{QStringLiteral("ID"), id}, {QStringLiteral("PID"), firstPerson + i}, {QStringLiteral("OGRN"), ogrn},
                         {QStringLiteral("REQID"), m_medicineIds[pick(static_cast<int>(m_medicineIds.size()))]},
                         {QStringLiteral("PCOD"), QStringLiteral("V%1").arg(1 + pick(5), 3, 10, QLatin1Char('0'))},
                         {QStringLiteral("KATL"), QString::fromUtf8(kCategories[ltype == 1 ? pick(6) : 6 + pick(5)].code)},
                         {QStringLiteral("DS"), QString::fromUtf8(kDiagnoses[pick(std::size(kDiagnoses))].code)},
                         {QStringLiteral("LTYPE"), ltype}, {QStringLiteral("DATE"), today.addDays(-1 - pick(150))},
                         {QStringLiteral("SN"), QStringLiteral("ДЕМО %1").arg(id, 8, 10, QLatin1Char('0'))},
                         {QStringLiteral("KV"), 1 + pick(3)}})
                .execute();
        }
    }
    // Commits these patients with the transaction retained. The final commit comes from run.
    m_database.transaction().commitRetaining();
}

}  // namespace admin
