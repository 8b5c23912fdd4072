#pragma once

#include "db/Database.h"
#include "db/Dataset.h"

#include <QString>

namespace beneficiaries {

// The rows of one institution in the older register program's database, read whole through a
// connection of their own before the import touches the register: a source that cannot be
// opened or lacks a table stops the import while the register is still as it was.
struct OldRegisterSource {
    db::Dataset reportRows;      // persons with their register reports (TBLREGNARKOTPEOPLE)
    db::Dataset schemes;         // treatment schemes with the medicine's key (TBLREGNARKOTLS, TBLREGTITLELS)
    db::Dataset regionalPersons; // persons of the regional benefit register (REGISTERSUBJECT)
    db::Dataset categories;      // their benefit categories (SUBJECTCATL)

    // Connects with `params`, reads the rows whose institution's registration number is `ogrn`
    // and disconnects.
    static OldRegisterSource read(const db::Database::Params& params, const QString& ogrn);
};

}  // namespace beneficiaries
