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
// persons). Each kind is built once per test program and its file copied for every fixture.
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

// The text of a file under tests/fixtures.
QByteArray readFixture(const QString& relativePath);

}  // namespace testsupport
