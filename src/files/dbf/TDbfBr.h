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
class TDbfBr {
public:
    TDbfBr() = default;
    ~TDbfBr() = default;  // closes the file without writing a pending record
    TDbfBr(const TDbfBr&) = delete;
    TDbfBr& operator=(const TDbfBr&) = delete;

    // The file path; it must end in ".DBF" in any letter case. Changed only while closed.
    const QString& TableName() const { return m_tableName; }
    void SetTableName(const QString& path);
    // Open the file for this component alone. Changed only while closed.
    bool Exclusive() const { return m_exclusive; }
    void SetExclusive(bool exclusive);

    // Adds a field before CreateTable: the name upper-cased and cut to 10 characters; logical
    // fields are 1 long, dates 8, others `size`; float and numeric fields keep `FldPrecision`
    // decimals.
    void AddFieldDefs(const QString& name, DbfFieldType type, int FldPrecision, int size);
    // Replaces any file of the name by an empty table of the added fields and opens it.
    void CreateTable();
    // Opens the file and reads its first record; a file marked with neither code page gets the
    // OEM mark written into it.
    void Open();
    void Close();
    void Reopen();
    bool IsOpen() const { return m_file.isOpen(); }

    // Writes the code-page mark into the open file: 87 Windows, 38 OEM, 0 none.
    void CodePage(DbfCodePage page);
    DbfCodePage CodePageClass() const { return m_codePage; }

    // Adds a blank record at the end and moves to it.
    void Append();
    // Moves to the next record; on the last one stays where it is.
    void Next();
    void Last();
    // True on the last record and in an empty file.
    bool Eof() const;
    bool IsEmpty() const { return m_recordCount < 1; }
    bool Deleted() const;
    // Writes the current record.
    void Post();

    int FieldCount() const { return int(m_fields.size()); }
    std::uint32_t RecordCount() const { return m_recordCount; }
    std::uint32_t RecNo() const { return m_current; }

    QString GetFieldName(int n) const;
    DbfFieldType GetFieldType(int n) const;
    // The field's text of the current record (conversions in DbfFieldCodec.h).
    QString GetFieldData(int n) const;
    // Stores a text into the current record's field; an empty text leaves the field as it was.
    void SetFieldData(int n, const QString& text);

private:
    void ReadHeader();
    void ReadRecord();
    void WriteHeader();
    void WriteRecord();
    void SetDbfDate();
    void clear();
    const DbfFieldDef& fieldAt(int n, const char* operation) const;
    std::int64_t recordOffset(std::uint32_t record) const;
    void requireOpen(const char* operation) const;
    void requireRecords(const char* operation) const;

    QString m_tableName;
    bool m_exclusive = false;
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
