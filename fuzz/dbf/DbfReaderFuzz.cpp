// Feeds arbitrary bytes to the DBF component as a file from outside: it opens them, reads every
// field of every record, changes a field and appends a record. A refusal (DbfError) is the
// expected answer to a bad file; anything else escaping, or a memory fault, is a finding.

#include "files/dbf/DbfError.h"
#include "files/dbf/DbfTable.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>

#include <unistd.h>

namespace {

// The file each input is written to; removed when the fuzzer exits.
struct ScratchFile {
    QString path;
    ScratchFile()
    {
        const QString folder = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
        path = QStringLiteral("%1/parvenox-fuzz-%2.DBF").arg(folder).arg(::getpid());
    }
    ~ScratchFile() { QFile::remove(path); }
};

void readAll(files::DbfTable& dbf)
{
    for (int guard = 0; guard < 100000; ++guard) {
        dbf.isDeleted();
        for (int n = 0; n <= dbf.fieldCount() + 1; ++n) {
            try {
                dbf.fieldName(n);
                dbf.fieldType(n);
                dbf.fieldData(n);
            } catch (const files::DbfError&) {
            }
        }
        if (dbf.atEnd())
            break;
        dbf.next();
    }
}

// Writes a text made of the input into each field: numbers, dates and words from the file itself.
void writeSome(files::DbfTable& dbf, const std::uint8_t* data, std::size_t size)
{
    dbf.append();
    for (int n = 1; n <= dbf.fieldCount(); ++n) {
        const std::size_t from = std::size_t(n * 7) % size;
        const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data) + from,
                                                 qsizetype(std::min<std::size_t>(size - from, 12)));
        try {
            dbf.setFieldData(n, text);
        } catch (const files::DbfError&) {
        }
    }
    dbf.post();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ScratchFile scratch;
    const QString& path = scratch.path;
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    files::DbfTable dbf;
    dbf.setTableName(path);
    try {
        dbf.open();
        readAll(dbf);
        if (size > 0)
            writeSome(dbf, data, size);
        dbf.reopen();
        readAll(dbf);
        dbf.close();
    } catch (const files::DbfError&) {
    }
    return 0;
}
