#pragma once

// Internal to the database layer: the layout of a Firebird message buffer and the conversion
// of values between QVariant and the buffer.

#include "db/Field.h"
#include "db/FbApi.h"

#include <QByteArray>
#include <QVariant>
#include <QVector>

namespace db {
class Transaction;
}

namespace db::fb {

struct Slot {
    unsigned type = 0;  // SQL_* without the null bit
    int subType = 0;
    unsigned length = 0;
    int scale = 0;
    unsigned charset = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    bool nullable = true;
};

class MessageLayout {
public:
    MessageLayout() = default;
    MessageLayout(Firebird::IMessageMetadata* metadata, Status& status);

    const QVector<Slot>& parts() const { return m_parts; }
    unsigned size() const { return m_size; }
    Firebird::IMessageMetadata* metadata() const { return m_metadata.get(); }
    QVector<Field> fields(Firebird::IMessageMetadata* metadata, Status& status) const;

private:
    QVector<Slot> m_parts;
    unsigned m_size = 0;
    std::shared_ptr<Firebird::IMessageMetadata> m_metadata;  // shared by copies of the layout
};

// Writes one value into the buffer in the slot's type; blobs are created in `transaction`.
// Throws DbError for a value that cannot become the slot's type.
void writeValue(const QVariant& value, const Slot& slot, unsigned char* buffer, Firebird::IAttachment* attachment,
                Firebird::ITransaction* transaction, const QString& parameter);
// The encoded length a text value needs in its slot, to detect values longer than declared.
unsigned textLength(const QVariant& value);

QVariant readValue(const Slot& slot, const unsigned char* buffer, Firebird::IAttachment* attachment,
                   Firebird::ITransaction* transaction);

}  // namespace db::fb
