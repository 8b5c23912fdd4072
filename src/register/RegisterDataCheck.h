#pragma once

#include "core/Clock.h"
#include "db/Dataset.h"

#include <QDate>
#include <QString>

namespace db {
class Database;
}

namespace beneficiaries {

// The register data check ("Проверка данных регистра"): every inconsistency in the register of
// one institution, found by one statement of fourteen union members, one per kind of error.
// Each row has RC (the number of records involved), IDP, LTYPE (the record's or the person's
// financing source, 0 where none applies), MKB, DOP (what the error concerns: a register,
// category, medicine, international name or insurance number), COMMENT (the kind of error) and
// FIO (names and birth date), ordered by COMMENT. Nothing is changed.
class RegisterDataCheck {
public:
    // The statement; its parameters are LPU_ID (the institution), MAX_DATE_REG (the date of
    // the federal register's latest load) and TODAY (the day records must still be open after).
    static QString statement();

    // The date of the federal register's latest load, today when it was never loaded (so that
    // every federal person with a current record counts as missing from it).
    static QDate latestFederalLoad(db::Database& database, const QDate& today = core::today());

    // Runs the check for `institution`.
    static db::Dataset run(db::Database& database, const QString& institution);

    // How the grid shows a source: "фед" for 1, "рег" for 2, nothing otherwise.
    static QString sourceText(int ltype);
};

}  // namespace beneficiaries
