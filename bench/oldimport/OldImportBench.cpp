// The import of the older register program's database through our code (the source read through
// cursors, the institution's register cleared, four passes with their checks, indexed look-ups
// and key maps), set against its floor: the same source rows read through the same cursors,
// inserted bare into the four register tables with keys taken from the source, and one join of
// the written persons to their presences and categories in place of the per-row look-ups.
//
// The older database holds PARVENOX_BENCH_PERSONS persons (default 20 000) of one institution,
// made by parvenox-admin's code on the first run and kept in the temporary folder. Each run
// starts from a fresh copy of a database made from the schema. Each side's peak resident memory
// (the whole process, the embedded engine's caches included) is printed as peak_MB: the high-water
// mark is reset before each run.

#include "OldRegisterMaker.h"
#include "core/RunState.h"
#include "db/Database.h"
#include "db/Numeric.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "register/OldRegisterImport.h"
#include "register/OldRegisterSource.h"
#include "support/RatioReporter.h"
#include "support/TestDatabase.h"
#include "db/EngineShutdown.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// The institution's key in the register written to: it is the seeded SP_REQLPU row's ID, the
// RunState's institution, every floor person's LPU_ID and the join's filter.
const QString kInstitution = QStringLiteral("0101001");
// The source side's institution value: seeded as the target institution's C_OGRN, given to the
// older database's maker, and bound as :LPU to every source cursor.
const QString kOgrn = QStringLiteral("1027700000017");

int personCount()
{
    // An unset, non-numeric, zero or negative value yields 0 here and so falls back to the default
    // of 20 000.
    const int persons = qEnvironmentVariableIntValue("PARVENOX_BENCH_PERSONS");
    return persons > 0 ? persons : 20000;
}

db::Database::Params sourceParams()
{
    // The lambda runs once per process, so every later call returns the same path without touching
    // the disk.
    static const QString path = [] {
        const QString folder = QDir::temp().filePath(QStringLiteral("parvenox-oldimport-bench"));
        QDir().mkpath(folder);
        // The person count is part of the name, so a run with another PARVENOX_BENCH_PERSONS gets
        // its own file, e.g. old-5000.fdb. A file already there is reused as is, without checking
        // its contents.
        const QString file = QDir(folder).filePath(QStringLiteral("old-%1.fdb").arg(personCount()));
        if (!QFileInfo::exists(file)) {
            admin::OldRegisterOptions options;
            options.institutionOgrn = kOgrn;
            options.persons = personCount();
            // Medicine ids 1 to 40, the same range freshRegister seeds into SP_REQ, so the
            // source's schemes name only medicines the target knows.
            for (int id = 1; id <= 40; ++id)
                options.medicineIds.append(id);
            admin::makeOldRegister(file, options);
        }
        return file;
    }();
    db::Database::Params params;
    params.path = path;
    return params;
}

std::unique_ptr<testsupport::TestDatabase> freshRegister()
{
    auto target = std::make_unique<testsupport::TestDatabase>(testsupport::TestDatabase::Kind::FromSchema);
    // The institution row whose ID and C_OGRN tie the target register (kInstitution) to the
    // source's rows (kOgrn).
    db::Statement(target->database(), QStringLiteral("insert into SP_REQLPU (ID, C_OGRN, NAME) values (:ID, :OGRN, 'ЛПУ')"))
        .bind({{QStringLiteral("ID"), kInstitution}, {QStringLiteral("OGRN"), kOgrn}})
        .execute();
    // The medicines the schemes prescribe: the import takes no scheme of an unknown medicine.
    db::Statement medicine(target->database(), QStringLiteral("insert into SP_REQ (ID, NAME) values (:ID, :NAME)"));
    for (int id = 1; id <= 40; ++id)
        medicine.bind({{QStringLiteral("ID"), id}, {QStringLiteral("NAME"), QStringLiteral("Препарат %1").arg(id)}}).execute();
    // Commits the seeded rows while keeping the transaction open for the caller's work.
    target->database().transaction().commitRetaining();
    return target;
}

