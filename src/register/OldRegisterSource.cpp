/*
 * Opens the older database on a connection of its own and gives, per table, either a count of the
 * institution's rows or a cursor over them in the import's order. A fixed array indexed by the
 * Table enum ties each table to its name, the column that holds the institution's number, and its
 * select. Server errors are turned into AppErrors that name the table.
 */
#include "register/OldRegisterSource.h"

#include "core/AppError.h"
#include "core/ServerErrorTexts.h"
#include "db/DbError.h"
#include "db/Statement.h"
#include "register/OldRegisterRows.h"

namespace beneficiaries {
namespace {

// The rows in the order the import takes them; a last key keeps rows of one date in the same
// order on every run.
const QString kReportRowsSql = QStringLiteral(
    "select * from TBLREGNARKOTPEOPLE where OGRNLPU=:LPU order by DATE_B, ID");
// The left join keeps a scheme whose IDLS has no title row, with REQTOVID then empty.
const QString kSchemesSql = QStringLiteral(
    "select TBLREGNARKOTLS.*, TBLREGTITLELS.REQTOVID from TBLREGNARKOTLS "
    "left join TBLREGTITLELS on TBLREGTITLELS.IDLS=TBLREGNARKOTLS.IDLS "
    "where TBLREGNARKOTLS.OGRNLPU=:LPU order by TBLREGNARKOTLS.DATEADDEDIT, TBLREGNARKOTLS.IDPEOPLE, TBLREGNARKOTLS.ID");
// Ordered by name and birth date first, with the ID last so that equal persons keep one order.
const QString kRegionalPersonsSql = QStringLiteral(
    "select * from REGISTERSUBJECT where OGRN_LPU=:LPU order by FAM, IM, OT, DR, DATE_B, ID");
// Both tables have an ID and an institution: only the category's own columns are taken.
const QString kCategoriesSql = QStringLiteral(
    "select SUBJECTCATL.ID, SUBJECTCATL.IDPEOPLE, SUBJECTCATL.C_CATL, SUBJECTCATL.DSKOD, SUBJECTCATL.DATE_BN, "
    "SUBJECTCATL.DATE_EN from SUBJECTCATL join REGISTERSUBJECT on REGISTERSUBJECT.ID=SUBJECTCATL.IDPEOPLE "
    "where SUBJECTCATL.OGRN_LPU=:LPU order by SUBJECTCATL.DATE_BN, SUBJECTCATL.IDPEOPLE, SUBJECTCATL.ID");

struct TableQueries {
    const char* name;
    const char* ogrnColumn;
    const QString& rows;
};

const TableQueries& queries(OldRegisterSource::Table table)
{
    // Kept in the order of the Table enum, since the enum's value is the index.
    static const TableQueries all[] = {
        {"TBLREGNARKOTPEOPLE", "OGRNLPU", kReportRowsSql},
        {"TBLREGNARKOTLS", "OGRNLPU", kSchemesSql},
        {"REGISTERSUBJECT", "OGRN_LPU", kRegionalPersonsSql},
        {"SUBJECTCATL", "OGRN_LPU", kCategoriesSql},
    };
    return all[static_cast<int>(table)];
}

}  // namespace

OldRegisterSource::OldRegisterSource(const db::Database::Params& params, QString ogrn) : m_ogrn(std::move(ogrn))
{
    try {
        // Only a DbError is translated, into a message with the path first and the server's text
        // after it.
        m_database.connect(params);
    } catch (const db::DbError& error) {
        throw core::AppError(QStringLiteral("Не удалось открыть базу данных \"Tolvarin\" %1. %2")
                                 .arg(params.path, core::serverErrorLines(error)));
    }
}

OldRegisterSource::~OldRegisterSource()
{
    // A destructor must not throw, so a failure to disconnect is dropped.
    try {
        m_database.disconnect();
    } catch (const db::DbError&) {
        // Only read from: nothing is lost with the connection.
    }
}

QString OldRegisterSource::tableName(Table table)
{
    return QLatin1String(queries(table).name);
}

QString OldRegisterSource::rowsSql(Table table)
{
    return queries(table).rows;
}

qint64 OldRegisterSource::count(Table table)
{
    // Each table is counted once per source. A count that fails is not stored, so it is asked
    // again on the next call.
    if (const auto known = m_counts.constFind(static_cast<int>(table)); known != m_counts.constEnd())
        return *known;
    const TableQueries& query = queries(table);
    // Counts the table by its own institution column, without the join of the rows' select, so for
    // categories it also counts rows whose IDPEOPLE has no person row.
    db::Statement statement(m_database, QStringLiteral("select count(*) from %1 where %2=:LPU")
                                            .arg(QLatin1String(query.name), QLatin1String(query.ogrnColumn)));
    statement.bind(QStringLiteral("LPU"), m_ogrn);
    try {
        const qint64 rows = statement.scalar().toLongLong();
        m_counts.insert(static_cast<int>(table), rows);
        return rows;
    } catch (const db::DbError& error) {
        throw unreadable(table, error);
    }
}

std::unique_ptr<OldRegisterRows> OldRegisterSource::rows(Table table, OldRegisterProblems& problems)
{
    try {
        // Errors from preparing the select or opening the cursor are wrapped here; those of later
        // steps through the rows are not.
        return std::make_unique<OldRegisterRows>(m_database, queries(table).rows, m_ogrn, tableName(table), problems);
    } catch (const db::DbError& error) {
        throw unreadable(table, error);
    }
}

// Builds the error for callers to throw, with the server's text on lines after the table's name.
core::AppError OldRegisterSource::unreadable(Table table, const db::DbError& error)
{
    return core::AppError(QStringLiteral("Не удалось прочитать таблицу %1 базы данных \"Tolvarin\". %2")
                              .arg(tableName(table), core::serverErrorLines(error)));
}

}  // namespace beneficiaries
