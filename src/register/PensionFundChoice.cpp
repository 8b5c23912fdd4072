#include "register/PensionFundChoice.h"

#include "db/Statement.h"

namespace beneficiaries {

QVector<PensionFundPerson> pensionFundChoices(db::Database& database)
{
    // A missing patronymic would make the whole line null: it is shown as nothing instead.
    db::Statement statement(database, QStringLiteral(
        "select R.SS||'|'||R.DATE_REG ID, R.FAM||' '||R.IM||' '||coalesce(R.OT, '')||' '||R.DR||'  '||R.SS||' от '||"
        "R.DATE_REG NAME  from REGISTR R where R.Date_RE is null and R.Date_Reg=(select max(DATE_REG) from REGISTR) "
        "order by 2"));
    const db::Dataset rows = statement.open();
    QVector<PensionFundPerson> persons;
    persons.reserve(rows.rowCount());
    for (int row = 0; row < rows.rowCount(); ++row)
        persons.append({rows.value(row, 0).toString(), rows.value(row, 1).toString()});
    return persons;
}

}  // namespace beneficiaries
