/*
 * Implements the table worked one record at a time. Setters and addField act only while closed.
 * createTable writes the header, the descriptors and the end-of-file byte, then clears and reopens
 * through open. open loads the layout into m_header, m_fields and a one-record m_buffer.
 * setFieldData changes only the buffer and sets m_dirty. next, last and post write a dirty buffer
 * back through writeRecord before the cursor moves; append does it through last. clear closes the
 * file and resets all state at once.
 */
#include "files/dbf/DbfTable.h"

#include "files/dbf/DbfError.h"
#include "files/dbf/DbfFieldCodec.h"
#include "files/dbf/DbfLayout.h"

#include <QDate>

#include <limits>

namespace files {
namespace {

constexpr char kBlank = ' ';
constexpr char kDeletedMark = '*';
constexpr std::uint8_t kDescriptorsEnd = 0x0D;
constexpr std::uint8_t kEndOfFile = 0x1A;
constexpr int kMaxFieldLength = 255;
constexpr int kMaxWord = 0xFFFF;

[[noreturn]] void fail(const char* operation, const QString& reason)
{
    throw DbfError(QString::fromLatin1(operation) + QStringLiteral(": ") + reason);
}

}  // namespace

void DbfTable::setTableName(const QString& path)
{
    if (isOpen())
        fail("TableName", QStringLiteral("Это свойство нельзя изменять, если файл открыт"));
    // Only the suffix is checked; the path itself is first used by open or createTable.
    if (!path.endsWith(QStringLiteral(".DBF"), Qt::CaseInsensitive))
        fail("TableName", QStringLiteral("Недопустимый тип файла"));
    m_tableName = path;
}

void DbfTable::setExclusive(bool exclusive)
{
    if (isOpen())
        fail("Exclusive", QStringLiteral("Это свойство нельзя изменять, если файл открыт"));
    m_exclusive = exclusive;
}

void DbfTable::setReadOnly(bool readOnly)
{
    if (isOpen())
        fail("ReadOnly", QStringLiteral("Это свойство нельзя изменять, если файл открыт"));
    m_readOnly = readOnly;
}

void DbfTable::addField(const QString& name, DbfFieldType type, int decimals, int size)
{
    if (isOpen())
        fail("AddFieldDefs", QStringLiteral("В открытом файле нельзя изменять описания полей"));
    if (size < 1 || size > kMaxFieldLength)
        fail("AddFieldDefs", QStringLiteral("Недопустимый размер поля"));
    DbfFieldDef field;
    // Trimming comes before the 10-character cut, so surrounding spaces never use up name room.
    field.name = name.trimmed().toUpper().left(DbfFieldDef::kMaxNameLength);
    if (field.name.isEmpty())
        fail("AddFieldDefs", QStringLiteral("Не указано имя поля"));
    field.type = type;
    field.letter = DbfFieldDef::letterOf(type);
    // For logical and date fields `size` is ignored, though it must still pass the 1..255 check
    // above.
    field.length = type == DbfFieldType::Logical ? 1 : type == DbfFieldType::Date ? 8 : size;
    if (type == DbfFieldType::Float || type == DbfFieldType::Numeric) {
        // Room for the point and at least one digit before it.
        if (decimals < 0 || (decimals > 0 && decimals > size - 2))
            fail("AddFieldDefs", QStringLiteral("Недопустимое значение FldPrecision"));
        field.decimals = decimals;
    }
    // Offsets follow each other from 1: fields of 10 and 8 get offsets 1 and 11.
    field.offset = m_fields.empty() ? 1 : m_fields.back().offset + m_fields.back().length;
    m_fields.push_back(std::move(field));
}

void DbfTable::createTable()
{
    if (isOpen())
        fail("CreateTable", QStringLiteral("Необходимо закрыть открытый файл"));
    if (m_tableName.isEmpty())
        fail("CreateTable", QStringLiteral("Необходимо указать имя файла"));
    if (m_fields.empty())
        fail("CreateTable", QStringLiteral("Не заданы описания полей"));
    // One 32-byte descriptor per field, the 32-byte header and the 0x0D end byte: 3 fields give
    // 129.
    const int headerLength = DbfFieldDef::kDescriptorSize * int(m_fields.size()) + DbfHeader::kSize + 1;
    // This includes the deletion mark: fields of 10 and 8 give 1 + 10 + 8 = 19.
    const int recordLength = m_fields.back().offset + m_fields.back().length;
    // Both lengths are stored as 16-bit words, which setWord would cut.
    if (headerLength > kMaxWord)
        fail("CreateTable", QStringLiteral("Слишком много полей: %1").arg(m_fields.size()));
    if (recordLength > kMaxWord)
        fail("CreateTable", QStringLiteral("Слишком большая длина записи: %1").arg(recordLength));
    // The file is opened read-write whatever m_readOnly says, because the header must be written.
    if (!DbfFile::create(m_tableName) || m_file.open(m_tableName, m_exclusive) != DbfFile::OpenResult::Opened)
        fail("CreateTable", QStringLiteral("Не удалось создать файл ") + m_tableName);

    m_header = DbfHeader();
    m_header.setVersion(DbfHeader::kVersion);
    m_header.setRecordCount(0);
    m_header.setHeaderLength(headerLength);
    m_header.setRecordLength(recordLength);
    try {
        writeHeader();
        const std::uint8_t eof = kEndOfFile;
        if (!m_file.writeAt(headerLength, &eof, 1))
            fail("CreateTable", QStringLiteral("Ошибка записи EOF"));
    } catch (...) {
        m_file.close();
        throw;
    }
    // clear drops m_fields, and open reads them back from the new file.
    clear();
    open();
}

void DbfTable::open()
{
    if (isOpen())
        fail("Open", QStringLiteral("Необходимо закрыть открытый файл"));
    switch (m_file.open(m_tableName, m_exclusive,
                        m_readOnly ? DbfFile::Access::ReadOnly : DbfFile::Access::ReadWrite)) {
    case DbfFile::OpenResult::Opened:
        break;
    case DbfFile::OpenResult::Missing:
        // fail never returns, so no case falls into the next.
        fail("Open", QStringLiteral("Не найден файл ") + m_tableName);
    case DbfFile::OpenResult::InUse:
        throw DbfError(QStringLiteral("Файл ") + m_tableName +
                       QStringLiteral(" невозможно открыть в монопольном\r\nрежиме, т.к. он уже используется другой программой"));
    case DbfFile::OpenResult::Failed:
        fail("Open", QStringLiteral("Нет доступа к файлу ") + m_tableName);
    }
    try {
        readHeader();
        // readHeader puts the cursor on record 1 when records exist, so that record is loaded into
        // the buffer.
        if (m_current > 0)
            readRecord();
        if (m_codePage == DbfCodePage::None) {
            if (m_readOnly)
                m_codePage = DbfCodePage::Oem;
            else
                writeCodePageMark(DbfCodePage::Oem);
        }
    } catch (...) {
        clear();
        throw;
    }
}

void DbfTable::close()
{
    if (!isOpen())
        fail("Close", QStringLiteral("Файл не открыт"));
    clear();
}

void DbfTable::reopen()
{
    if (isOpen())
        close();
    open();
}

void DbfTable::writeCodePageMark(DbfCodePage page)
{
    requireOpen("CodePage");
    const std::uint8_t mark = dbfMarkOfCodePage(page);
    // The file byte is written first; m_header and m_codePage change only after that succeeds.
    if (!m_file.writeAt(DbfHeader::kCodePageByte, &mark, 1))
        fail("CodePage", QStringLiteral("Ошибка записи в заголовок файла"));
    m_header.setCodePageMark(mark);
    m_codePage = page;
}

void DbfTable::append()
{
    requireOpen("Append");
    if (m_recordCount == std::numeric_limits<std::uint32_t>::max())
        fail("Append", QStringLiteral("Ошибка сохранения записи"));
    const std::uint32_t count = m_recordCount + 1;
    // One record of blanks plus the 0x1A end byte, written where the old end byte lay: a record
    // length of 19 writes 20 bytes.
    std::vector<char> blank(m_buffer.size() + 1, kBlank);
    blank.back() = char(kEndOfFile);
    DbfHeader header = m_header;
    header.setRecordCount(count);
    // The record goes out before the header count. m_header and m_recordCount change only after
    // both writes succeed.
    if (!m_file.writeAt(recordOffset(count), blank.data(), std::int64_t(blank.size())) ||
        !m_file.writeAt(0, header.bytes().data(), DbfHeader::kSize))
        fail("Append", QStringLiteral("Ошибка сохранения записи"));
    m_header = header;
    m_recordCount = count;
    // last writes a pending change to the previous current record, then reads the new blank
    // record.
    last();
}

void DbfTable::next()
{
    requireRecords("Next");
    // On the last record next returns without writing a pending change.
    if (m_current >= m_recordCount)
        return;
    if (m_dirty)
        writeRecord();
    ++m_current;
    readRecord();
}

void DbfTable::last()
{
    requireRecords("Last");
    if (m_dirty)
        writeRecord();
    m_current = m_recordCount;
    readRecord();
}

bool DbfTable::atEnd() const
{
    return m_recordCount < 1 || m_current >= m_recordCount;
}

bool DbfTable::isDeleted() const
{
    return !m_buffer.empty() && m_buffer.front() == kDeletedMark;
}

void DbfTable::post()
{
    requireOpen("Post");
    // With no records there is no current record, so post does nothing.
    if (m_recordCount > 0)
        writeRecord();
}

QString DbfTable::fieldName(int n) const
{
    return fieldAt(n, "GetFieldName").name;
}

DbfFieldType DbfTable::fieldType(int n) const
{
    return fieldAt(n, "GetFieldType").type;
}

QString DbfTable::fieldData(int n) const
{
    const DbfFieldDef& field = fieldAt(n, "GetFieldData");
    requireOpen("GetFieldData");  // descriptors added for CreateTable have no record yet
    return dbfFieldText(field, m_buffer.data() + field.offset, m_codePage);
}

void DbfTable::setFieldData(int n, const QString& text)
{
    const DbfFieldDef& field = fieldAt(n, "SetFieldData");
    requireRecords("SetFieldData");
    const DbfFieldValue value = dbfFieldValue(field, text, m_codePage);
    switch (value.status) {
    case DbfFieldValue::Status::Empty:
        return;
    case DbfFieldValue::Status::TooLong:
        throw DbfError(QStringLiteral("SetFieldData: Недопустимый размер данных\rРяд: %1, Поле: %2").arg(m_current).arg(n) +
                       (value.reason.isEmpty() ? QString() : QStringLiteral("\r\n") + value.reason));
    case DbfFieldValue::Status::BadData:
        throw DbfError(QStringLiteral("SetFieldData: Ошибка данных - Ряд: %1, Поле: %2\r\n").arg(m_current).arg(n) +
                       value.reason);
    case DbfFieldValue::Status::Stored:
        break;
    }
    // The value's bytes go into the buffer starting at field.offset; the file changes only when
    // the record is written.
    std::copy(value.bytes.cbegin(), value.bytes.cend(), m_buffer.begin() + field.offset);
    m_dirty = true;
}

void DbfTable::readHeader()
{
    DbfLayout layout = readDbfLayout(m_file);
    m_header = layout.header;
    m_fields = std::move(layout.fields);
    m_recordCount = m_header.recordCount();
    m_current = m_recordCount > 0 ? 1 : 0;
    m_codePage = dbfCodePageOfMark(m_header.codePageMark());
    m_buffer.assign(std::size_t(m_header.recordLength()), kBlank);
    m_dirty = false;
}

void DbfTable::readRecord()
{
    // A current of 0 has no record; record 1 lies right after the header.
    if (m_current < 1 || !m_file.readAt(recordOffset(m_current), m_buffer.data(), std::int64_t(m_buffer.size())))
        fail("ReadRecord", QStringLiteral("Ошибка чтения записи"));
    m_dirty = false;
}

void DbfTable::writeHeader()
{
    m_header.setDate(QDate::currentDate());
    bool written = m_file.writeAt(0, m_header.bytes().data(), DbfHeader::kSize);
    std::int64_t at = DbfHeader::kSize;
    for (const DbfFieldDef& field : m_fields) {
        const DbfFieldDef::Descriptor descriptor = field.toDescriptor(m_codePage);
        // After a failed write `written` stays false, and && skips the remaining writes.
        written = written && m_file.writeAt(at, descriptor.data(), DbfFieldDef::kDescriptorSize);
        at += DbfFieldDef::kDescriptorSize;
    }
    written = written && m_file.writeAt(at, &kDescriptorsEnd, 1);
    if (!written)
        fail("WriteHeader", QStringLiteral("Ошибка сохранения заголовка файла"));
}

// A file whose header date is no date at all is refused: its header is not trusted to be
// rewritten.
void DbfTable::writeRecord()
{
    try {
        if (m_current < 1 || !m_header.date())
            fail("WriteRecord", QStringLiteral("Ошибка сохранения записи"));
        // The header date is rewritten only when it differs from today, so most record writes
        // touch just the record.
        if (!m_header.hasDate(QDate::currentDate()))
            stampDate();
        if (!m_file.writeAt(recordOffset(m_current), m_buffer.data(), std::int64_t(m_buffer.size())))
            fail("WriteRecord", QStringLiteral("Ошибка сохранения записи"));
    } catch (const DbfError&) {
        throw DbfError(QStringLiteral("WriteRecord: Ошибка сохранения записи"));
    }
    m_dirty = false;
}

void DbfTable::stampDate()
{
    // A copy is changed so that m_header keeps its old date if the write fails.
    DbfHeader header = m_header;
    if (!header.setDate(QDate::currentDate()))
        fail("SetDbfDate", QStringLiteral("Неверное значение даты"));
    // Only bytes 1..3, the date, are written; the rest of the header on disk stays untouched.
    if (!m_file.writeAt(1, header.bytes().data() + 1, 3))
        fail("SetDbfDate", QStringLiteral("Ошибка записи в заголовок файла"));
    m_header = header;
}

void DbfTable::clear()
{
    m_file.close();
    m_header = DbfHeader();
    m_fields.clear();
    m_current = 0;
    m_recordCount = 0;
    m_codePage = DbfCodePage::None;
    m_buffer.clear();
    m_dirty = false;
}

const DbfFieldDef& DbfTable::fieldAt(int n, const char* operation) const
{
    if (n < 1 || n > fieldCount())
        fail(operation, QStringLiteral("Неверный номер поля: %1").arg(n));
    return m_fields[std::size_t(n - 1)];
}

std::int64_t DbfTable::recordOffset(std::uint32_t record) const
{
    // Record 3, with a 129-byte header and 19-byte records, starts at 129 + 2 × 19 = 167.
    return std::int64_t(m_header.headerLength()) + (std::int64_t(record) - 1) * m_header.recordLength();
}

void DbfTable::requireOpen(const char* operation) const
{
    if (!isOpen())
        fail(operation, QStringLiteral("Файл не открыт"));
}

void DbfTable::requireRecords(const char* operation) const
{
    requireOpen(operation);
    if (isEmpty())
        fail(operation, QStringLiteral("В файле нет записей"));
}

}  // namespace files
