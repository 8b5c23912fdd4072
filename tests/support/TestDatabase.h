#pragma once

#include "db/Database.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// A database file in a fresh temporary folder, opened with the embedded engine, its default
// transaction started. `Empty` makes a bare database; `FromSchema` one made from schema/;
// `Demo` one made from schema/ and filled with the demo institution of parvenox-admin
// (users admin/zavotd/vrach/registr, the Department's demo references, a register of 1000
// persons). Each is a copy of a template file of its kind. Under ctest the templates are built
// once for the whole run, before the first test (see buildTemplateDatabases), and the tests find
// them in the folder $PARVENOX_TEST_DATABASES; a test program started by hand builds the ones it
// needs itself, once.
class TestDatabase {
public:
    enum class Kind { Empty, FromSchema, Demo };

    explicit TestDatabase(Kind kind = Kind::FromSchema);
    ~TestDatabase();

    db::Database& database() { return *m_database; }
    const QString& path() const { return m_path; }
    QString folder() const { return m_dir.path(); }

    // A second, independent connection to the same file.
    std::unique_ptr<db::Database> openSecondConnection() const;

private:
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<db::Database> m_database;
};

// Builds the template of every kind into `folder` (created if missing) from the schema/ and the
// demo seeder of this build, replacing the ones there. Each file is written under a name of its
// own and then renamed into place, so a test copying a template meanwhile reads a whole file,
// the old one or the new one.
void buildTemplateDatabases(const QString& folder);

// The file of that name that make_test_databases left for this ctest run in
// $PARVENOX_TEST_DATABASES, or an empty string when there is none (a program started by hand).
QString preparedDatabase(const QString& name);

// The text of a file under tests/fixtures.
QByteArray readFixture(const QString& relativePath);

}  // namespace testsupport