// The process's peak resident set since the last reset, in megabytes (Linux's VmHWM).
class PeakMemory {
public:
    // Writing "5" to clear_refs resets the process's peak resident set to its current size. If the
    // file cannot be opened nothing is reset, and the next reading still holds the earlier peak.
    static void reset()
    {
        QFile file(QStringLiteral("/proc/self/clear_refs"));
        if (file.open(QIODevice::WriteOnly))
            file.write("5");
    }

    // VmHWM is given in kB: a line "VmHWM:   204800 kB" reads as 204800 and returns 200.0. A
    // missing file or line gives 0.
    static double megabytes()
    {
        QFile file(QStringLiteral("/proc/self/status"));
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
        return 0;
    }
};

void BM_OldRegisterImport(benchmark::State& state)
{
    double peak = 0;
    core::RunState user;
    user.userName = QStringLiteral("admin");
    user.institutionId = kInstitution;
    beneficiaries::OldRegisterCounts counts;
    // Only the import itself is timed: making the target and reading the peak are paused.
    // Iterations(1) makes this a single run.
    for (auto _ : state) {
        state.PauseTiming();
        auto target = freshRegister();
        // Reset after the target is made, so the peak is the highest resident size reached during
        // the import, measured from what the process already holds.
        PeakMemory::reset();
        state.ResumeTiming();
        beneficiaries::OldRegisterImport import(target->database(), user);
        counts = import.run(sourceParams());
        state.PauseTiming();
        // Read before the target is dropped, while the import's memory is still counted.
        peak = std::max(peak, PeakMemory::megabytes());
        target.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak;
    state.counters["persons"] = counts.persons;
    // The total rows the import reports across its four passes, printed beside the floor's joined
    // count.
    state.counters["rows"] = counts.persons + counts.presences + counts.schemes + counts.categories;
}

// One source table's rows through a cursor, the columns looked up by name once.
class FloorCursor {
public:
    // Opens the cursor at once, with the source rows filtered by kOgrn bound as :LPU, so next()
    // can be called straight away.
    FloorCursor(db::Database& source, beneficiaries::OldRegisterSource::Table table)
        : m_statement(source, beneficiaries::OldRegisterSource::rowsSql(table))
    {
        m_statement.bind(QStringLiteral("LPU"), kOgrn);
        m_statement.openCursor();
        for (int column = 0; column < m_statement.fields().size(); ++column) {
            // Names are upper-cased, so look-ups use upper-case names. When two columns share a
            // name, the first one's index is kept.
            const QString name = m_statement.fields()[column].name.toUpper();
            if (!m_columns.contains(name))
                m_columns.insert(name, column);
        }
    }

    bool next() { return m_statement.next(); }
    // A name not among the columns makes the hash return 0, so the value of column 0 comes back.
    QVariant operator()(const char* name) const { return m_statement.value(m_columns.value(QLatin1String(name))); }

private:
    db::Statement m_statement;
    QHash<QString, int> m_columns;
};

// Bare inserts: the source's values bound as they come, keys from the source's own.
class FloorWriter {
public:
    // All four inserts are prepared once and re-bound for every row. USERID is the constant
    // 'admin', the same name the import's RunState carries. Every category is written with LTYPE
    // 2, which matches the regional persons' LTYPE and the join's c.LTYPE=2.
    explicit FloorWriter(db::Database& database)
        : m_person(database, QStringLiteral("insert into WREG_PEOPLE (IDP, FAM, IM, OT, W, DR, ADRESS, SS, LPU_ID, USERID, "
                                            "LTYPE) values (:IDP, :FAM, :IM, :OT, :W, :DR, :ADRESS, :SS, :LPU, 'admin', :LTYPE)")),
          m_presence(database, QStringLiteral(
              "insert into WREG_PEOPLEREG (IDPREG, IDP, LTYPE, DATE_E, DATE_B, MKB, IDREG, SPRAV_VK, DSYEAR, FAMDOCTOR, "
              "IMDOCTOR, OTDOCTOR, DATADOCTOR, ENMG, DATAENMG, HBALC, GLUKOZAKROV, IMT, HOSPITAL, PLACEOFRESIDENCE, "
              "USERID, DATE_EDIT, FULLYEAR, FIELDKVARTAL, FIELDYEAR) values (:IDPREG, :IDP, :LTYPE, :DATE_E, :DATE_B, "
              ":MKB, :IDREG, :SPRAV_VK, :DSYEAR, :FAMDOCTOR, :IMDOCTOR, :OTDOCTOR, :DATADOCTOR, :ENMG, :DATAENMG, :HBALC, "
              ":GLUKOZAKROV, :IMT, :HOSPITAL, :PLACE, 'admin', :DATE_EDIT, :FULLYEAR, :FIELDKVARTAL, :FIELDYEAR)")),
          m_scheme(database, QStringLiteral(
              "insert into WREG_LS (IDL, KOLMONTH, KOLHALFYEAR, IDP, IDLS, IDREG, DATEADDEDIT, LTYPE, TOPICAL, KOLDAY, "
              "KOLLSNEW, USERID, EDIZM, YEARNEW) values (:IDL, :KOLMONTH, :KOLHALFYEAR, :IDP, :IDLS, :IDREG, :DATEADDEDIT, "
              ":LTYPE, :TOPICAL, :KOLDAY, :KOLLSNEW, 'admin', :EDIZM, :YEARNEW)")),
          m_category(database, QStringLiteral(
              "insert into WREG_PEOPLECATL (IDPC, C_CATL, IDP, USERID, DATE_EN, DSKOD, DATE_BN, LTYPE) "
              "values (:IDPC, :C_CATL, :IDP, 'admin', :DATE_EN, :DSKOD, :DATE_BN, 2)"))
    {
    }

    void reportRows(FloorCursor& at)
    {
        // Each source row becomes one person and one presence under the same key: its ID is used
        // as IDP and as IDPREG.
        while (at.next()) {
            const QVariant id = at("ID");
            m_person.bind({{QStringLiteral("IDP"), id}, {QStringLiteral("FAM"), at("FAM")}, {QStringLiteral("IM"), at("IM")},
                           {QStringLiteral("OT"), at("OT")}, {QStringLiteral("W"), at("POL")}, {QStringLiteral("DR"), at("DR")},
                           {QStringLiteral("ADRESS"), at("ADRESS")}, {QStringLiteral("SS"), at("SS")},
                           {QStringLiteral("LPU"), kInstitution}, {QStringLiteral("LTYPE"), at("FIN")}})
                .execute();
            // PLACE is "+" only when the source's PLACEOFRESIDENCE is exactly "Да" as written, and
            // "-" for any other value, null included.
            m_presence.bind({{QStringLiteral("IDPREG"), id}, {QStringLiteral("IDP"), id}, {QStringLiteral("LTYPE"), at("FIN")},
                             {QStringLiteral("DATE_E"), at("DATE_E")}, {QStringLiteral("DATE_B"), at("DATE_B")},
                             {QStringLiteral("MKB"), at("MKB")}, {QStringLiteral("IDREG"), at("IDREPORT")},
                             {QStringLiteral("SPRAV_VK"), at("SPRAV_VK")}, {QStringLiteral("DSYEAR"), at("DSYEAR")},
                             {QStringLiteral("FAMDOCTOR"), at("FAMDOCTOR")}, {QStringLiteral("IMDOCTOR"), at("IMDOCTOR")},
                             {QStringLiteral("OTDOCTOR"), at("OTDOCTOR")}, {QStringLiteral("DATADOCTOR"), at("DATADOCTOR")},
                             {QStringLiteral("ENMG"), at("ENMG")}, {QStringLiteral("DATAENMG"), at("DATAENMG")},
                             {QStringLiteral("HBALC"), at("HBALC")}, {QStringLiteral("GLUKOZAKROV"), at("GLUKOZAKROV")},
                             {QStringLiteral("IMT"), at("IMT")}, {QStringLiteral("HOSPITAL"), at("HOSPITAL")},
                             {QStringLiteral("PLACE"), at("PLACEOFRESIDENCE").toString() == QStringLiteral("Да") ? QStringLiteral("+") : QStringLiteral("-")}, {QStringLiteral("DATE_EDIT"), at("DATE_EDIT")},
                             {QStringLiteral("FULLYEAR"), at("FULLYEAR")}, {QStringLiteral("FIELDKVARTAL"), at("FIELDKVARTAL")},
                             {QStringLiteral("FIELDYEAR"), at("FIELDYEAR")}})
                .execute();
        }
    }

    void schemes(FloorCursor& at)
    {
        // IDL is numbered 1, 2, 3… in cursor order. IDP is the source's IDPEOPLE taken unchanged,
        // so schemes point at the report persons' keys written by reportRows.
        for (int row = 0; at.next(); ++row)
            m_scheme.bind({{QStringLiteral("IDL"), row + 1}, {QStringLiteral("KOLMONTH"), at("KOLMONTH")},
                           {QStringLiteral("KOLHALFYEAR"), at("KOLHALFYEAR")}, {QStringLiteral("IDP"), at("IDPEOPLE")},
                           {QStringLiteral("IDLS"), at("REQTOVID")}, {QStringLiteral("IDREG"), at("IDREPORT")},
                           {QStringLiteral("DATEADDEDIT"), at("DATEADDEDIT")}, {QStringLiteral("LTYPE"), at("FIN")},
                           {QStringLiteral("TOPICAL"), at("TOPICAL").toString() == QStringLiteral("ДА") ? QStringLiteral("+") : QStringLiteral("-")}, {QStringLiteral("KOLDAY"), at("KOLDAY")},
                           {QStringLiteral("KOLLSNEW"), at("KOLLSNEW")}, {QStringLiteral("EDIZM"), at("EDIZM")},
                           {QStringLiteral("YEARNEW"), at("YEARNEW")}})
                .execute();
    }

    // The regional register's persons after the reports' ones, each with its presence.
    void regionalPersons(FloorCursor& at)
    {
        while (at.next()) {
            // Regional keys are shifted by kRegionalKeys: source ID 42 becomes IDP 10000042. They
            // stay apart from the report persons' keys as long as those stay below 10 000 000.
            const qint64 idp = kRegionalKeys + at("ID").toLongLong();
            // The regional source has no sex column, so W is bound null. LTYPE is the constant 2,
            // and SS is cut to its first 14 characters.
            m_person.bind({{QStringLiteral("IDP"), idp}, {QStringLiteral("FAM"), at("FAM")}, {QStringLiteral("IM"), at("IM")},
                           {QStringLiteral("OT"), at("OT")}, {QStringLiteral("W"), QVariant()}, {QStringLiteral("DR"), at("DR")},
                           {QStringLiteral("ADRESS"), at("ADRES")}, {QStringLiteral("SS"), at("SS").toString().left(14)},
                           {QStringLiteral("LPU"), kInstitution}, {QStringLiteral("LTYPE"), 2}})
                .execute();
            // This row binds only seven of the presence's parameters. Clearing first keeps the
            // others from carrying values bound for reportRows' last row.
            m_presence.clearBindings();
            m_presence.bind({{QStringLiteral("IDPREG"), idp}, {QStringLiteral("IDP"), idp}, {QStringLiteral("LTYPE"), 2},
                             {QStringLiteral("IDREG"), 6}, {QStringLiteral("DATE_B"), at("DATE_B")},
                             {QStringLiteral("DATE_E"), at("DATE_E")}, {QStringLiteral("PLACE"), QStringLiteral("-")}})
                .execute();
        }
    }

    void categories(FloorCursor& at)
    {
        // IDPC is numbered from 1. IDP gets the same kRegionalKeys shift as regionalPersons, so
        // each category lands on the shifted key of its regional person.
        for (int row = 0; at.next(); ++row)
            m_category.bind({{QStringLiteral("IDPC"), row + 1}, {QStringLiteral("C_CATL"), at("C_CATL")},
                             {QStringLiteral("IDP"), kRegionalKeys + at("IDPEOPLE").toLongLong()},
                             {QStringLiteral("DATE_EN"), at("DATE_EN")}, {QStringLiteral("DSKOD"), at("DSKOD")},
                             {QStringLiteral("DATE_BN"), at("DATE_BN")}})
                .execute();
    }

private:
    // The offset that separates regional person keys from report person keys, shared by
    // regionalPersons and categories.
    static constexpr qint64 kRegionalKeys = 10000000;
    db::Statement m_person;
    db::Statement m_presence;
    db::Statement m_scheme;
    db::Statement m_category;
};

void BM_BareInsertsAndOneJoin(benchmark::State& state)
{
    using Table = beneficiaries::OldRegisterSource::Table;
    double rows = 0;
    double peak = 0;
    // Timed here: opening the source, the four cursors and their inserts, the join and the commit.
    // Making the target and reading the peak are not timed.
    for (auto _ : state) {
        state.PauseTiming();
        auto target = freshRegister();
        PeakMemory::reset();
        state.ResumeTiming();
        db::Database& database = target->database();
        db::Database source;
        source.connect(sourceParams());
        // Every insert and the join run in this one transaction. The join sees the rows written
        // here before they are committed.
        db::TransactionGuard step(database.transaction());
        FloorWriter writer(database);
        // Each cursor lives only for its own table's pass, so its statement is closed before the
        // next table opens.
        for (const Table table : {Table::ReportRows, Table::Schemes, Table::RegionalPersons, Table::Categories}) {
            FloorCursor cursor(source, table);
            switch (table) {
            case Table::ReportRows: writer.reportRows(cursor); break;
            case Table::Schemes: writer.schemes(cursor); break;
            case Table::RegionalPersons: writer.regionalPersons(cursor); break;
            case Table::Categories: writer.categories(cursor); break;
            }
        }
        // The source is closed before the join, so the join touches only the target.
        source.disconnect();
        // Counts the institution's persons joined to their presences, one per person here since
        // both share a key. The left join to LTYPE 2 categories adds one row per category: a
        // regional person with three categories counts 3, and a person with none counts 1.
        db::Statement join(database, QStringLiteral(
            "select count(*) from WREG_PEOPLE p join WREG_PEOPLEREG r on r.IDP=p.IDP "
            "left join WREG_PEOPLECATL c on c.IDP=p.IDP and c.LTYPE=2 where p.LPU_ID=:LPU"));
        join.bind(QStringLiteral("LPU"), kInstitution);
        rows = join.scalar().toDouble();
        // The commit comes after the join, so it is timed as part of the floor.
        step.commit();
        state.PauseTiming();
        peak = std::max(peak, PeakMemory::megabytes());
        target.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak;
    state.counters["joined"] = rows;
}

BENCHMARK(BM_OldRegisterImport)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BareInsertsAndOneJoin)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv)
{
    const db::EngineShutdown engineShutdown;  // destroyed last: the engine ends before the statics
    QCoreApplication application(argc, argv);
    db::registerNumericType();
    sourceParams();  // make the older database before anything is timed
    freshRegister();  // and the template of the register
    // Each pair names the import and its floor, for the ratio report.
    return bench::runWithRatios(argc, argv, {{"BM_OldRegisterImport", "BM_BareInsertsAndOneJoin"}});
}
