/*
 * Converts values between QVariant and the byte buffer of a Firebird message. The MessageLayout
 * constructor copies each column's type, scale, character set and byte offsets from the metadata
 * into a Slot. writeValue and readValue then use one Slot to place or fetch one value at buffer +
 * offset, with a short null indicator at buffer + nullOffset. Exact numbers travel as Numeric, and
 * text travels as WIN1251 bytes unless the column's set is OCTETS. A blob goes through its own
 * blob object whose id sits in the buffer, so writing one needs the attachment and transaction the
 * statement runs in.
 */
#include "db/MessageLayout.h"

#include "db/DbError.h"
#include "db/Numeric.h"
#include "text/Codepage.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>
#include <cstring>
#include <limits>

namespace db::fb {
namespace {

// Firebird counts dates from 17 November 1858 and times in units of 1/10000 second.
constexpr qint64 kJulianDayOfFirebirdZero = 2400001;
// ISC_TIME counts 1/10000 s, so one millisecond is 10 units; the integer division in decodeTime
// drops anything finer than a millisecond.
constexpr qint64 kTimeUnitsPerMsec = 10;

// Julian day 2400001 encodes as 0 and day 2400011 as 10; earlier days give negative values.
ISC_DATE encodeDate(const QDate& date)
{
    return static_cast<ISC_DATE>(date.toJulianDay() - kJulianDayOfFirebirdZero);
}

QDate decodeDate(ISC_DATE value)
{
    return QDate::fromJulianDay(value + kJulianDayOfFirebirdZero);
}

// Example: 12:00:00.500 is 43200500 ms since midnight, stored as 432005000.
ISC_TIME encodeTime(const QTime& time)
{
    return static_cast<ISC_TIME>(time.msecsSinceStartOfDay() * kTimeUnitsPerMsec);
}

QTime decodeTime(ISC_TIME value)
{
    return QTime::fromMSecsSinceStartOfDay(static_cast<int>(value / kTimeUnitsPerMsec));
}

[[noreturn]] void conversionError(const QString& parameter, const QVariant& value, const char* target)
{
    throw DbError(0, -413,
                  QStringLiteral("Значение «%1» параметра %2 нельзя преобразовать в %3")
                      .arg(value.toString(), parameter, QString::fromUtf8(target)));
}

// Refuses instead of substituting: the first character WIN1251 lacks is reported with its code
// point as at least four upper-case hex digits, so a code of 0x3b1 shows as U+03B1.
QByteArray encodeText(const QString& textValue, const QString& parameter)
{
    QChar bad;
    auto bytes = text::encode(textValue, text::Codepage::Win1251, &bad);
    if (!bytes) {
        throw DbError(DbError::kTransliteration, -104,
                      QStringLiteral("Символ «%1» (U+%2) нельзя сохранить в базе данных: в кодировке WIN1251 "
                                     "его нет (параметр %3)")
                          .arg(bad)
                          .arg(QString::number(bad.unicode(), 16).toUpper().rightJustified(4, u'0'))
                          .arg(parameter));
    }
    return *bytes;
}

// Byte arrays pass unchanged, and dates and timestamps become fixed ISO-style text. Anything else
// goes through toString and is stored as Latin-1 for an OCTETS column and as checked WIN1251
// otherwise.
QByteArray textBytes(const QVariant& value, const Slot& slot, const QString& parameter)
{
    if (value.metaType().id() == QMetaType::QByteArray)
        return value.toByteArray();
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().toString(Qt::ISODate).toLatin1();
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toLatin1();
    const QString str = value.toString();
    return slot.charset == kCharsetOctets ? str.toLatin1() : encodeText(str, parameter);
}

// The name of an exact-number slot as the schema would spell it; a NUMERIC is named by the
// widest precision its storage holds, which is the range the server itself enforces.
QString exactTypeName(const Slot& slot)
{
    if (slot.scale < 0) {
        // SQL_SHORT is named with 4 digits, SQL_LONG with 9 and any other type with 18; SQL_LONG
        // with scale -2 is named NUMERIC(9,2).
        const int precision = slot.type == SQL_SHORT ? 4 : slot.type == SQL_LONG ? 9 : 18;
        return QStringLiteral("NUMERIC(%1,%2)").arg(precision).arg(-slot.scale);
    }
    return slot.type == SQL_SHORT ? QStringLiteral("SMALLINT")
           : slot.type == SQL_LONG ? QStringLiteral("INTEGER")
                                   : QStringLiteral("BIGINT");
}

// A value that does not fit its column is refused: cutting it to the column's width would
// store another number (another medicine's key, another quantity) without a word.
[[noreturn]] void outOfRange(const QString& parameter, const QVariant& value, const Slot& slot, std::int64_t lowest,
                             std::int64_t highest)
{
    // The limits are raw units printed at the slot's decimals: a SMALLINT slot of scale -2 reports
    // -327.68 to 327.67.
    const int decimals = slot.scale < 0 ? -slot.scale : 0;
    throw DbError(DbError::kNumericOutOfRange, -802,
                  QStringLiteral("Значение «%1» параметра %2 не помещается в тип %3: допустимы значения от %4 до %5")
                      .arg(value.toString(), parameter, exactTypeName(slot), Numeric(lowest, decimals).toString(),
                           Numeric(highest, decimals).toString()));
}

// Used when the value fails before any column width applies, so the message shows the whole 64-bit
// range at the slot's decimals.
[[noreturn]] void outOfBigint(const QString& parameter, const QVariant& value, const Slot& slot)
{
    outOfRange(parameter, value, slot, std::numeric_limits<std::int64_t>::min(),
               std::numeric_limits<std::int64_t>::max());
}

// The value in units of the slot's scale; a value beyond 64 bits at that scale is refused.
std::int64_t scaledUnits(const QVariant& value, const Slot& slot, const QString& parameter)
{
    // The slot's scale is zero or negative, so decimals is the count of digits after the point.
    // The exact lambda turns a rescale that leaves 64 bits into an error instead of a wrapped
    // number.
    const int decimals = -slot.scale;
    const auto exact = [&](const Numeric& number) {
        const std::optional<Numeric> scaled = number.checkedRescaled(decimals);
        if (!scaled)
            outOfBigint(parameter, value, slot);
        return scaled->units();
    };
    switch (value.metaType().id()) {
    case QMetaType::ULongLong:
        // Values above the int64 maximum are refused here, before they reach the signed conversion
        // below.
        if (value.toULongLong() > static_cast<qulonglong>(std::numeric_limits<std::int64_t>::max()))
            outOfBigint(parameter, value, slot);
        return exact(Numeric(value.toLongLong(), 0));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::Bool:
        // These have scale 0, so 7 written into a scale -2 slot becomes 700 units.
        return exact(Numeric(value.toLongLong(), 0));
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // NaN and infinities have no count of units, so they are reported as not a number.
        if (!std::isfinite(number))
            conversionError(parameter, value, "число");
        // 2^63 is exact in a double; anything at or beyond it has no 64-bit rounding.
        const double scaled = number * std::pow(10.0, decimals);
        // The negated comparison also refuses an infinite product. Example: 1.25 at 1 decimal is
        // 12.5, inside the range, and fromDouble rounds it to 13 units.
        if (!(std::fabs(scaled) < 9223372036854775808.0))
            outOfBigint(parameter, value, slot);
        return Numeric::fromDouble(number, decimals).units();
    }
    default:
        break;
    }
    // A variant holding a Numeric is rescaled exactly and never goes through its text form.
    if (value.canConvert<Numeric>() && value.metaType() == QMetaType::fromType<Numeric>())
        return exact(value.value<Numeric>());
    // Text such as "12,50" or " 3 " is parsed; "12.345" then goes to 2 decimals and rounds half
    // away from zero to 1235 units.
    if (const auto parsed = Numeric::fromString(value.toString()))
        return exact(*parsed);
    conversionError(parameter, value, "число");
}

template <typename T>
T fittingUnits(const QVariant& value, const Slot& slot, const QString& parameter)
{
    // Scales first and narrows afterwards, so the range is checked in units: 400.00 for a SMALLINT
    // of scale -2 is 40000 units, above 32767, and is refused.
    const std::int64_t units = scaledUnits(value, slot, parameter);
    constexpr std::int64_t lowest = std::numeric_limits<T>::min();
    constexpr std::int64_t highest = std::numeric_limits<T>::max();
    if (units < lowest || units > highest)
        outOfRange(parameter, value, slot, lowest, highest);
    return static_cast<T>(units);
}

float fittingFloat(const QVariant& value, const QString& parameter)
{
    // Only finite magnitudes beyond the float maximum are refused; every other value is narrowed
    // by the cast below.
    const double number = value.toDouble();
    if (std::isfinite(number) && std::fabs(number) > std::numeric_limits<float>::max())
        throw DbError(DbError::kNumericOutOfRange, -802,
                      QStringLiteral("Значение «%1» параметра %2 не помещается в тип FLOAT").arg(value.toString(), parameter));
    return static_cast<float>(number);
}

QDate toDate(const QVariant& value, const QString& parameter)
{
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date();
    // Only the first ten characters are parsed as yyyy-MM-dd, so a timestamp given as text yields
    // its date part.
    const QDate date = QDate::fromString(value.toString().left(10), Qt::ISODate);
    if (!date.isValid())
        conversionError(parameter, value, "дату");
    return date;
}

QDateTime toDateTime(const QVariant& value, const QString& parameter)
{
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate().startOfDay();
    // Tries ISO text with a T first, then the same fields separated by a space, which is the form
    // textBytes writes.
    QDateTime dateTime = QDateTime::fromString(value.toString(), Qt::ISODate);
    if (!dateTime.isValid())
        dateTime = QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    if (!dateTime.isValid())
        conversionError(parameter, value, "дату и время");
    return dateTime;
}

ISC_QUAD createBlob(const QByteArray& bytes, Firebird::IAttachment* attachment, Firebird::ITransaction* transaction)
{
    Status status;
    ISC_QUAD id{};
    Ref<Firebird::IBlob> blob(attachment->createBlob(&status, transaction, &id, 0, nullptr));
    // If creation fails, check throws before any segment is written; a later throw leaves the Ref
    // to release the open blob.
    status.check();
    // Written in pieces of at most 32768 bytes: 70000 bytes go as 32768, 32768 and 4464, and empty
    // input writes no segment, giving an empty blob.
    constexpr qsizetype kSegment = 32768;
    for (qsizetype pos = 0; pos < bytes.size(); pos += kSegment) {
        const auto length = static_cast<unsigned>(std::min(kSegment, bytes.size() - pos));
        blob->putSegment(&status, length, bytes.constData() + pos);
        status.check();
    }
    blob->close(&status);
    status.check();
    (void)blob.release();  // a successful close frees the interface
    return id;
}

QByteArray readBlob(ISC_QUAD id, Firebird::IAttachment* attachment, Firebird::ITransaction* transaction)
{
    Status status;
    Ref<Firebird::IBlob> blob(attachment->openBlob(&status, transaction, &id, 0, nullptr));
    status.check();
    QByteArray result;
    char buffer[32768];
    // RESULT_SEGMENT means the buffer took only part of a segment, so reading goes on.
    // RESULT_NO_DATA ends the blob, and check throws for any other result.
    for (;;) {
        unsigned got = 0;
        const int rc = blob->getSegment(&status, sizeof buffer, buffer, &got);
        if (rc == Firebird::IStatus::RESULT_OK || rc == Firebird::IStatus::RESULT_SEGMENT) {
            result.append(buffer, got);
            continue;
        }
        if (rc == Firebird::IStatus::RESULT_NO_DATA)
            break;
        status.check();
        break;
    }
    blob->close(&status);
    // A failed close is not thrown: the bytes already read are returned and the Ref releases the
    // interface instead.
    if (!status.failed())
        (void)blob.release();
    return result;
}

// memcpy reads and writes at any offset of the buffer without relying on its alignment or on type
// punning.
template <typename T>
void put(unsigned char* target, T value)
{
    std::memcpy(target, &value, sizeof value);
}

template <typename T>
T get(const unsigned char* source)
{
    T value;
    std::memcpy(&value, source, sizeof value);
    return value;
}

}  // namespace

