/*
 * Fills an RTF template with dataset records. write first substitutes the named pairs, then copies
 * the text, replaying each section between two "[_]" markers once per dataset row. Each band is
 * cut once into literal pieces and slots for the row number or a column, with placeholders built
 * from captions paired with field names. Values are escaped for RTF before insertion, and
 * DocumentFile turns every open, write or flush failure into an AppError.
 */
#include "reports/RtfTemplateWriter.h"

#include "core/AppError.h"
#include "core/grid/NumberFormat.h"
#include "db/Dataset.h"
#include "reports/RtfEscape.h"
#include "text/Codepage.h"

#include <QFile>

#include <algorithm>

namespace reports {
namespace {

const QByteArray kMarker = QByteArrayLiteral("[_]");
const QByteArray kNumber = QByteArrayLiteral("[#]");
// Both are negative, so they never collide with a dataset column index.
constexpr int kNumberSlot = -1;
constexpr int kLiteral = -2;

// The band cut at its placeholders once, so each record only joins the pieces.
struct Piece {
    QByteArray literal;
    int slot = kLiteral;  // kNumberSlot, a dataset column, or kLiteral
};

struct Placeholder {
    QByteArray text;
    int slot;
};

qsizetype indexOfName(const QStringList& names, const QString& name)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QVector<Placeholder> placeholders(const db::Dataset* dataset, const QStringList& captions, const QStringList& fieldNames)
{
    // The number placeholder is always present, even without a dataset.
    QVector<Placeholder> result{{kNumber, kNumberSlot}};
    if (!dataset)
        return result;
    for (int column = 0; column < dataset->columnCount(); ++column) {
        const QString& name = dataset->fields()[column].name;
        const qsizetype index = indexOfName(fieldNames, name);
        // Columns with no listed field name, or whose name's index has no caption, get no
        // placeholder; names match case-insensitively.
        if (index < 0 || index >= captions.size())
            continue;
        const QByteArray text = rtfTemplateText(u'[' + captions[index] + u']');
        const bool taken = std::any_of(result.cbegin(), result.cend(), [&](const Placeholder& p) { return p.text == text; });
        if (!taken)  // the first field with this caption fills it
            result.append({text, column});
    }
    return result;
}

QVector<Piece> cutBand(const QByteArray& band, const QVector<Placeholder>& holders)
{
    // Pieces alternate literal, slot, literal: "\cell [#]\cell [Name]" gives "\cell ", the number,
    // "\cell ", Name's column and an empty literal. A "[" that starts no known placeholder is
    // copied as text, so an unknown "[caption]" stays in the output.
    QVector<Piece> pieces{Piece{}};
    qsizetype i = 0;
    while (i < band.size()) {
        const Placeholder* found = nullptr;
        if (band.at(i) == '[') {
            for (const Placeholder& holder : holders) {
                // The first holder in list order that matches at this position wins.
                if (QByteArrayView(band).sliced(i).startsWith(holder.text)) {
                    found = &holder;
                    break;
                }
            }
        }
        if (!found) {
            pieces.last().literal += band.at(i++);
            continue;
        }
        pieces.append(Piece{{}, found->slot});
        pieces.append(Piece{});
        i += found->text.size();
    }
    return pieces;
}

QByteArray valueBytes(const QVariant& value)
{
    // Byte arrays are taken as Windows-1251 bytes already; every other value goes through
    // fieldText.
    if (value.metaType().id() == QMetaType::QByteArray)
        return rtfValueBytes(value.toByteArray());
    return rtfValueText(RtfTemplateWriter::fieldText(value));
}

class DocumentFile {
public:
    explicit DocumentFile(const QString& path) : m_file(path)
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail();
    }

    void write(const QByteArray& bytes)
    {
        if (!bytes.isEmpty() && m_file.write(bytes) != bytes.size())
            fail();
    }

    void close()
    {
        if (!m_file.flush())
            fail();
        m_file.close();
    }

private:
    [[noreturn]] void fail()
    {
        // The reason is read before closing, and the file is closed so the exception leaves no
        // open handle.
        const QString reason = m_file.errorString();
        m_file.close();
        throw core::AppError(QStringLiteral("Не удалось записать документ %1: %2").arg(m_file.fileName(), reason));
    }

    QFile m_file;  // closed by its destructor on every path
};

void writeBand(DocumentFile& file, const QByteArray& band, const db::Dataset* dataset,
               const QVector<Placeholder>& holders, const RtfTemplateWriter::RecordWritten& recordWritten)
{
    // Without a dataset the band produces nothing, so the record section is dropped from the
    // document.
    if (!dataset)
        return;
    const QVector<Piece> pieces = cutBand(band, holders);
    // Each record is assembled in memory and written in one call, numbered from 1.
    for (int row = 0; row < dataset->rowCount(); ++row) {
        QByteArray record;
        for (const Piece& piece : pieces) {
            if (piece.slot == kLiteral)
                record += piece.literal;
            else if (piece.slot == kNumberSlot)
                record += QByteArray::number(row + 1);
            else
                record += valueBytes(dataset->value(row, piece.slot));
        }
        file.write(record);
        // Reported after each record, with the count written so far and the total.
        if (recordWritten)
            recordWritten(row + 1, dataset->rowCount());
    }
}

}  // namespace

QString RtfTemplateWriter::fieldText(const QVariant& value)
{
    // Invalid and null values both give empty text.
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QByteArray:
        return text::decode(value.toByteArray());
    default:
        // Numbers, dates and times as the grids show them; texts are never cut here.
        return core::grid::displayText(value, db::FieldType::Text);
    }
}

QByteArray RtfTemplateWriter::prepared(const QByteArray& rtfTemplate, const Pairs& pairs)
{
    QByteArray text = rtfTemplate;
    text.replace("\r\n", "");
    // Names are escaped like template text so they match, but values are inserted raw, so a value
    // can carry RTF control words.
    for (const auto& [name, value] : pairs)
        text.replace(rtfTemplateText(name), rtfRawText(value));
    return text;
}

void RtfTemplateWriter::write(const QByteArray& rtfTemplate, const QString& path, const db::Dataset* dataset,
                              const QStringList& captions, const QStringList& fieldNames, const Pairs& pairs,
                              const RecordWritten& recordWritten)
{
    const QByteArray text = prepared(rtfTemplate, pairs);
    const QVector<Placeholder> holders = placeholders(dataset, captions, fieldNames);
    DocumentFile file(path);
    qsizetype at = 0;
    for (;;) {
        const qsizetype open = text.indexOf(kMarker, at);
        if (open < 0)
            break;
        file.write(text.mid(at, open - at));
        // Each band is replayed over all rows, so several bands in one template each get every
        // row.
        const qsizetype close = text.indexOf(kMarker, open + kMarker.size());
        if (close < 0) {  // a band that never ends is kept as text
            at = open + kMarker.size();
            break;
        }
        writeBand(file, text.mid(open + kMarker.size(), close - open - kMarker.size()), dataset, holders, recordWritten);
        at = close + kMarker.size();
    }
    file.write(text.mid(at));
    file.close();
}

}  // namespace reports
