/*
 * Loads the lines of the selected request and the comparison figures shown beside them. `load`
 * puts the filter into the filter line of the long-lived grid statement and binds its parameters.
 * It then opens a separate lookup statement for each comparison: earlier approved versions, the
 * period's first version, last year's dispensing where it applies, and the register figures. It
 * opens the lines last. `nameFilterItems` keeps the allowed names together with a key of period,
 * version and source, and reads them again only when that key changes or `forgetAllowedNames`
 * clears it.
 */
#include "requests/RequestLines.h"

#include "db/Statement.h"
#include "requests/RegisterDemandQuery.h"
#include "requests/RegisterReportDate.h"
#include "requests/RequestLinesQuery.h"
#include "requests/RequestNames.h"
#include "requests/RequestRow.h"

namespace requests {

// `m_query` is built once with the lines statement. `load` later replaces only its filter line and
// bindings, so the order line that title clicks rewrite is kept from one load to the next.
RequestLines::RequestLines(db::Database& database, QString institution)
    : m_database(database), m_institution(std::move(institution)), m_query(database, requestLinesSql())
{
}

bool isFirstVersionOfYear(const QDate& versionDate)
{
    // An invalid date is never a first version, so a request without a version date gets no
    // dispensing columns. Example: 2024-01-01 gives true and 2024-02-01 gives false.
    return versionDate.isValid() && versionDate.month() == 1 && versionDate.day() == 1;
}

core::grid::LookupList RequestLines::nameFilterItems(const RequestRow* request)
{
    core::grid::LookupList items;
    // The two fixed entries are added before the null check, so even with no request the filter
    // offers "all" and "without name".
    items.append(QStringLiteral("0"), QStringLiteral("<Все>"));
    items.append(QStringLiteral("-1"), QStringLiteral("<Без МНН>"));
    if (!request)
        return items;
    // Cache key, for example "2024-01-01/2024-01-01/1". It holds the same three values the lookup
    // binds, so an equal key means the same list.
    const QString list = request->dateReq.toString(Qt::ISODate) + u'/' + request->dateVer.toString(Qt::ISODate) + u'/'
        + request->ltype;
    if (list != m_namesList) {
        // LTYPE is bound as a number, and a non-numeric ltype becomes 0 through toInt.
        m_names = openLookup(allowedNamesSql(), {{QStringLiteral("DATE_REQ"), request->dateReq},
                                                 {QStringLiteral("DATE_VER"), request->dateVer},
                                                 {QStringLiteral("LTYPE"), request->ltype.toInt()}});
        // The key is set together with the new rows, so `m_namesList` always describes what
        // `m_names` holds.
        m_namesList = list;
    }
    // Column 0 is C_MNN, used as the entry key, and column 1 is NAME_MNN, its shown text, in the
    // select order of `allowedNamesSql`.
    for (int row = 0; row < m_names.rowCount(); ++row)
        items.append(m_names.value(row, 0).toString(), m_names.value(row, 1).toString());
    return items;
}

db::Dataset RequestLines::openLookup(const QString& sql, std::initializer_list<std::pair<QString, QVariant>> bindings)
{
    // Each lookup prepares a new statement on the shared database. Nothing is kept between lookups
    // except the returned dataset.
    db::Statement statement(m_database, sql);
    statement.bind(bindings);
    return statement.open();
}

LinesLoad RequestLines::load(const RequestRow* request, const LineFilter& filter)
{
    LinesLoad result;
    // A null request, one without a period start, or one with id 0 returns a default LinesLoad:
    // open is false and there are no lines.
    if (!request || !request->dateReq.isValid() || request->id == 0)
        return result;

    const LineFilterLine where = lineFilterLine(request->id, filter);
    // Line kLineFilterLine (6) is the where line of `requestLinesSql`. Bindings are cleared before
    // rebinding, so parameters of an earlier filter do not stay on the statement.
    m_query.setLine(kLineFilterLine, where.line);
    m_query.clearBindings();
    for (const auto& [name, value] : where.bindings)
        m_query.bind(name, value);

    const int year = request->dateReq.year();
    // The version label, then a space and the period's year, for example "<label> 2024" for a 2024
    // period.
    result.versionTitle = versionLabel(m_database, request->dateReq, request->dateVer, request->ltype) + u' '
        + QString::number(year);
    // Feeds the dispensing column titles. A 2024 period gives 2023.
    result.previousYear = year - 1;
    result.state.requestSent = request->tsSend;
    // Both lookups take only the request id (and the period for the first version). The statements
    // themselves find the other copies of the same period, institution and source.
    result.state.earlier = LineLookup(openLookup(earlierApprovedSql(), {{QStringLiteral("REQUESTID"), request->id}}));
    result.state.first = LineLookup(openLookup(
        firstVersionSql(), {{QStringLiteral("REQUESTID"), request->id}, {QStringLiteral("DATE_REQ"), request->dateReq}}));

    // Last year's dispensing stands beside the first version of a year, for the two sources
    // whose prescriptions the monitoring program keeps apart.
    const bool federal = request->ltype == QLatin1String("1");
    // Only sources "1" and "2" have a dispensing statement. The window is the whole previous
    // calendar year: a 2024 request reads 2023-01-01 through 2023-12-31.
    if (isFirstVersionOfYear(request->dateVer) && (federal || request->ltype == QLatin1String("2"))) {
        // When this stays false, state.release stays empty.
        result.releaseShown = true;
        result.state.release = LineLookup(openLookup(federal ? federalReleaseSql() : regionalReleaseSql(),
                                                     {{QStringLiteral("LPU_ID"), m_institution},
                                                      {QStringLiteral("FIRSTDATE"), QDate(year - 1, 1, 1)},
                                                      {QStringLiteral("LASTDATE"), QDate(year - 1, 12, 31)}}));
    }
    // Register figures are read for every source, not just the two above.
    loadRegisterFigures(*request, result.state);
    // Opened last, with the filter bound above. open then marks the load as complete.
    result.lines = m_query.open();
    result.open = true;
    return result;
}

// The register's demand of the request's year and what changed in the register since the
// Department last approved a request of this institution and source.
void RequestLines::loadRegisterFigures(const RequestRow& request, LinesState& state)
{
    // Both register lookups cover the request's calendar year, up to 31 December of that year.
    const int year = request.dateReq.year();
    const int source = request.ltype.toInt();
    state.registerDemand = LineLookup(openLookup(registerDemandSql(), {{QStringLiteral("LPU"), m_institution},
                                                                       {QStringLiteral("LTYPE"), source},
                                                                       {QStringLiteral("YEAR"), year},
                                                                       {QStringLiteral("LASTDATE"), QDate(year, 12, 31)}}));
    // A max() over no rows yields null, which turns into an invalid QDateTime for
    // `registerChangeTime`.
    const QVariant lastSending = openLookup(lastApprovedSendingSql(), {{QStringLiteral("LPU"), m_institution},
                                                                       {QStringLiteral("LTYPE"), source}})
                                     .value(0, 0);
    // Computed once, then kept in state and bound as TS. The time shown and the changes counted
    // therefore use the same moment.
    state.registerChangeTime = registerChangeTime(request, lastSending.toDateTime());
    state.registerChanges = LineLookup(openLookup(registerChangesSql(), {{QStringLiteral("LPU"), m_institution},
                                                                         {QStringLiteral("LTYPE"), source},
                                                                         {QStringLiteral("YEAR"), year},
                                                                         {QStringLiteral("LASTDATE"), QDate(year, 12, 31)},
                                                                         {QStringLiteral("TS"), state.registerChangeTime}}));
}

}  // namespace requests
