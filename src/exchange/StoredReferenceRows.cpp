#include "exchange/StoredReferenceRows.h"

#include "db/Statement.h"
#include "exchange/ReferenceTables.h"
#include "text/Codepage.h"

#include <limits>
#include <optional>

namespace exchange {
namespace {

// Equal when the server, given `sent`, would store exactly `stored`. Text holding a byte the
// code page lacks is never taken as equal: written again, it is judged as it always was.
bool sameValue(const QVariant& stored, const QVariant& sent)
{
    if (stored.isNull() || sent.isNull())
        return stored.isNull() == sent.isNull();
    const QString text = stored.toString();
    return text == sent.toString() && !text.contains(QChar::ReplacementCharacter);
}

QString withoutTrailingBlanks(QString text)
{
    qsizetype size = text.size();
    while (size > 0 && text[size - 1] == u' ')
        --size;
    text.truncate(size);
    return text;
}

}  // namespace

bool StoredReferenceRow::holds(const QVector<QVariant>& sentValues) const
{
    if (!live || sentValues.size() != values.size())
        return false;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (!sameValue(values[i], sentValues[i]))
            return false;
    }
    return true;
}

StoredReferenceRows::StoredReferenceRows(db::Database& database, const ReferenceTable& table)
    : m_database(database), m_table(table)
{
    db::Statement select(m_database, m_table.selectAll);
    const db::Field& key = select.fields().front();
    m_integerKey = key.type == db::FieldType::Integer;
    m_textKey = key.type == db::FieldType::Text;
    m_keyLength = key.length;
    const qsizetype columns = m_table.fields.size();
    select.openCursor();
    while (select.next()) {
        StoredReferenceRow row;
        row.values = select.row().mid(0, columns);
        const QString del = select.value(int(columns)).toString();
        row.live = del == u"-";
        row.deleted = del == u"+";
        m_index.insert(indexOfStored(row.values.front()), m_rows.size());
        m_rows.append(std::move(row));
    }
}

StoredReferenceRows::~StoredReferenceRows() = default;

StoredReferenceRow* StoredReferenceRows::find(const QVariant& key)
{
    const std::optional<QString> index = indexOfSent(key);
    if (!index)
        return nullptr;
    const auto it = m_index.constFind(*index);
    return it == m_index.constEnd() ? nullptr : &m_rows[*it];
}

void StoredReferenceRows::inserted(const QVector<QVariant>& values)
{
    StoredReferenceRow row;
    // Only the key: a first load brings every row of a large reference, and keeping their values
    // too would cost more than the answer. A record of the same key later in the answer is then
    // written as an update, which leaves what a comparison would have left.
    row.values = {values.front()};
    row.live = true;
    row.sent = true;
    // The row exists now: a key in another form finds its stored form.
    m_index.insert(indexOfSent(values.front()).value_or(values.front().toString()), m_rows.size());
    m_rows.append(std::move(row));
}

QVector<QVariant> StoredReferenceRows::keysNotSent() const
{
    QVector<QVariant> keys;
    for (const StoredReferenceRow& row : m_rows) {
        if (!row.sent && !row.deleted)
            keys.append(row.values.front());
    }
    return keys;
}

QString StoredReferenceRows::indexOfStored(const QVariant& key) const
{
    return m_integerKey ? QString::number(key.toLongLong()) : withoutTrailingBlanks(key.toString());
}

// The key as the index holds it; a key in any form but the stored one is asked of the server,
// and is nothing when the table does not hold it.
std::optional<QString> StoredReferenceRows::indexOfSent(const QVariant& key)
{
    if (isStoredForm(key))
        return key.toString();
    const QVariant stored = storedKey(key);
    if (!stored.isValid())
        return std::nullopt;
    return indexOfStored(stored);
}

bool StoredReferenceRows::isStoredForm(const QVariant& key) const
{
    if (key.isNull())
        return false;
    const QString text = key.toString();
    if (m_integerKey) {
        bool ok = false;
        const qint64 number = text.toLongLong(&ok);
        return ok && number >= std::numeric_limits<qint32>::min() && number <= std::numeric_limits<qint32>::max() &&
               QString::number(number) == text;
    }
    if (!m_textKey || text.size() > m_keyLength || text.endsWith(u' '))
        return false;
    for (const QChar ch : text) {
        if (!text::canEncode(ch.unicode()))
            return false;
    }
    return true;
}

QVariant StoredReferenceRows::storedKey(const QVariant& key)
{
    if (!m_findKey)
        m_findKey = std::make_unique<db::Statement>(m_database, m_table.findKey);
    m_findKey->bind(m_table.fields.front().parameter, key);
    return m_findKey->scalar();
}

}  // namespace exchange
