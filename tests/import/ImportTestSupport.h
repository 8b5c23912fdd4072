#pragma once

#include "db/Database.h"
#include "db/Statement.h"
#include "files/dbf/DbfTable.h"
#include "files/import/ImportProgress.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

// Reference files and watchers for the load tests: DBF files written with the component, a
// progress that records what the window would show and can ask to stop.
namespace importtest {

struct Field {
    const char* name;
    files::DbfFieldType type;
    int size;
    int decimals = 0;
};

// A DBF file of the fields and records (texts as SetFieldData takes them; an empty text leaves
// the field blank). `deleted` marks records as deleted by their index.
inline void writeDbf(const QString& path, const std::vector<Field>& fields, const QVector<QStringList>& records,
                     files::DbfCodePage page = files::DbfCodePage::Oem, const QVector<int>& deleted = {})
{
    files::DbfTable dbf;
    dbf.setTableName(path);
    for (const Field& field : fields)
        dbf.addField(QString::fromLatin1(field.name), field.type, field.decimals, field.size);
    dbf.createTable();
    dbf.writeCodePageMark(page);
    dbf.close();
    dbf.open();
    for (int r = 0; r < records.size(); ++r) {
        dbf.append();
        for (int n = 1; n <= records[r].size(); ++n)
            dbf.setFieldData(n, records[r][n - 1]);
        dbf.post();
    }
    dbf.close();
    if (deleted.isEmpty())
        return;
    // The component has no deletion of its own: the mark is the record's first byte.
    QFile file(path);
    file.open(QIODevice::ReadWrite);
    file.seek(8);
    const QByteArray lengths = file.read(4);
    const int headerLength = quint8(lengths[0]) | quint8(lengths[1]) << 8;
    const int recordLength = quint8(lengths[2]) | quint8(lengths[3]) << 8;
    for (int index : deleted) {
        file.seek(headerLength + qint64(index) * recordLength);
        file.write("*", 1);
    }
}

class RecordingProgress : public files::ImportProgress {
public:
    void resultCleared() override { lines.clear(); }
    void lineAdded(const QString& line) override { lines << line; }
    void tableStarted(const QString& caption, int records) override
    {
        captions << caption;
        maximum = records;
    }
    void recordDone(int position, int) override
    {
        positions << position;
        if (stopAfter > 0 && position >= stopAfter)
            stop = true;
    }
    bool stopRequested() override { return stop; }
    void beep() override { ++beeps; }

    QStringList lines;
    QStringList captions;
    QVector<int> positions;
    int maximum = 0;
    int beeps = 0;
    int stopAfter = 0;
    bool stop = false;
};

inline QVariant scalar(db::Database& database, const QString& sql, db::Statement::Bindings bindings = {})
{
    db::Statement statement(database, sql);
    statement.bind(bindings);
    return statement.scalar();
}

inline void exec(db::Database& database, const QString& sql, db::Statement::Bindings bindings = {})
{
    db::Statement statement(database, sql);
    statement.bind(bindings);
    statement.execute();
    database.transaction().commitRetaining();
}

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(bytes);
}

inline QString readText(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

}  // namespace importtest