MessageLayout::MessageLayout(Firebird::IMessageMetadata* metadata, Status& status)
{
    // The shared_ptr releases the metadata when the last copy of the layout goes, so a reference
    // is added here and the caller keeps its own.
    metadata->addRef();
    m_metadata.reset(metadata, Releaser());
    const unsigned count = metadata->getCount(&status);
    status.check();
    m_parts.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        Slot slot;
        slot.type = metadata->getType(&status, i) & ~1u;
        slot.subType = metadata->getSubType(&status, i);
        slot.length = metadata->getLength(&status, i);
        slot.scale = metadata->getScale(&status, i);
        slot.charset = metadata->getCharSet(&status, i);
        slot.offset = metadata->getOffset(&status, i);
        slot.nullOffset = metadata->getNullOffset(&status, i);
        slot.nullable = metadata->isNullable(&status, i);
        // One check per column covers all eight getter calls above it.
        status.check();
        m_parts.append(slot);
    }
    m_size = metadata->getMessageLength(&status);
    status.check();
}

// Names are read from metadata by the same indices as m_parts, so it must describe the message the
// layout was built from.
QVector<Field> MessageLayout::fields(Firebird::IMessageMetadata* metadata, Status& status) const
{
    QVector<Field> result;
    result.reserve(m_parts.size());
    for (unsigned i = 0; i < static_cast<unsigned>(m_parts.size()); ++i) {
        const Slot& slot = m_parts[i];
        Field field;
        field.name = text::decode(metadata->getAlias(&status, i));
        field.relation = text::decode(metadata->getRelation(&status, i));
        field.column = text::decode(metadata->getField(&status, i));
        status.check();
        field.nullable = slot.nullable;
        field.length = static_cast<int>(slot.length);
        switch (slot.type) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            // Scale is zero or negative in the slot, so field.scale is the count of decimals; an
            // INTEGER column of scale -2 becomes a Numeric with 2 decimals.
            field.type = slot.scale < 0 ? FieldType::Numeric : FieldType::Integer;
            field.scale = -slot.scale;
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            field.type = FieldType::Float;
            break;
        case SQL_TEXT:
        case SQL_VARYING:
            // Character set OCTETS marks raw bytes. Below, blob subtype 1 marks text and any other
            // subtype marks binary.
            field.type = slot.charset == kCharsetOctets ? FieldType::Bytes : FieldType::Text;
            break;
        case SQL_TYPE_DATE:
            field.type = FieldType::Date;
            break;
        case SQL_TYPE_TIME:
            field.type = FieldType::Time;
            break;
        case SQL_TIMESTAMP:
            field.type = FieldType::Timestamp;
            break;
        case SQL_BLOB:
            field.type = slot.subType == 1 ? FieldType::TextBlob : FieldType::BinaryBlob;
            break;
        case SQL_BOOLEAN:
            field.type = FieldType::Boolean;
            break;
        default:
            field.type = FieldType::Text;
            break;
        }
        result.append(field);
    }
    return result;
}

