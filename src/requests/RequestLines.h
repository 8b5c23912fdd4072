#pragma once

#include "core/grid/GridQuery.h"
#include "core/grid/LookupList.h"
#include "requests/LineFilter.h"
#include "requests/LineLookup.h"

#include <QDateTime>
#include <QString>

namespace db {
class Database;
}

namespace requests {

struct RequestRow;

// What the lines view shows beside the lines of the selected request: the request's sending
// time (lines changed after it are marked) and the comparison figures by medicine.
struct LinesState {
    QDateTime requestSent;
    LineLookup earlier;  // SUMKO, SUMCENA
    LineLookup first;    // FIRSTKO, FIRSTCENA
    LineLookup release;  // CNTPEOPLE, SUMSPENT
    LineLookup registerDemand;   // SUMKOL: "Регистр"
    LineLookup registerChanges;  // SUMKOL: "Регистр изменений"
    QDateTime registerChangeTime;  // since when the register's changes are counted
};

// The result of one line load.
struct LinesLoad {
    bool open = false;        // lines were read (a request with an id and a period start)
    db::Dataset lines;
    LinesState state;
    QString versionTitle;     // the group title over quantity, price, sum and reason; empty: none
    bool releaseShown = false;  // last year's dispensing is shown (first version of a year)
    int previousYear = 0;
};

// The lines of the selected request with the filters of the lines view, and the figures the
// comparison columns look up. The statement's last line is the order the user chose by title
// clicks; the grid sorts through `query()`.
class RequestLines {
public:
    RequestLines(db::Database& database, QString institution);

    core::grid::GridQuery& query() { return m_query; }
    // After a change of database the user may belong to another institution.
    void setInstitution(const QString& institution) { m_institution = institution; }

    // The line load for `request` (null: the list is empty).
    LinesLoad load(const RequestRow* request, const LineFilter& filter);

    // The name filter's entries: "<Все>" (key "0"), "<Без МНН>" ("-1"), then the international
    // names of the request's allowed list. The names of the last list asked for are kept: moving
    // between requests of one period does not read them again.
    core::grid::LookupList nameFilterItems(const RequestRow* request);
    // The allowed lists may have changed (references reopened, the window refreshed): the next
    // name filter reads them again.
    void forgetAllowedNames() { m_namesList.clear(); }

private:
    void loadRegisterFigures(const RequestRow& request, LinesState& state);
    db::Dataset openLookup(const QString& sql, std::initializer_list<std::pair<QString, QVariant>> bindings);

    db::Database& m_database;
    QString m_institution;
    core::grid::GridQuery m_query;
    QString m_namesList;  // the period, version and source of m_names
    db::Dataset m_names;
};

// The first version of a year is dated 1 January.
bool isFirstVersionOfYear(const QDate& versionDate);

}  // namespace requests
