#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>
#include <optional>

namespace db {
class Database;
class Statement;
}

namespace exchange {

struct ReferenceTable;

// One row of a reference table as it is stored: the values of the table's fields in their
// order, whether it is live (DEL '-') or marked deleted (DEL '+'), and whether the answer being
// loaded named it.
struct StoredReferenceRow {
    QVector<QVariant> values;
    bool live = false;
    bool deleted = false;
    bool sent = false;

    // Whether writing `sent` values would leave the row exactly as it is.
    bool holds(const QVector<QVariant>& sentValues) const;
};

// The rows of a reference table read once before an answer is loaded, by key, so that the load
// writes only the records that change something: an update that brings what the table holds
// writes nothing at all.
//
// A key is looked up here only in the form the server itself stores it (an integer without
// sign or leading zeros that fits its column, a text without trailing blanks that fits its
// column and its code page); any other form is matched by the server, as a statement's
// parameter would be, so that a record always meets the row the server would give it.
class StoredReferenceRows {
public:
    StoredReferenceRows(db::Database& database, const ReferenceTable& table);
    ~StoredReferenceRows();
    StoredReferenceRows(const StoredReferenceRows&) = delete;
    StoredReferenceRows& operator=(const StoredReferenceRows&) = delete;

    // The row of the key the server would match, or nullptr when the table has none.
    StoredReferenceRow* find(const QVariant& key);
    // Records a row just inserted with these values (the key first), as live and sent; only its
    // key is kept.
    void inserted(const QVector<QVariant>& values);
    // The stored keys of the rows the answer did not name and that are not marked deleted yet.
    QVector<QVariant> keysNotSent() const;

private:
    QString indexOfStored(const QVariant& key) const;
    std::optional<QString> indexOfSent(const QVariant& key);
    bool isStoredForm(const QVariant& key) const;
    QVariant storedKey(const QVariant& key);

    db::Database& m_database;
    const ReferenceTable& m_table;
    bool m_integerKey = false;
    bool m_textKey = false;
    int m_keyLength = 0;  // characters of a text key
    QVector<StoredReferenceRow> m_rows;
    QHash<QString, qsizetype> m_index;
    std::unique_ptr<db::Statement> m_findKey;  // prepared on the first key in another form
};

}  // namespace exchange
