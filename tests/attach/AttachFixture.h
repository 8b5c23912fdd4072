#pragma once

#include "requests/AttachmentTarget.h"
#include "support/TestDatabase.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <optional>

// A fresh database, a folder of source files and a temporary root for the working folders.
namespace attachtest {

// The demo institution's actual summary version of the federal source.
requests::AttachmentTarget summaryTarget();
requests::AttachmentTarget medicineTarget(qint64 medicineId);

// The REQFILES row with this id: every column by name; nothing when absent.
struct StoredRecord {
    qint64 id = 0;
    QVariant comment;
    QVariant ftype;
    QString reject;
    QString del;
    QByteArray text;
};

class AttachFiles {
public:
    AttachFiles();

    db::Database& database() { return m_database.database(); }
    testsupport::TestDatabase& testDatabase() { return m_database; }
    // Where the stores make their working folders.
    QString tempRoot() const { return m_root.path(); }
    // A source file the user might add, under a folder of its own.
    QString makeSource(const QString& name, const QByteArray& data);

    std::optional<StoredRecord> record(qint64 id);
    qint64 recordCount();
    // Writes the stored archive of the record to a file, for the independent readers.
    QString archiveFile(qint64 id);

private:
    testsupport::TestDatabase m_database;
    QTemporaryDir m_sources;
    QTemporaryDir m_root;
    int m_archives = 0;
};

QByteArray readFile(const QString& path);

}  // namespace attachtest