// A QByteArray counts its bytes; any other value counts the UTF-16 units of its text.
unsigned textLength(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QByteArray)
        return static_cast<unsigned>(value.toByteArray().size());
    // One byte per character in WIN1251.
    return static_cast<unsigned>(value.toString().size());
}

void writeValue(const QVariant& value, const Slot& slot, unsigned char* buffer, Firebird::IAttachment* attachment,
                Firebird::ITransaction* transaction, const QString& parameter)
{
    // An invalid or null variant sets the indicator to -1 and leaves the data bytes untouched; any
    // other value clears it to 0 before being written.
    const bool isNull = !value.isValid() || value.isNull();
    put<short>(buffer + slot.nullOffset, isNull ? -1 : 0);
    if (isNull)
        return;
    unsigned char* target = buffer + slot.offset;
    switch (slot.type) {
    case SQL_SHORT:
        put<short>(target, fittingUnits<short>(value, slot, parameter));
        break;
    case SQL_LONG:
        put<ISC_LONG>(target, fittingUnits<ISC_LONG>(value, slot, parameter));
        break;
    // A 64-bit slot takes the whole int64 range, which scaledUnits already enforces, so no
    // narrowing step is needed.
    case SQL_INT64:
        put<ISC_INT64>(target, scaledUnits(value, slot, parameter));
        break;
    case SQL_FLOAT:
        put<float>(target, fittingFloat(value, parameter));
        break;
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        put<double>(target, value.toDouble());
        break;
    case SQL_BOOLEAN:
        put<FB_BOOLEAN>(target, value.toBool() ? FB_TRUE : FB_FALSE);
        break;
    case SQL_TYPE_DATE:
        put<ISC_DATE>(target, encodeDate(toDate(value, parameter)));
        break;
    case SQL_TYPE_TIME:
        put<ISC_TIME>(target, encodeTime(value.toTime()));
        break;
    case SQL_TIMESTAMP: {
        const QDateTime dateTime = toDateTime(value, parameter);
        put<ISC_DATE>(target, encodeDate(dateTime.date()));
        // A timestamp is the date followed by the time of day, in the same units as the separate
        // date and time columns.
        put<ISC_TIME>(target + sizeof(ISC_DATE), encodeTime(dateTime.time()));
        break;
    }
    case SQL_TEXT: {
        const QByteArray bytes = textBytes(value, slot, parameter);
        // CHAR is fixed width: the slot is filled with spaces and at most slot.length bytes are
        // copied over them, so 3 bytes in a 5-byte slot end with two spaces.
        std::memset(target, ' ', slot.length);
        std::memcpy(target, bytes.constData(), std::min<size_t>(bytes.size(), slot.length));
        break;
    }
    case SQL_VARYING: {
        const QByteArray bytes = textBytes(value, slot, parameter);
        // VARCHAR stores a two-byte length before the bytes, capped at the slot's length.
        const auto length = static_cast<unsigned short>(std::min<size_t>(bytes.size(), slot.length));
        put<unsigned short>(target, length);
        std::memcpy(target + sizeof(unsigned short), bytes.constData(), length);
        break;
    }
    case SQL_BLOB: {
        // The blob is created and filled in the transaction before the statement runs, and only
        // its id goes into the buffer. Byte arrays are stored as they are and everything else as
        // WIN1251 text.
        const QByteArray bytes = value.metaType().id() == QMetaType::QByteArray
                                     ? value.toByteArray()
                                     : encodeText(value.toString(), parameter);
        put<ISC_QUAD>(target, createBlob(bytes, attachment, transaction));
        break;
    }
    default:
        conversionError(parameter, value, "тип параметра");
    }
}

