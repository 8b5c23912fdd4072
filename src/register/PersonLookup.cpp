#include "register/PersonLookup.h"

#include <QRegularExpression>

#include "core/PersonDocuments.h"
#include "db/Database.h"

namespace beneficiaries {
namespace {

const QString kBlankSnils = QStringLiteral("000-000-000 00");

// The left sides repeat the indexes' expressions exactly (SS, UPPER(FAM)), which is what lets
// the server use them. The institution and the order are written so that the server uses no
// index for them: the institution's index holds every person of the institution and would be
// read whole for every probe, and an order by the key would walk the whole key index; the few
// rows found are sorted instead.
const QString kBySnilsSql = QStringLiteral(
    "select IDP, LTYPE, W from WREG_PEOPLE where SS=:SS and LPU_ID||''=:LPU_ID order by IDP+0");
const QString kByNamesSql = QStringLiteral(
    "select IDP, LTYPE, W from WREG_PEOPLE where UPPER(FAM)=:FAM and UPPER(IM)=:IM and UPPER(coalesce(OT,''))=:OT "
    "and DR=:DR and LPU_ID||''=:LPU_ID order by IDP+0");

}  // namespace

PersonLookup::PersonLookup(db::Database& database) : m_bySnils(database, kBySnilsSql), m_byNames(database, kByNamesSql)
{
}

QString PersonLookup::normalizedName(const QString& name)
{
    return name.trimmed().toUpper();
}

bool PersonLookup::isBlankSnils(const QString& snils)
{
    const QString trimmed = snils.trimmed();
    return trimmed.isEmpty() || trimmed == kBlankSnils;
}

bool PersonLookup::isIdentitySnils(const QString& snils)
{
    static const QRegularExpression form(QStringLiteral("^[0-9]{3}-[0-9]{3}-[0-9]{3} [0-9]{2}$"));
    const QString trimmed = snils.trimmed();
    return !isBlankSnils(trimmed) && form.match(trimmed).hasMatch() && core::isValidSnils(trimmed);
}

std::optional<FoundPerson> PersonLookup::bySnils(const QString& snils, const QString& institution)
{
    if (!isIdentitySnils(snils))
        return std::nullopt;
    m_bySnils.bind({{QStringLiteral("SS"), snils.trimmed()}, {QStringLiteral("LPU_ID"), institution}});
    return first(m_bySnils);
}

std::optional<FoundPerson> PersonLookup::byNames(const QString& surname, const QString& name, const QString& patronymic,
                                                 const QDate& birthDate, const QString& institution)
{
    m_byNames.bind({{QStringLiteral("FAM"), normalizedName(surname)},
                    {QStringLiteral("IM"), normalizedName(name)},
                    {QStringLiteral("OT"), normalizedName(patronymic)},
                    {QStringLiteral("DR"), birthDate.isValid() ? QVariant(birthDate) : QVariant()},
                    {QStringLiteral("LPU_ID"), institution}});
    return first(m_byNames);
}

std::optional<FoundPerson> PersonLookup::first(db::Statement& statement)
{
    statement.openCursor();
    std::optional<FoundPerson> found;
    if (statement.next())
        found = FoundPerson{statement.value(0).toLongLong(), statement.value(1).toInt(), statement.value(2).toString().trimmed()};
    statement.closeCursor();
    return found;
}

}  // namespace beneficiaries
