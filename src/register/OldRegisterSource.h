#pragma once

#include "db/Database.h"

#include <QHash>
#include <QString>

#include <memory>

namespace core {
class AppError;
}
namespace db {
class DbError;
}

namespace beneficiaries {

class OldRegisterProblems;
class OldRegisterRows;

// The older register program's database, on a connection of its own for the length of one
// import. Its rows of one institution are read table by table through cursors while the import
// writes them, never held whole.
class OldRegisterSource {
public:
    enum class Table { ReportRows, Schemes, RegionalPersons, Categories };

    // Connects with `params`; the rows read are those whose institution's registration number
    // is `ogrn`. A source that cannot be opened throws an AppError naming it, with the server's
    // text on a line of its own.
    OldRegisterSource(const db::Database::Params& params, QString ogrn);
    ~OldRegisterSource();
    OldRegisterSource(const OldRegisterSource&) = delete;
    OldRegisterSource& operator=(const OldRegisterSource&) = delete;

    // The institution's rows of a table, counted once.
    qint64 count(Table table);
    // The institution's rows of a table in the order the import takes them; one cursor at a time.
    std::unique_ptr<OldRegisterRows> rows(Table table, OldRegisterProblems& problems);

    static QString tableName(Table table);
    // The select of a table's rows, with the registration number as the parameter LPU.
    static QString rowsSql(Table table);

private:
    static core::AppError unreadable(Table table, const db::DbError& error);

    db::Database m_database;
    QString m_ogrn;
    QHash<int, qint64> m_counts;
};

}  // namespace beneficiaries
