/*
 * Reads a DBF header and its field descriptors from an open file. Each value is checked against
 * the file size before it is used, and the first mismatch throws DbfError through fail.
 * readDbfLayout runs readHeader, then readFields with that header, then checks that the counted
 * records fit in the file.
 */
#include "files/dbf/DbfLayout.h"

#include "files/dbf/DbfError.h"
#include "files/dbf/DbfFile.h"

#include <QByteArray>

namespace files {
namespace {

constexpr std::uint8_t kDescriptorsEnd = 0x0D;

[[noreturn]] void fail(const QString& reason)
{
    throw DbfError(QStringLiteral("ReadHeader: ") + reason);
}

DbfHeader readHeader(const DbfFile& file, std::int64_t fileSize)
{
    DbfHeader header;
    // A size of -1 from an unreadable file is below 32 and fails here too.
    if (fileSize < DbfHeader::kSize || !file.readAt(0, header.bytes().data(), DbfHeader::kSize))
        fail(QStringLiteral("Ошибка чтения заголовка файла"));
    if (header.recordLength() < 1)
        fail(QStringLiteral("Неверная длина записи в заголовке файла: %1").arg(header.recordLength()));
    // Checked here so readFields never reads descriptors past the end of the file.
    if (header.headerLength() > fileSize)
        fail(QStringLiteral("Неверная длина заголовка файла: %1 (размер файла %2)").arg(header.headerLength()).arg(fileSize));
    return header;
}

// Descriptor i (from 0) lies at 32 × (i + 1). Their number is the header length div 32 − 1;
// a writer that keeps more than descriptors in the header still ends them with 0x0D.
std::vector<DbfFieldDef> readFields(const DbfFile& file, const DbfHeader& header)
{
    // A header length of 129 gives 129 / 32 − 1 = 3 slots; a length below 64 gives none.
    const int slotCount = header.headerLength() / DbfFieldDef::kDescriptorSize - 1;
    std::vector<DbfFieldDef> fields;
    if (slotCount < 1)
        fail(QStringLiteral("В файле нет описаний полей"));
    QByteArray block(slotCount * DbfFieldDef::kDescriptorSize, '\0');
    if (!file.readAt(DbfHeader::kSize, block.data(), block.size()))
        fail(QStringLiteral("Ошибка чтения заголовка файла"));
    const DbfCodePage page = dbfCodePageOfMark(header.codePageMark());
    // Offset 1 skips the deletion-mark byte that starts each record.
    int offset = 1;
    for (int i = 0; i < slotCount; ++i) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(block.constData()) + i * DbfFieldDef::kDescriptorSize;
        if (bytes[0] == kDescriptorsEnd)
            break;
        DbfFieldDef field = DbfFieldDef::fromDescriptor(bytes, page);
        if (field.length < 1)
            fail(QStringLiteral("Неверная длина поля %1 (%2): 0").arg(i + 1).arg(field.name));
        field.offset = offset;
        offset += field.length;
        // With a record length of 19 and fields 10 and 8 long, offset goes 1, 11, 19. Any further
        // field would pass 19 and fail.
        if (offset > header.recordLength())
            fail(QStringLiteral("Поле %1 (%2) выходит за пределы записи длиной %3")
                     .arg(i + 1)
                     .arg(field.name)
                     .arg(header.recordLength()));
        fields.push_back(std::move(field));
    }
    if (fields.empty())
        fail(QStringLiteral("В файле нет описаний полей"));
    // The descriptors end with 0x0D inside the header; a header length that cuts them off or a
    // missing end mark means the header and the descriptors disagree.
    const int endAt = DbfHeader::kSize + int(fields.size()) * DbfFieldDef::kDescriptorSize;
    std::uint8_t endMark = 0;
    // For 3 fields endAt is 128, inside a 129-byte header. A 128-byte header whose slots all held
    // fields fails, because endAt is not below the header length.
    if (endAt >= header.headerLength() || !file.readAt(endAt, &endMark, 1) || endMark != kDescriptorsEnd)
        fail(QStringLiteral("Длина заголовка файла (%1) не соответствует описаниям полей").arg(header.headerLength()));
    return fields;
}

}  // namespace

DbfLayout readDbfLayout(const DbfFile& file)
{
    const std::int64_t fileSize = file.size();
    DbfLayout layout;
    layout.header = readHeader(file, fileSize);
    layout.fields = readFields(file, layout.header);
    // Computed in 64 bits, because a 32-bit count times a record length of up to 65535 would
    // overflow 32 bits.
    const std::int64_t recordsEnd = std::int64_t(layout.header.headerLength()) +
                                    std::int64_t(layout.header.recordCount()) * layout.header.recordLength();
    if (recordsEnd > fileSize)
        fail(QStringLiteral("Число записей в заголовке файла (%1) больше, чем записей в файле")
                 .arg(layout.header.recordCount()));
    return layout;
}

}  // namespace files
