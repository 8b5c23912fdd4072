#pragma once

#include "files/dbf/DbfCodePage.h"
#include "files/dbf/DbfFieldDef.h"
#include "files/dbf/DbfFile.h"
#include "files/dbf/DbfHeader.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace files {

// A dBASE III table file (".DBF") worked record by record directly on the file, with one record
// buffer. Reference files arriving from outside are read with it, reference exports written.
// Every failure raises DbfError whose message begins with the operation's name. Files from
// outside are checked when opened (see readDbfLayout): nothing is ever read or written past the
// record buffer or the records the file holds.
//
// Reading:  TableName → Open → (GetFieldData..., Next) until Eof → Close.
// Writing:  TableName, AddFieldDefs... → CreateTable → CodePage → (Append, SetFieldData..., Post)
//           → Close. A record changed and not posted is written by the next Next, Last or Append
//           and lost by Close.
//
// Fields and records are numbered from 1. One thread at a time.
class DbfTable {
public:
    DbfTable() = default;
    ~DbfTable() = default;  // closes the file without writing a pending record
    DbfTable(const DbfTable&) = delete;
    DbfTable& operator=(const DbfTable&) = delete;

    // The file path; it must end in ".DBF" in any letter case. Changed only while closed.
    const QString& tableName() const { return m_tableName; }
    void setTableName(const QString& path);
    // Open the file for this component alone. Changed only while closed.
    bool exclusive() const { return m_exclusive; }
    void setExclusive(bool exclusive);
    // Open the file for reading only: nothing is ever written into it, not even the code-page
    // mark, and every write fails. Files from outside are read so. Changed only while closed.
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    // Adds a field before CreateTable: the name upper-cased and cut to 10 characters; logical
    // fields are 1 long, dates 8, others `size`; float and numeric fields keep `decimals`
    // decimals.
    void addField(const QString& name, DbfFieldType type, int decimals, int size);
    // Replaces any file of the name by an empty table of the added fields and opens it.
    void createTable();
    // Opens the file and reads its first record. A file marked with no known code page is read
    // as OEM; opened for writing, it gets the OEM mark written into it.
    void open();
    void close();
    void reopen();
    bool isOpen() const { return m_file.isOpen(); }

    // Writes the code-page mark into the open file: 87 Windows, 38 OEM, 0 none.
    void writeCodePageMark(DbfCodePage page);
    DbfCodePage codePage() const { return m_codePage; }

    // Adds a blank record at the end and moves to it.
    void append();
    // Moves to the next record; on the last one stays where it is.
    void next();
    void last();
    // True on the last record and in an empty file.
    bool atEnd() const;
    bool isEmpty() const { return m_recordCount < 1; }
    bool isDeleted() const;
    // Writes the current record.
    void post();

    int fieldCount() const { return int(m_fields.size()); }
    std::uint32_t recordCount() const { return m_recordCount; }
    std::uint32_t recordNumber() const { return m_current; }

    QString fieldName(int n) const;
    DbfFieldType fieldType(int n) const;
    // The field's text of the current record (conversions in DbfFieldCodec.h).
    QString fieldData(int n) const;
    // Stores a text into the current record's field; an empty text leaves the field as it was.
    void setFieldData(int n, const QString& text);

private:
    void readHeader();
    void readRecord();
    void writeHeader();
    void writeRecord();
    void stampDate();
    void clear();
    const DbfFieldDef& fieldAt(int n, const char* operation) const;
    std::int64_t recordOffset(std::uint32_t record) const;
    void requireOpen(const char* operation) const;
    void requireRecords(const char* operation) const;

    QString m_tableName;
    bool m_exclusive = false;
    bool m_readOnly = false;
    DbfFile m_file;
    DbfHeader m_header;
    std::vector<DbfFieldDef> m_fields;
    std::uint32_t m_current = 0;
    std::uint32_t m_recordCount = 0;
    DbfCodePage m_codePage = DbfCodePage::None;
    // Exactly one record long, so a record of any length the header allows fits.
    std::vector<char> m_buffer;
    bool m_dirty = false;
};

}  // namespace files
