#pragma once

#include <QDate>

#include <optional>

namespace db {
class Database;
}

namespace beneficiaries {

// Whether the monitoring program wrote prescriptions of a scheme's medicine (or of its
// international name) for the person from 1 January of the end date's year up to the end date,
// in the person's institution. The prescriptions name the institution by its registration
// number, which SP_REQLPU.C_OGRN gives for ours. Nothing when the database has no tables of
// the monitoring program (RECEPT, PEOPLE, SP_TOV) to ask.
std::optional<bool> prescriptionsWritten(db::Database& database, qint64 idp, qint64 medicine, const QDate& end);

}  // namespace beneficiaries
