#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace db {
class Database;
}

namespace admin {

// A database of the older register program, as the register's import reads it: its five
// tables (persons with their register reports, their treatment schemes, the medicines' titles,
// the persons of the regional benefit register and their categories), filled with plausible
// rows of one institution and a few rows of another. For the tests, the benchmark and the demo.
struct OldRegisterOptions {
    QString institutionOgrn;
    int persons = 200;
    QVector<int> medicineIds;  // keys of SP_REQ the schemes prescribe
};

// The five tables, empty, in a database made with db::Database::create.
void createOldRegisterTables(db::Database& database);
// The rows for `options`; the same options give the same rows.
void fillOldRegister(db::Database& database, const OldRegisterOptions& options);
// Both, into a new file at `path` (refuses an existing file).
void makeOldRegister(const QString& path, const OldRegisterOptions& options);

// "make-old-register PATH [--institution OGRN] [--persons N]": `defaults` give the demo
// institution's registration number and medicines.
int makeOldRegisterCommand(const QStringList& args, const OldRegisterOptions& defaults);
extern const char* const kOldRegisterUsage;

}  // namespace admin
