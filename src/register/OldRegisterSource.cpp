#include "register/OldRegisterSource.h"

#include "db/Statement.h"

namespace beneficiaries {
namespace {

// The rows in the order the import takes them; a last key keeps rows of one date in the same
// order on every run.
const QString kReportRowsSql = QStringLiteral(
    "select * from TBLREGNARKOTPEOPLE where OGRNLPU=:LPU order by DATE_B, ID");
const QString kSchemesSql = QStringLiteral(
    "select TBLREGNARKOTLS.*, TBLREGTITLELS.REQTOVID from TBLREGNARKOTLS "
    "left join TBLREGTITLELS on TBLREGTITLELS.IDLS=TBLREGNARKOTLS.IDLS "
    "where TBLREGNARKOTLS.OGRNLPU=:LPU order by TBLREGNARKOTLS.DATEADDEDIT, TBLREGNARKOTLS.IDPEOPLE");
const QString kRegionalPersonsSql = QStringLiteral(
    "select * from REGISTERSUBJECT where OGRN_LPU=:LPU order by FAM, IM, OT, DR, DATE_B, ID");
// Both tables have an ID and an institution: only the category's own columns are taken.
const QString kCategoriesSql = QStringLiteral(
    "select SUBJECTCATL.IDPEOPLE, SUBJECTCATL.C_CATL, SUBJECTCATL.DSKOD, SUBJECTCATL.DATE_BN, SUBJECTCATL.DATE_EN "
    "from SUBJECTCATL join REGISTERSUBJECT on REGISTERSUBJECT.ID=SUBJECTCATL.IDPEOPLE "
    "where SUBJECTCATL.OGRN_LPU=:LPU order by SUBJECTCATL.DATE_BN, SUBJECTCATL.IDPEOPLE");

db::Dataset rows(db::Database& database, const QString& sql, const QString& ogrn)
{
    db::Statement statement(database, sql);
    statement.bind(QStringLiteral("LPU"), ogrn);
    return statement.open();
}

}  // namespace

OldRegisterSource OldRegisterSource::read(const db::Database::Params& params, const QString& ogrn)
{
    db::Database database;
    database.connect(params);
    OldRegisterSource source;
    source.reportRows = rows(database, kReportRowsSql, ogrn);
    source.schemes = rows(database, kSchemesSql, ogrn);
    source.regionalPersons = rows(database, kRegionalPersonsSql, ogrn);
    source.categories = rows(database, kCategoriesSql, ogrn);
    database.disconnect();
    return source;
}

}  // namespace beneficiaries
