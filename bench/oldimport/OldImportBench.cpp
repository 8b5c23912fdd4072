// The import of the older register program's database through our code (the source read whole,
// the institution's register cleared, four passes with their indexed look-ups and key maps),
// set against its floor: the same source rows read the same way, inserted bare into the four
// register tables with keys taken from the source, and one join of the written persons to their
// presences and categories in place of the per-row look-ups.
//
// The older database holds PARVENOX_BENCH_PERSONS persons (default 20 000) of one institution,
// made by parvenox-admin's code on the first run and kept in the temporary folder. Each run
// starts from a fresh copy of a database made from the schema.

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
#include <QFileInfo>

#include <memory>

namespace {

const QString kInstitution = QStringLiteral("0101001");
const QString kOgrn = QStringLiteral("1027700000017");

int personCount()
{
    const int persons = qEnvironmentVariableIntValue("PARVENOX_BENCH_PERSONS");
    return persons > 0 ? persons : 20000;
}

db::Database::Params sourceParams()
{
    static const QString path = [] {
        const QString folder = QDir::temp().filePath(QStringLiteral("parvenox-oldimport-bench"));
        QDir().mkpath(folder);
        const QString file = QDir(folder).filePath(QStringLiteral("old-%1.fdb").arg(personCount()));
        if (!QFileInfo::exists(file)) {
            admin::OldRegisterOptions options;
            options.institutionOgrn = kOgrn;
            options.persons = personCount();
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
    db::Statement(target->database(), QStringLiteral("insert into SP_REQLPU (ID, C_OGRN, NAME) values (:ID, :OGRN, 'ЛПУ')"))
        .bind({{QStringLiteral("ID"), kInstitution}, {QStringLiteral("OGRN"), kOgrn}})
        .execute();
    target->database().transaction().commitRetaining();
    return target;
}

void BM_OldRegisterImport(benchmark::State& state)
{
    core::RunState user;
    user.userName = QStringLiteral("admin");
    user.institutionId = kInstitution;
    beneficiaries::OldRegisterCounts counts;
    for (auto _ : state) {
        state.PauseTiming();
        auto target = freshRegister();
        state.ResumeTiming();
        beneficiaries::OldRegisterImport import(target->database(), user);
        counts = import.run(sourceParams());
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    state.counters["persons"] = counts.persons;
    state.counters["rows"] = counts.persons + counts.presences + counts.schemes + counts.categories;
}

// Bare inserts: the source's values bound as they come, keys from the source's own.
class FloorWriter {
public:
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

    void reportRows(const db::Dataset& rows)
    {
        const auto at = [&rows](int row, const char* name) { return rows.value(row, rows.requireField(QLatin1String(name))); };
        for (int row = 0; row < rows.rowCount(); ++row) {
            const QVariant id = at(row, "ID");
            m_person.bind({{QStringLiteral("IDP"), id}, {QStringLiteral("FAM"), at(row, "FAM")}, {QStringLiteral("IM"), at(row, "IM")},
                           {QStringLiteral("OT"), at(row, "OT")}, {QStringLiteral("W"), at(row, "POL")}, {QStringLiteral("DR"), at(row, "DR")},
                           {QStringLiteral("ADRESS"), at(row, "ADRESS")}, {QStringLiteral("SS"), at(row, "SS")},
                           {QStringLiteral("LPU"), kInstitution}, {QStringLiteral("LTYPE"), at(row, "FIN")}})
                .execute();
            m_presence.bind({{QStringLiteral("IDPREG"), id}, {QStringLiteral("IDP"), id}, {QStringLiteral("LTYPE"), at(row, "FIN")},
                             {QStringLiteral("DATE_E"), at(row, "DATE_E")}, {QStringLiteral("DATE_B"), at(row, "DATE_B")},
                             {QStringLiteral("MKB"), at(row, "MKB")}, {QStringLiteral("IDREG"), at(row, "IDREPORT")},
                             {QStringLiteral("SPRAV_VK"), at(row, "SPRAV_VK")}, {QStringLiteral("DSYEAR"), at(row, "DSYEAR")},
                             {QStringLiteral("FAMDOCTOR"), at(row, "FAMDOCTOR")}, {QStringLiteral("IMDOCTOR"), at(row, "IMDOCTOR")},
                             {QStringLiteral("OTDOCTOR"), at(row, "OTDOCTOR")}, {QStringLiteral("DATADOCTOR"), at(row, "DATADOCTOR")},
                             {QStringLiteral("ENMG"), at(row, "ENMG")}, {QStringLiteral("DATAENMG"), at(row, "DATAENMG")},
                             {QStringLiteral("HBALC"), at(row, "HBALC")}, {QStringLiteral("GLUKOZAKROV"), at(row, "GLUKOZAKROV")},
                             {QStringLiteral("IMT"), at(row, "IMT")}, {QStringLiteral("HOSPITAL"), at(row, "HOSPITAL")},
                             {QStringLiteral("PLACE"), at(row, "PLACEOFRESIDENCE").toString() == QStringLiteral("Да") ? QStringLiteral("+") : QStringLiteral("-")}, {QStringLiteral("DATE_EDIT"), at(row, "DATE_EDIT")},
                             {QStringLiteral("FULLYEAR"), at(row, "FULLYEAR")}, {QStringLiteral("FIELDKVARTAL"), at(row, "FIELDKVARTAL")},
                             {QStringLiteral("FIELDYEAR"), at(row, "FIELDYEAR")}})
                .execute();
        }
    }

    void schemes(const db::Dataset& rows)
    {
        const auto at = [&rows](int row, const char* name) { return rows.value(row, rows.requireField(QLatin1String(name))); };
        for (int row = 0; row < rows.rowCount(); ++row)
            m_scheme.bind({{QStringLiteral("IDL"), row + 1}, {QStringLiteral("KOLMONTH"), at(row, "KOLMONTH")},
                           {QStringLiteral("KOLHALFYEAR"), at(row, "KOLHALFYEAR")}, {QStringLiteral("IDP"), at(row, "IDPEOPLE")},
                           {QStringLiteral("IDLS"), at(row, "REQTOVID")}, {QStringLiteral("IDREG"), at(row, "IDREPORT")},
                           {QStringLiteral("DATEADDEDIT"), at(row, "DATEADDEDIT")}, {QStringLiteral("LTYPE"), at(row, "FIN")},
                           {QStringLiteral("TOPICAL"), at(row, "TOPICAL").toString() == QStringLiteral("ДА") ? QStringLiteral("+") : QStringLiteral("-")}, {QStringLiteral("KOLDAY"), at(row, "KOLDAY")},
                           {QStringLiteral("KOLLSNEW"), at(row, "KOLLSNEW")}, {QStringLiteral("EDIZM"), at(row, "EDIZM")},
                           {QStringLiteral("YEARNEW"), at(row, "YEARNEW")}})
                .execute();
    }

    // The regional register's persons after the reports' ones, each with its presence.
    void regionalPersons(const db::Dataset& rows)
    {
        const auto at = [&rows](int row, const char* name) { return rows.value(row, rows.requireField(QLatin1String(name))); };
        for (int row = 0; row < rows.rowCount(); ++row) {
            const qint64 idp = kRegionalKeys + at(row, "ID").toLongLong();
            m_person.bind({{QStringLiteral("IDP"), idp}, {QStringLiteral("FAM"), at(row, "FAM")}, {QStringLiteral("IM"), at(row, "IM")},
                           {QStringLiteral("OT"), at(row, "OT")}, {QStringLiteral("W"), QVariant()}, {QStringLiteral("DR"), at(row, "DR")},
                           {QStringLiteral("ADRESS"), at(row, "ADRES")}, {QStringLiteral("SS"), at(row, "SS").toString().left(14)},
                           {QStringLiteral("LPU"), kInstitution}, {QStringLiteral("LTYPE"), 2}})
                .execute();
            m_presence.clearBindings();
            m_presence.bind({{QStringLiteral("IDPREG"), idp}, {QStringLiteral("IDP"), idp}, {QStringLiteral("LTYPE"), 2},
                             {QStringLiteral("IDREG"), 6}, {QStringLiteral("DATE_B"), at(row, "DATE_B")},
                             {QStringLiteral("DATE_E"), at(row, "DATE_E")}, {QStringLiteral("PLACE"), QStringLiteral("-")}})
                .execute();
        }
    }

    void categories(const db::Dataset& rows)
    {
        const auto at = [&rows](int row, const char* name) { return rows.value(row, rows.requireField(QLatin1String(name))); };
        for (int row = 0; row < rows.rowCount(); ++row)
            m_category.bind({{QStringLiteral("IDPC"), row + 1}, {QStringLiteral("C_CATL"), at(row, "C_CATL")},
                             {QStringLiteral("IDP"), kRegionalKeys + at(row, "IDPEOPLE").toLongLong()},
                             {QStringLiteral("DATE_EN"), at(row, "DATE_EN")}, {QStringLiteral("DSKOD"), at(row, "DSKOD")},
                             {QStringLiteral("DATE_BN"), at(row, "DATE_BN")}})
                .execute();
    }

private:
    static constexpr qint64 kRegionalKeys = 10000000;
    db::Statement m_person;
    db::Statement m_presence;
    db::Statement m_scheme;
    db::Statement m_category;
};

void BM_BareInsertsAndOneJoin(benchmark::State& state)
{
    double rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto target = freshRegister();
        state.ResumeTiming();
        db::Database& database = target->database();
        const beneficiaries::OldRegisterSource source = beneficiaries::OldRegisterSource::read(sourceParams(), kOgrn);
        db::TransactionGuard step(database.transaction());
        FloorWriter writer(database);
        writer.reportRows(source.reportRows);
        writer.schemes(source.schemes);
        writer.regionalPersons(source.regionalPersons);
        writer.categories(source.categories);
        db::Statement join(database, QStringLiteral(
            "select count(*) from WREG_PEOPLE p join WREG_PEOPLEREG r on r.IDP=p.IDP "
            "left join WREG_PEOPLECATL c on c.IDP=p.IDP and c.LTYPE=2 where p.LPU_ID=:LPU"));
        join.bind(QStringLiteral("LPU"), kInstitution);
        rows = join.scalar().toDouble();
        step.commit();
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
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
    return bench::runWithRatios(argc, argv, {{"BM_OldRegisterImport", "BM_BareInsertsAndOneJoin"}});
}
