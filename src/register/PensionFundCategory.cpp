/*
 * Looks up the S_KATL category whose comma list CODES holds the Pension Fund code as a whole item.
 */
#include "register/PensionFundCategory.h"

#include "db/Statement.h"

namespace beneficiaries {

std::optional<QString> categoryOfPensionCode(db::Database& database, const QString& pensionCode)
{
    if (pensionCode.trimmed().isEmpty())
        return std::nullopt;
    db::Statement statement(database, QStringLiteral(
        "select C_KATL from S_KATL where ltype=1 and position(:CODE in ','||replace(CODES,' ','')||',')>0 order by C_KATL"));
    // Commas go on both sides of the code, so ",1," is not found in ",10,11,".
    const QVariant found = statement.bind(QStringLiteral("CODE"), u',' + pensionCode.trimmed() + u',').scalar();
    return found.isValid() ? std::optional<QString>(found.toString()) : std::nullopt;
}

}  // namespace beneficiaries