QVariant readValue(const Slot& slot, const unsigned char* buffer, Firebird::IAttachment* attachment,
                   Firebird::ITransaction* transaction)
{
    // Any nonzero indicator counts as NULL and returns an invalid QVariant, the same value an
    // unhandled type gives.
    if (get<short>(buffer + slot.nullOffset) != 0)
        return {};
    const unsigned char* source = buffer + slot.offset;
    // A negative scale yields a Numeric, so 12345 units at scale -2 read as 123.45; scale zero
    // gives a plain qlonglong.
    const auto integer = [&](std::int64_t units) -> QVariant {
        if (slot.scale < 0)
            return QVariant::fromValue(Numeric(units, -slot.scale));
        return QVariant(static_cast<qlonglong>(units));
    };
    switch (slot.type) {
    case SQL_SHORT:
        return integer(get<short>(source));
    case SQL_LONG:
        return integer(get<ISC_LONG>(source));
    case SQL_INT64:
        return integer(get<ISC_INT64>(source));
    case SQL_FLOAT:
        return QVariant(static_cast<double>(get<float>(source)));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QVariant(get<double>(source));
    case SQL_BOOLEAN:
        return QVariant(get<FB_BOOLEAN>(source) != FB_FALSE);
    case SQL_TYPE_DATE:
        return QVariant(decodeDate(get<ISC_DATE>(source)));
    case SQL_TYPE_TIME:
        return QVariant(decodeTime(get<ISC_TIME>(source)));
    case SQL_TIMESTAMP:
        return QVariant(QDateTime(decodeDate(get<ISC_DATE>(source)),
                                  decodeTime(get<ISC_TIME>(source + sizeof(ISC_DATE)))));
    case SQL_TEXT: {
        // The whole fixed width is returned, padding spaces included.
        const QByteArray bytes(reinterpret_cast<const char*>(source), static_cast<int>(slot.length));
        return slot.charset == kCharsetOctets ? QVariant(bytes) : QVariant(text::decode(bytes));
    }
    case SQL_VARYING: {
        const auto length = get<unsigned short>(source);
        const QByteArray bytes(reinterpret_cast<const char*>(source + sizeof(unsigned short)), length);
        return slot.charset == kCharsetOctets ? QVariant(bytes) : QVariant(text::decode(bytes));
    }
    case SQL_BLOB: {
        const QByteArray bytes = readBlob(get<ISC_QUAD>(source), attachment, transaction);
        return slot.subType == 1 ? QVariant(text::decode(bytes)) : QVariant(bytes);
    }
    default:
        return {};
    }
}

}  // namespace db::fb
