/*
 * Builds and runs the summary register's reports. Each kind becomes one parameterised statement
 * assembled from text pieces together with the values their parameters take. summaryStatement gets
 * the kind's filter from filterLine, which uses only the filters summaryControls enables. It hands
 * that filter to the kind's builder, then bindCommon adds the shared parameters and
 * Builder::finish orders the rows by the first column. openSummaryReport reads the disease groups
 * only for the two by-disease kinds and binds just the parameter names the finished text contains.
 */
#include "register/SummaryReport.h"

#include "core/AnnualDemand.h"
#include "core/Clock.h"
#include "core/FinanceSources.h"
#include "db/Dataset.h"
#include "db/Statement.h"
#include "register/DiagnosisCodeList.h"

namespace beneficiaries {
namespace {

// Marks each row's person by source: LTYPE 1 as 'фед', 7 as 'БСК', and any other as 'рег', in
// column PLTYPE.
const QString kPatientLevel = QStringLiteral(
    "(CASE When WREG_PEOPLE.LTYPE=1 then 'фед' when WREG_PEOPLE.LTYPE=7 then 'БСК' else 'рег' end) PLTYPE");

// A scheme line counted in the report year: in force, or closed in the year with a remainder or
// on its last day.
const QString kCountedInYear = QStringLiteral(
    " and (WREG_LS.TOPICAL='+' or (WREG_LS.TOPICAL='-' and WREG_LS.DATE_E is not null and "
    "EXTRACT(YEAR FROM WREG_LS.DATE_E)=:YEAR and ((WREG_LS.KOLLAST<>0) or (WREG_LS.DATE_E=:LASTDATE))))");

// The statement under construction: text and the values of its parameters.
class Builder {
public:
    void add(const QString& text) { m_sql += text; }
    void bind(const QString& name, const QVariant& value) { m_bindings.append({name, value}); }
    // A condition's text and bindings travel together, so every parameter its text names reaches
    // the bindings list.
    void append(const SqlCondition& condition)
    {
        m_sql += condition.text;
        m_bindings += condition.bindings;
    }
    // Every kind ends ordered by its first selected column. For the comparative demand this sorts
    // the whole union by medicine name.
    SqlCondition finish()
    {
        m_sql += QStringLiteral("\n order by 1");
        return {m_sql, m_bindings};
    }

private:
    QString m_sql;
    QVector<std::pair<QString, QVariant>> m_bindings;
};

bool isChosen(const QString& key)
{
    // Both an empty key and the "<Все>" key mean no filter.
    return !key.isEmpty() && key != kAllKey;
}

// The table whose rows a kind lists; the filters refer to it.
QString mainTable(SummaryKind kind)
{
    switch (kind) {
    case SummaryKind::Categories:
    case SummaryKind::CategoryCounts:
        return QStringLiteral("WREG_PEOPLECATL");
    case SummaryKind::Presences:
    case SummaryKind::DiagnosisCounts:
    case SummaryKind::GroupCounts:
        return QStringLiteral("WREG_PEOPLEREG");
    default:
        return QStringLiteral("WREG_LS");
    }
}

// Rows saved by the users of the chosen department only.
QString departmentJoin(const SummaryReportInput& input, const QString& table)
{
    // Department 0 means all departments. Otherwise each row is tied to its saving user through
    // USERID=SP_USER.NAME and kept only for users of department :PODR. bindCommon binds :PODR only
    // in that case.
    if (input.departmentId == 0)
        return {};
    return QStringLiteral(" join SP_USER on %1.USERID=SP_USER.NAME join SP_PODR on SP_USER.PODRID=SP_PODR.ID and "
                          "SP_PODR.ID=:PODR")
        .arg(table);
}

QString registerCondition(const SummaryReportInput& input, const QString& table)
{
    // The register filter applies only to kinds whose window shows the register list, and only
    // with a positive register id. bindCommon binds :IDREG whenever the id is positive.
    if (input.registerId <= 0 || !summaryControls(input.kind).registerList)
        return {};
    return QStringLiteral(" and %1.IDREG=:IDREG").arg(table);
}

QString endCondition(const SummaryReportInput& input, const QString& table, const QString& endColumn)
{
    // With withoutExcluded, a row stays when it has no end date or ends on or after the report
    // date. A row ending the day before the report date is dropped.
    if (!input.withoutExcluded)
        return {};
    return QStringLiteral(" and ((%1.%2 is NULL) or (%1.%2>=:DATE_REP))").arg(table, endColumn);
}


// The disease group of WREG_PEOPLEREG.MKB: the first group whose code list holds it. Without
// any group every record falls in one group "—".
SqlCondition diseaseGroupCase(const QVector<DiseaseGroup>& groups)
{
    SqlCondition result;
    // Without groups the column is still a varchar(255) value, so the derived table keeps its
    // shape and every record lands in the one group.
    if (groups.isEmpty()) {
        result.text = QStringLiteral("cast('—' as varchar(255))");
        return result;
    }
    result.text = QStringLiteral("(case");
    // Each group gets its own parameter prefix (GR1, GR2, …), so one group's code parameters and
    // name parameter never collide with another's.
    int n = 0;
    for (const DiseaseGroup& group : groups) {
        ++n;
        const SqlCondition codes = diagnosisCodeCondition(QStringLiteral("WREG_PEOPLEREG.MKB"), group.codes,
                                                     QStringLiteral("GR%1").arg(n));
        const QString name = QStringLiteral("GR%1_NAME").arg(n);
        // CASE takes the first true branch, so a code listed in two groups lands in the earlier
        // one; diseaseGroups reads them in S_MKBGR.ID order. The group name is passed as a bound
        // parameter cast to varchar(255), never pasted into the text.
        result.text += QStringLiteral(" When (%1) then cast(:%2 as varchar(255))").arg(codes.text, name);
        result.bindings += codes.bindings;
        result.bindings.append({name, group.name});
    }
    // A record with no diagnosis and one whose code no group holds each get a fixed text, so no
    // record is left without a group.
    result.text += QStringLiteral(" When ((WREG_PEOPLEREG.MKB is null) or (WREG_PEOPLEREG.MKB = '')) then 'Диагноз не указан' "
                                  "else 'Группа не найдена' end)");
    return result;
}

void addDiagnosisFilter(const SummaryReportInput& input, const QString& table, SqlCondition& filter)
{
    if (!isChosen(input.diagnosisCodes))
        return;
    // Tables that carry their own diagnosis are filtered on it directly: DSKOD for category
    // records, MKB for register records.
    if (table == QLatin1String("WREG_PEOPLECATL") || table == QLatin1String("WREG_PEOPLEREG")) {
        const QString column = table + (table == QLatin1String("WREG_PEOPLECATL") ? QStringLiteral(".DSKOD")
                                                                                  : QStringLiteral(".MKB"));
        const SqlCondition codes = diagnosisCodeCondition(column, input.diagnosisCodes, QStringLiteral("DS"));
        filter.text += QStringLiteral(" and (") + codes.text + u')';
        filter.bindings += codes.bindings;
        return;
    }
    // A register record of the same person, register and source, live and not ended before today.
    const SqlCondition codes = diagnosisCodeCondition(QStringLiteral("FPR.MKB"), input.diagnosisCodes, QStringLiteral("DS"));
    filter.text += QStringLiteral(" and Exists(Select FPR.IDPREG from WREG_PEOPLEREG FPR where FPR.IDP=%1.IDP and "
                                  "FPR.IDREG=%1.IDREG AND FPR.LTYPE=%1.LTYPE and (")
                       .arg(table)
                   + codes.text
                   + QStringLiteral(") and FPR.DEL<>'+' and ((FPR.DATE_E is null) or (FPR.DATE_E>=:F_TODAY)))");
    filter.bindings += codes.bindings;
    // F_TODAY is today's date from core::today(), independent of the report date bound as
    // :DATE_REP.
    filter.bindings.append({QStringLiteral("F_TODAY"), core::today()});
}

void addCategoryFilter(const SummaryReportInput& input, const QString& table, SqlCondition& filter)
{
    if (!isChosen(input.categoryCode))
        return;
    // On the categories table the code is matched directly. On any other table, a category record
    // of the same person and source with that code is enough.
    if (table == QLatin1String("WREG_PEOPLECATL"))
        filter.text += QStringLiteral(" and WREG_PEOPLECATL.C_CATL=:F_CATL");
    else
        filter.text += QStringLiteral(" and Exists(Select FPC.IDPC from WREG_PEOPLECATL FPC where FPC.IDP=%1.IDP AND "
                                      "FPC.LTYPE=%1.LTYPE and FPC.C_CATL=:F_CATL)")
                           .arg(table);
    filter.bindings.append({QStringLiteral("F_CATL"), input.categoryCode});
}

void addActualSchemesFilter(const SummaryReportInput& input, const QString& table, SqlCondition& filter)
{
    if (!input.actualSchemesOnly)
        return;
    // Scheme rows are filtered on their own actual mark. Other tables need an actual scheme of the
    // same person and source to exist.
    if (table == QLatin1String("WREG_LS")) {
        filter.text += QStringLiteral(" and WREG_LS.TOPICAL='+'");
        return;
    }
    filter.text += QStringLiteral(" and Exists(Select FLS.IDL from WREG_LS FLS where FLS.IDP=%1.IDP AND FLS.LTYPE=%1.LTYPE "
                                  "and FLS.TOPICAL='+'")
                       .arg(table);
    // The inner scheme is held to the chosen register under the same test registerCondition uses.
    // The IDREG binding appended here has the same value bindCommon binds.
    if (input.registerId > 0 && summaryControls(input.kind).registerList) {
        filter.text += QStringLiteral(" and FLS.IDREG=:IDREG");
        filter.bindings.append({QStringLiteral("IDREG"), input.registerId});
    }
    filter.text += u')';
}

// The filter line of the kind: only the filters the kind's window enables.
SqlCondition filterLine(const SummaryReportInput& input)
{
    SqlCondition filter;
    // The two medicine-line kinds take no filters; their statements are fixed by :IDLS alone.
    if (input.kind == SummaryKind::MedicineLines || input.kind == SummaryKind::ChangedLines)
        return filter;
    const SummaryControls controls = summaryControls(input.kind);
    const QString table = mainTable(input.kind);
    // Filters on SP_REQ appear only where the kind's controls enable them. Every kind that
    // disables them lists category or register records, whose statements do not join SP_REQ.
    if (controls.medicine && input.filterMedicineId != 0) {
        filter.text += QStringLiteral(" and SP_REQ.ID=:F_IDLS");
        filter.bindings.append({QStringLiteral("F_IDLS"), input.filterMedicineId});
    }
    // The "<Без МНН>" key selects medicines with no international name. Any other chosen key must
    // match exactly.
    if (controls.internationalName && input.innCode == kNoneKey) {
        filter.text += QStringLiteral(" and SP_REQ.C_MNN is null");
    } else if (controls.internationalName && isChosen(input.innCode)) {
        filter.text += QStringLiteral(" and SP_REQ.C_MNN=:F_MNN");
        filter.bindings.append({QStringLiteral("F_MNN"), input.innCode});
    }
    if (controls.expensive && input.expensiveOnly)
        filter.text += QStringLiteral(" and SP_REQ.EXPENSIVE='+'");
    addDiagnosisFilter(input, table, filter);
    addCategoryFilter(input, table, filter);
    addActualSchemesFilter(input, table, filter);
    return filter;
}

// Ends with a comma because kPatientLevel follows as the next column. HASFILES is 1 when the line
// has attached text and 0 otherwise.
const QString kSchemeColumns = QStringLiteral(
    "select FAM,IM,OT,DR,W,SS,WREG_LS.KOLDAY,WREG_LS.KOLMONTH,WREG_LS.KOLHALFYEAR,WREG_LS.KOLLSNEW,WREG_LS.DATEADDEDIT,"
    "SP_REQ.NAME as NAME,WREG_LS.IDLS,NAMEREG,WREG_LS.TOPICAL,WREG_LS.DATE_E,WREG_LS.KOLLAST,"
    "(CASE When WREG_LS.TEXT is not null then 1 else 0 end) HASFILES,WREG_LS.IDL,");

const QString kSchemeJoins = QStringLiteral(
    " from WREG_LS left join WREG_PEOPLE on WREG_LS.IDP=WREG_PEOPLE.IDP left join SP_REQ on WREG_LS.IDLS=SP_REQ.ID "
    "left join WREG_SP_REG on WREG_LS.IDREG=WREG_SP_REG.IDREG left join SP_REQREASON RCLOSE on RCLOSE.ID=WREG_LS.REASONCLOSE");

void buildSchemes(const SummaryReportInput& input, Builder& sql)
{
    // The schemes kind: lines counted in the report year that started by the report date, where
    // neither the line nor its person is deleted and the person belongs to the institution.
    // summaryStatement appends the filter afterwards.
    sql.add(kSchemeColumns + kPatientLevel + QStringLiteral(", RCLOSE.NAME REASONCLOSE_NAME") + kSchemeJoins);
    sql.add(departmentJoin(input, QStringLiteral("WREG_LS")));
    sql.add(QStringLiteral("\n where WREG_LS.LTYPE=:LTYPE") + kCountedInYear
            + QStringLiteral(" and WREG_LS.DEL<>'+' and WREG_PEOPLE.DEL<>'+' and WREG_LS.DATEADDEDIT<=:DATE_REP "
                             "and WREG_PEOPLE.LPU_ID=:LPU_ID"));
    sql.add(registerCondition(input, QStringLiteral("WREG_LS")));
}

void buildMedicineLines(Builder& sql)
{
    sql.add(kSchemeColumns + kPatientLevel + QStringLiteral(", RCLOSE.NAME REASONCLOSE_NAME") + kSchemeJoins);
    // All counted lines of one medicine (:IDLS) in the institution, with no start-date, department
    // or register limit.
    sql.add(QStringLiteral("\n where WREG_LS.IDLS=:IDLS and WREG_LS.LTYPE=:LTYPE") + kCountedInYear
            + QStringLiteral(" and WREG_LS.DEL<>'+' and WREG_PEOPLE.DEL<>'+' and WREG_PEOPLE.LPU_ID=:LPU_ID"));
}

// Lines changed since :TS, deleted ones too; a closed or deleted line takes its amounts back.
void buildChangedLines(Builder& sql)
{
    // Deleted lines are kept, since only the person's deletion mark is tested. A closed or deleted
    // line shows KOLHALFYEAR and KOLLSNEW negated, so the footer sums net out. For example, a
    // deleted line with KOLLSNEW 12 shows -12 and cancels an earlier +12.
    sql.add(QStringLiteral(
                "select FAM,IM,OT,DR,W,SS,WREG_LS.KOLDAY,WREG_LS.KOLMONTH,"
                "case when (WREG_LS.TOPICAL='-') or (WREG_LS.DEL='+') then -1*WREG_LS.KOLHALFYEAR else WREG_LS.KOLHALFYEAR "
                "end KOLHALFYEAR,"
                "case when (WREG_LS.TOPICAL='-') or (WREG_LS.DEL='+') then -1*WREG_LS.KOLLSNEW else WREG_LS.KOLLSNEW end "
                "KOLLSNEW,"
                "WREG_LS.DATEADDEDIT,SP_REQ.NAME as NAME,WREG_LS.IDLS,NAMEREG,"
                "(CASE When WREG_LS.TEXT is not null then 1 else 0 end) HASFILES,WREG_LS.IDL,")
            + kPatientLevel
            + QStringLiteral(",WREG_LS.DEL DEL,WREG_LS.TOPICAL TOPICAL,RCLOSE.NAME REASONCLOSE_NAME,WREG_LS.KOLLAST,"
                             "WREG_LS.DATE_E")
            + kSchemeJoins);
    sql.add(QStringLiteral("\n where WREG_LS.IDLS=:IDLS and WREG_LS.LTYPE=:LTYPE and WREG_PEOPLE.DEL<>'+' and "
                           "WREG_PEOPLE.LPU_ID=:LPU_ID and WREG_LS.TS>=:TS"));
}

void buildCategories(const SummaryReportInput& input, Builder& sql)
{
    // Category records entered by the report date, where neither the record nor its person is
    // deleted, for persons of the institution.
    sql.add(QStringLiteral("select FAM,IM,OT,DR,W,SS,DATE_BN,DATE_EN,(S_KATL.C_KATL||' - '||NAME_KATL) as NAMEKATL,"
                           "COD_DS||' - '||NAME_DS as FULLDS, ")
            + kPatientLevel
            + QStringLiteral(" from WREG_PEOPLECATL left join WREG_PEOPLE on WREG_PEOPLECATL.IDP=WREG_PEOPLE.IDP "
                             "left join S_KATL on WREG_PEOPLECATL.C_CATL=S_KATL.C_KATL "
                             "left join S_MKB on WREG_PEOPLECATL.DSKOD=S_MKB.COD_DS"));
    sql.add(departmentJoin(input, QStringLiteral("WREG_PEOPLECATL")));
    sql.add(QStringLiteral("\n where WREG_PEOPLECATL.LTYPE=:LTYPE and WREG_PEOPLECATL.DEL<>'+' and WREG_PEOPLE.DEL<>'+' "
                           "and (WREG_PEOPLECATL.DATE_BN<=:DATE_REP) and WREG_PEOPLE.LPU_ID=:LPU_ID"));
    sql.add(endCondition(input, QStringLiteral("WREG_PEOPLECATL"), QStringLiteral("DATE_EN")));
}

void buildPresences(const SummaryReportInput& input, Builder& sql)
{
    // Register records started by the report date, with the doctor's three name parts joined into
    // one DOCTOR text and the diagnosis as "code - name".
    sql.add(QStringLiteral("select FAM,IM,OT,DR,W,SS,WREG_PEOPLEREG.DATE_B,WREG_PEOPLEREG.DATE_E,NAMEREG,SPRAV_VK,DSYEAR,"
                           "FAMDOCTOR||' '||IMDOCTOR||' '||OTDOCTOR as DOCTOR,DATADOCTOR,DATE_EDIT,ENMG,DATAENMG,HBALC,"
                           "GLUKOZAKROV,IMT,HOSPITAL,PLACEOFRESIDENCE,COD_DS||' - '||NAME_DS as FULLDS, ")
            + kPatientLevel
            + QStringLiteral(" from WREG_PEOPLEREG left join WREG_PEOPLE on WREG_PEOPLEREG.IDP=WREG_PEOPLE.IDP "
                             "left join S_MKB on WREG_PEOPLEREG.MKB=S_MKB.COD_DS "
                             "left join WREG_SP_REG on WREG_PEOPLEREG.IDREG=WREG_SP_REG.IDREG"));
    sql.add(departmentJoin(input, QStringLiteral("WREG_PEOPLEREG")));
    sql.add(QStringLiteral("\n where WREG_PEOPLEREG.LTYPE=:LTYPE and WREG_PEOPLEREG.DEL<>'+' and WREG_PEOPLE.DEL<>'+' "
                           "and (WREG_PEOPLEREG.DATE_B<=:DATE_REP) and WREG_PEOPLE.LPU_ID=:LPU_ID"));
    sql.add(endCondition(input, QStringLiteral("WREG_PEOPLEREG"), QStringLiteral("DATE_E")));
    sql.add(registerCondition(input, QStringLiteral("WREG_PEOPLEREG")));
}

void buildCategoryCounts(const SummaryReportInput& input, const SqlCondition& filter, Builder& sql)
{
    // Counts distinct persons per category, so a person with two records of one category counts
    // once.
    sql.add(QStringLiteral("select Count(distinct WREG_PEOPLECATL.IDP) IDPCCount,(S_KATL.C_KATL||' - '||NAME_KATL) as "
                           "NAMEKATL from WREG_PEOPLECATL left join WREG_PEOPLE on WREG_PEOPLECATL.IDP=WREG_PEOPLE.IDP "
                           "left join S_KATL on WREG_PEOPLECATL.C_CATL=S_KATL.C_KATL"));
    sql.add(departmentJoin(input, QStringLiteral("WREG_PEOPLECATL")));
    sql.add(QStringLiteral("\n where WREG_PEOPLECATL.LTYPE=:LTYPE and WREG_PEOPLECATL.DEL<>'+' and WREG_PEOPLE.DEL<>'+' "
                           "and (WREG_PEOPLECATL.DATE_BN<=:DATE_REP) and WREG_PEOPLE.LPU_ID=:LPU_ID"));
    sql.add(endCondition(input, QStringLiteral("WREG_PEOPLECATL"), QStringLiteral("DATE_EN")));
    sql.append(filter);
    sql.add(QStringLiteral("\n group by WREG_PEOPLECATL.C_CATL, S_KATL.C_KATL, S_KATL.NAME_KATL"));
}

// Kinds 5 and 6 count persons per disease group. The group is computed in a derived table, so
// that the grouping refers to its column and not to an expression holding parameters.
void buildDiseaseCounts(const SummaryReportInput& input, const SqlCondition& filter, const QVector<DiseaseGroup>& groups,
                        Builder& sql)
{
    const bool byDiagnosis = input.kind == SummaryKind::DiagnosisCounts;
    // The by-diagnosis kind groups by diagnosis and group; the by-group kind groups by group
    // alone. Both count distinct persons.
    sql.add(byDiagnosis ? QStringLiteral("select count(distinct G.IDP) IDPREGCount, G.FULLDS, G.MKB, G.MKBGroup from (")
                        : QStringLiteral("select count(distinct G.IDP) IDPREGCount, G.MKBGroup from ("));
    sql.add(QStringLiteral("select WREG_PEOPLEREG.IDP, S_MKB.COD_DS||' - '||S_MKB.NAME_DS as FULLDS, WREG_PEOPLEREG.MKB, "));
    sql.append(diseaseGroupCase(groups));
    sql.add(QStringLiteral(" MKBGroup from WREG_PEOPLEREG left join WREG_PEOPLE on WREG_PEOPLEREG.IDP=WREG_PEOPLE.IDP "
                           "left join S_MKB on WREG_PEOPLEREG.MKB=S_MKB.COD_DS"));
    sql.add(departmentJoin(input, QStringLiteral("WREG_PEOPLEREG")));
    sql.add(QStringLiteral("\n where WREG_PEOPLEREG.LTYPE=:LTYPE and WREG_PEOPLEREG.DEL<>'+' and WREG_PEOPLE.DEL<>'+' "
                           "and (WREG_PEOPLEREG.DATE_B<=:DATE_REP) and WREG_PEOPLE.LPU_ID=:LPU_ID"));
    sql.add(endCondition(input, QStringLiteral("WREG_PEOPLEREG"), QStringLiteral("DATE_E")));
    sql.add(registerCondition(input, QStringLiteral("WREG_PEOPLEREG")));
    // The filter goes inside the derived table, where WREG_PEOPLEREG is still in scope.
    sql.append(filter);
    sql.add(byDiagnosis ? QStringLiteral("\n) G group by G.MKB, G.FULLDS, G.MKBGroup")
                        : QStringLiteral("\n) G group by G.MKBGroup"));
}

// The comparative demand. The allowed list of the report year is that of its latest version;
// when several period starts of the year share that version, their lists together, each medicine
// once at the price of the latest period that lists it (so none is priced twice). The register's
// lines are read once, in REG: the sums of the lines the filters keep. The stated demand is the
// institution's approved summary of the year, looked up per medicine.
void buildComparativeDemand(const SummaryReportInput& input, const SqlCondition& filter, Builder& sql)
{
    // The register condition and the filter are not put in the where clause. They decide, line by
    // line, which values the sums below take.
    const QString restriction = registerCondition(input, QStringLiteral("WREG_LS")) + filter.text;
    // With no restriction the value is taken as it is. Otherwise it is wrapped in a case, for
    // example "case when (1=1 and WREG_LS.IDREG=:IDREG) then WREG_LS.KOLMONTH else null end". A
    // line the filters reject is still read, but adds null (or 0) to the sums.
    const auto kept = [&restriction](const QString& value, const QString& otherwise) {
        return restriction.isEmpty() ? value
                                     : QStringLiteral("case when (1=1%1) then %2 else %3 end").arg(restriction, value, otherwise);
    };
    // A line is in force on the report date when it started by that date and ends after it. A line
    // ending on the report date itself is left out.
    const QString liveLines = QStringLiteral(
        " where WREG_LS.DATEADDEDIT<=:DATE_REP and (WREG_LS.DATE_E is null or WREG_LS.DATE_E>:DATE_REP) "
        "and WREG_LS.LTYPE=:LTYPE and WREG_LS.DEL<>'+' and WREG_PEOPLE.DEL<>'+' and WREG_PEOPLE.LPU_ID=:LPU_ID");
    // The medicine's row of the list: found by its key, the period the latest that lists it. The
    // period is looked up through the medicine's own index (the source's key part is kept off the
    // primary key, whose period range would read the whole year's list for every medicine).
    const auto listed = [](const QString& medicine) {
        return QStringLiteral(
                   "A.LTYPE=:LTYPE and A.REQID=%1 and A.DEL<>'+' and A.DATE_VER=(select DATE_VER from LISTVER) and "
                   "A.DATE_REQ=(select max(B.DATE_REQ) from REQLIST B where B.REQID=%1 and B.LTYPE+0=:LTYPE and "
                   "B.DEL<>'+' and B.DATE_VER=(select DATE_VER from LISTVER) and B.DATE_REQ between :YEAR_START and "
                   ":LASTDATE)")
            .arg(medicine);
    };
    // The stated demand is the sum of KO over the institution's common requests of the year that
    // have DEPCHANGED set, are not sent, and have a version no later than the report date.
    const auto stated = [](const QString& medicine) {
        return QStringLiteral("(select SUM(CAST(REQUEST_LS.KO as double precision)) from REQUEST_LS join REQUEST on "
                              "REQUEST_LS.REQUESTID=REQUEST.ID where REQUEST_LS.REQID=%1 and REQUEST.LTYPE=:LTYPE and "
                              "REQUEST.DATE_VER<=:DATE_REP and REQUEST.DATE_REQ between :YEAR_START and :LASTDATE and "
                              "REQUEST.COMMON='+' and REQUEST.DEPCHANGED is not null and REQUEST.TS_SEND is null and "
                              "REQUEST.LPU=:LPU_ID)")
            .arg(medicine);
    };
    // LISTVER holds the latest list version of the report year for the source, shared by every
    // lookup of the list below.
    sql.add(QStringLiteral(
        "with LISTVER as (select max(DATE_VER) DATE_VER from REQLIST where LTYPE=:LTYPE and DEL<>'+' and "
        "DATE_REQ between :YEAR_START and :LASTDATE),\n"
        "REG as (select WREG_LS.IDLS+0 as IDLS"));
    for (const char* column : {"KOLDAY", "KOLMONTH", "KOLHALFYEAR", "KOLLSNEW", "KOLLAST"})
        sql.add(QStringLiteral(", SUM(%1) %2").arg(kept(QStringLiteral("WREG_LS.") + QLatin1String(column),
                                                          QStringLiteral("null")),
                                                     QLatin1String(column)));
    // SUMREG is each kept line's annual demand as core::annualDemandCase computes it, with 0 for
    // lines the filters reject.
    sql.add(QStringLiteral(", SUM(%1) SUMREG").arg(kept(core::annualDemandCase(), QStringLiteral("0"))));
    // SHOWN counts the kept lines of each medicine. A medicine whose lines were all rejected gets
    // 0 and is left out of the first branch.
    sql.add(QStringLiteral(", SUM(%1) SHOWN").arg(kept(QStringLiteral("1"), QStringLiteral("0"))));
    sql.add(QStringLiteral(" from WREG_LS join WREG_PEOPLE on WREG_LS.IDP=WREG_PEOPLE.IDP"));
    // SP_REQ is joined only when the filter text may refer to it; the register condition needs
    // WREG_LS alone.
    if (!filter.text.isEmpty())
        sql.add(QStringLiteral(" left join SP_REQ on WREG_LS.IDLS=SP_REQ.ID"));
    sql.add(departmentJoin(input, QStringLiteral("WREG_LS")));
    // Grouped by an expression: by the bare column the server walks the whole table in the order
    // of its IDLS index, page after scattered page, about four times slower than reading it
    // straight and sorting what the conditions leave.
    sql.add(liveLines + QStringLiteral(" group by 1)\n"));
    // Adds the filter's bindings once, without its text, because that text already sits inside
    // every kept() expression.
    sql.append({QString(), filter.bindings});
    // A medicine missing from the list gets INREQLIST '0' and price 0, so its CENAREG and CENAREQ
    // come out 0. Register sums are cast to double precision and the price to numeric(18,2).
    sql.add(QStringLiteral(
        "select U.NAME, U.KOLDAY, U.KOLMONTH, U.KOLHALFYEAR, U.KOLLSNEW, U.KOLLAST, U.SUMREG, U.IDLS, U.INREQLIST, U.CENA, "
        "U.SUMREQ, cast(U.CENA * U.SUMREG as double precision) CENAREG, "
        "cast(U.CENA * U.SUMREQ as double precision) CENAREQ from (\n"
        "select SP_REQ.NAME as NAME, cast(REG.KOLDAY as double precision) KOLDAY, "
        "cast(REG.KOLMONTH as double precision) KOLMONTH, cast(REG.KOLHALFYEAR as double precision) KOLHALFYEAR, "
        "cast(REG.KOLLSNEW as double precision) KOLLSNEW, cast(REG.KOLLAST as double precision) KOLLAST, "
        "cast(REG.SUMREG as double precision) SUMREG, REG.IDLS IDLS, "
        "cast(iif(A.REQID is null, '0', '1') as varchar(1)) INREQLIST, cast(coalesce(A.CENA, 0) as numeric(18,2)) CENA, ")
            + stated(QStringLiteral("REG.IDLS"))
            + QStringLiteral(" SUMREQ from REG left join SP_REQ on SP_REQ.ID=REG.IDLS left join REQLIST A on ")
            + listed(QStringLiteral("REG.IDLS")) + QStringLiteral(" where REG.SHOWN>0\n"));
    // Allowed medicines that no line in force takes, but with positive stated demand in the scope.
    sql.add(QStringLiteral(
        "union all select SP_REQ.NAME, cast(0 as double precision), cast(0 as double precision), "
        "cast(0 as double precision), cast(0 as double precision), cast(0 as double precision), "
        "cast(0 as double precision), A.REQID, cast('1' as varchar(1)), cast(A.CENA as numeric(18,2)), ")
            + stated(QStringLiteral("A.REQID"))
            + QStringLiteral(" from REQLIST A left join SP_REQ on SP_REQ.ID=A.REQID where ") + listed(QStringLiteral("A.REQID"))
            + QStringLiteral(" and A.DATE_REQ between :YEAR_START and :LASTDATE")
            + QStringLiteral(" and exists (select sum(REQUEST_LS.KO) from REQUEST_LS join REQUEST on "
                             "REQUEST_LS.REQUESTID=REQUEST.ID"));
    // The department join here ties requests to their saving users, like the lines.
    sql.add(departmentJoin(input, QStringLiteral("REQUEST")));
    // With a department chosen, the demand comes from non-common requests already sent. Without
    // one, it comes from the common, unsent summary, as in stated().
    sql.add(input.departmentId != 0
                ? QStringLiteral(" where REQUEST_LS.REQID=A.REQID and REQUEST.LTYPE=:LTYPE and (REQUEST.COMMON='-' and "
                                 "REQUEST.DEPCHANGED is not null and REQUEST.TS_SEND is not null)")
                : QStringLiteral(" where REQUEST_LS.REQID=A.REQID and REQUEST.LTYPE=:LTYPE and (REQUEST.COMMON='+' and "
                                 "REQUEST.DEPCHANGED is not null and REQUEST.TS_SEND is null)"));
    sql.add(QStringLiteral(" and REQUEST.LPU=:LPU_ID and (REQUEST.DATE_VER<=:DATE_REP) and REQUEST.DATE_REQ between "
                           ":YEAR_START and :LASTDATE having sum(REQUEST_LS.KO)>0)"));
    // A listed medicine enters this branch only when no line in force and counted in the year
    // takes it, so no medicine appears in both branches.
    sql.add(QStringLiteral(" and not exists (select 1 from WREG_LS join WREG_PEOPLE on WREG_LS.IDP=WREG_PEOPLE.IDP"));
    sql.add(departmentJoin(input, QStringLiteral("WREG_LS")));
    sql.add(liveLines + QStringLiteral(" and WREG_LS.IDLS=A.REQID") + kCountedInYear + QStringLiteral(")\n) U"));
}

// Persons and cost per international name, priced from the list of 1 January of the year (its
// latest version): medicines outside it are not counted.
void buildInternationalNames(const SummaryReportInput& input, const SqlCondition& filter, Builder& sql)
{
    // Persons are counted as distinct pairs of person and institution. The cost is each line's
    // annual demand times the price in the list of 1 January of the year at its latest version.
    // The inner joins drop lines whose medicine is deleted, has no live international name, or is
    // missing from that list.
    sql.add(QStringLiteral("SELECT SP_MNN.NAME_MNN NAME_MNN, count(distinct WREG_LS.IDP||WREG_PEOPLE.LPU_ID) COUNTPEOPLE, "
                           "sum((")
            + core::annualDemandCase()
            + QStringLiteral(")*REQLIST.CENA) SUMCENA from WREG_LS join WREG_PEOPLE on WREG_PEOPLE.IDP=WREG_LS.IDP "
                             "join SP_REQ on SP_REQ.ID=WREG_LS.IDLS and SP_REQ.DEL<>'+' "
                             "join SP_MNN on SP_REQ.C_MNN=SP_MNN.C_MNN and SP_MNN.DEL<>'+' "
                             "join SP_REQLPU on SP_REQLPU.ID=WREG_PEOPLE.LPU_ID "
                             "join REQLIST on REQLIST.REQID=WREG_LS.IDLS and REQLIST.LTYPE=:LTYPE and "
                             "REQLIST.DATE_REQ=:YEAR_START and REQLIST.DATE_VER=(select max(DATE_VER) from REQLIST "
                             "where DATE_REQ=:YEAR_START and LTYPE=:LTYPE)"));
    sql.add(departmentJoin(input, QStringLiteral("WREG_LS")));
    sql.add(QStringLiteral("\n where WREG_LS.LTYPE=:LTYPE and WREG_LS.DEL<>'+' and SP_REQLPU.DEL<>'+' and "
                           "WREG_PEOPLE.DEL<>'+' and (WREG_LS.DATEADDEDIT<=:DATE_REP)")
            + kCountedInYear + QStringLiteral(" and WREG_PEOPLE.LPU_ID=:LPU_ID"));
    sql.append(filter);
    sql.add(QStringLiteral("\n group by SP_MNN.NAME_MNN, SP_MNN.C_MNN"));
}

void bindCommon(const SummaryReportInput& input, Builder& sql)
{
    // Every shared parameter derives from the report date. A report date in year Y binds YEAR = Y,
    // YEAR_START = 1 January Y and LASTDATE = 31 December Y. IDLS and TS are bound for every kind
    // even though only the medicine-line kinds use them.
    const QDate date = input.reportDate();
    const int year = date.year();
    sql.bind(QStringLiteral("LTYPE"), input.ltype);
    sql.bind(QStringLiteral("DATE_REP"), date);
    sql.bind(QStringLiteral("YEAR"), year);
    sql.bind(QStringLiteral("YEAR_START"), QDate(year, 1, 1));
    sql.bind(QStringLiteral("LASTDATE"), QDate(year, 12, 31));
    sql.bind(QStringLiteral("LPU_ID"), input.institutionId);
    sql.bind(QStringLiteral("IDLS"), input.medicineId);
    sql.bind(QStringLiteral("TS"), input.reportTime);
    if (input.departmentId != 0)
        sql.bind(QStringLiteral("PODR"), input.departmentId);
    if (input.registerId > 0)
        sql.bind(QStringLiteral("IDREG"), input.registerId);
}

}  // namespace

const QStringList& summaryKindCaptions()
{
    // The captions follow the kinds numbered 0 to 7 by position, so their order must stay in step
    // with the enumeration.
    static const QStringList captions{
        QStringLiteral("1. По пациентам: Cхемы лечения"),
        QStringLiteral("2. По пациентам: Категории льготности"),
        QStringLiteral("3. По пациентам: Данные регистров"),
        QStringLiteral("4. Сравнительная потребность"),
        QStringLiteral("5. Количество льготников: по Категориям льготности"),
        QStringLiteral("6. Количество льготников: по Диагнозам (регистров)"),
        QStringLiteral("7. Количество льготников: по Группам заболеваний (регистров)"),
        QStringLiteral("8. Отчёт по МНН"),
    };
    return captions;
}

QString summaryKindCaption(SummaryKind kind)
{
    const int position = static_cast<int>(kind);
    // A kind below zero takes the generic caption. A number past the list yields an empty string
    // from value().
    return position >= 0 ? summaryKindCaptions().value(position) : QStringLiteral("Схемы лечений");
}

bool summaryKindFromNumber(int number, SummaryKind& kind)
{
    // Accepts the numbers -2 to 7 and leaves `kind` untouched when it refuses one.
    if (number < -2 || number > 7)
        return false;
    kind = static_cast<SummaryKind>(number);
    return true;
}

SummaryControls summaryControls(SummaryKind kind)
{
    SummaryControls controls;
    // Each case only switches controls off; everything else keeps SummaryControls' defaults. The
    // international-name report keeps them all.
    switch (kind) {
    case SummaryKind::Schemes:
    case SummaryKind::ComparativeDemand:
    case SummaryKind::MedicineLines:
    case SummaryKind::ChangedLines:
        controls.withoutExcluded = false;
        break;
    case SummaryKind::Categories:
    case SummaryKind::CategoryCounts:
        controls.internationalName = controls.expensive = controls.medicine = controls.registerList = false;
        break;
    case SummaryKind::Presences:
    case SummaryKind::DiagnosisCounts:
    case SummaryKind::GroupCounts:
        controls.internationalName = controls.expensive = controls.medicine = false;
        break;
    case SummaryKind::InternationalNames:
        break;
    }
    return controls;
}

QVector<DiseaseGroup> diseaseGroups(db::Database& database)
{
    // Live groups in ID order. diseaseGroupCase relies on this order: the earlier group wins for a
    // code listed in two.
    db::Statement statement(database, QStringLiteral("select NAME, CODES from S_MKBGR where DEL<>'+' order by ID"));
    const db::Dataset rows = statement.open();
    QVector<DiseaseGroup> groups;
    for (int row = 0; row < rows.rowCount(); ++row)
        groups.append({rows.value(row, 0).toString(), rows.value(row, 1).toString()});
    return groups;
}

QStringList summaryCodeWarnings(db::Database& database, const SummaryReportInput& input, const QVector<DiseaseGroup>& groups)
{
    QStringList warnings;
    // Unreadable code lists of the groups matter only to the two kinds that sort records into
    // groups.
    if (input.kind == SummaryKind::DiagnosisCounts || input.kind == SummaryKind::GroupCounts) {
        for (const DiseaseGroup& group : groups) {
            const QString warning = unreadableCodesWarning(group.name, group.codes);
            if (!warning.isEmpty())
                warnings << warning;
        }
    }
    // Kinds numbered below zero skip the diagnosis filter warnings. Warnings already raised by a
    // group are not repeated.
    if (static_cast<int>(input.kind) >= 0 && isChosen(input.diagnosisCodes)) {
        for (const QString& warning : diagnosisFilterWarnings(database, input.diagnosisCodes)) {
            if (!warnings.contains(warning))
                warnings << warning;
        }
    }
    return warnings;
}

SqlCondition summaryStatement(const SummaryReportInput& input, const QVector<DiseaseGroup>& groups)
{
    Builder sql;
    const SqlCondition filter = filterLine(input);
    // The schemes, categories and register-records kinds get the filter appended at the end of
    // their statement. The other kinds place it inside their own structure or, for the line kinds,
    // get an empty filter.
    switch (input.kind) {
    case SummaryKind::Schemes:
        buildSchemes(input, sql);
        sql.append(filter);
        break;
    case SummaryKind::MedicineLines:
        buildMedicineLines(sql);
        break;
    case SummaryKind::ChangedLines:
        buildChangedLines(sql);
        break;
    case SummaryKind::Categories:
        buildCategories(input, sql);
        sql.append(filter);
        break;
    case SummaryKind::Presences:
        buildPresences(input, sql);
        sql.append(filter);
        break;
    case SummaryKind::ComparativeDemand:
        buildComparativeDemand(input, filter, sql);
        break;
    case SummaryKind::CategoryCounts:
        buildCategoryCounts(input, filter, sql);
        break;
    case SummaryKind::DiagnosisCounts:
    case SummaryKind::GroupCounts:
        buildDiseaseCounts(input, filter, groups, sql);
        break;
    case SummaryKind::InternationalNames:
        buildInternationalNames(input, filter, sql);
        break;
    }
    bindCommon(input, sql);
    return sql.finish();
}

db::Dataset openSummaryReport(db::Database& database, const SummaryReportInput& input)
{
    // The disease groups are read from the database only for the two kinds that group by disease;
    // other kinds build with an empty list.
    const bool byDisease = input.kind == SummaryKind::DiagnosisCounts || input.kind == SummaryKind::GroupCounts;
    const SqlCondition statementText = summaryStatement(input, byDisease ? diseaseGroups(database) : QVector<DiseaseGroup>());
    db::Statement statement(database, statementText.text);
    // Names are bound only when the text uses them, because bindCommon binds every shared name for
    // every kind (IDLS, TS, PODR, IDREG) whether or not that kind's statement refers to it.
    for (const auto& [name, value] : statementText.bindings) {
        if (statement.hasParameter(name))
            statement.bind(name, value);
    }
    return statement.open();
}

db::Dataset openSummaryReportOnOwnConnection(const db::Database::Params& params, const SummaryReportInput& input)
{
    // Opens a connection of its own from `params`, starts a transaction on it and runs the report
    // there.
    db::Database database;
    database.connect(params);
    database.transaction().start();
    return openSummaryReport(database, input);
}

QString summaryEmptyMessage(const SummaryReportInput& input)
{
    // A report fixed to one medicine reports missing schemes. Every other report gets the general
    // "nothing found" text.
    return input.medicineId != 0 ? QStringLiteral("Не найдено схем лечения на заданные условия!")
                                 : QStringLiteral("Данные не найдены!");
}

QString summaryTitle(const QString& reportText, const QDate& date, const QString& institutionName, int ltype)
{
    // The title reads "report text на dd.MM.yyyy, institution, source name ИФ". When `ltype`
    // matches no finance source, the name part is left empty.
    const core::FinanceSource* source = core::findFinanceSource(QString::number(ltype));
    return reportText + QStringLiteral(" на ") + date.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(", ")
           + institutionName + QStringLiteral(", ") + (source ? source->name : QString()) + QStringLiteral(" ИФ");
}

}  // namespace beneficiaries
