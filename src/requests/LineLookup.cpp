/*
 * Indexes a dataset's rows by REQID once, at construction, so `value` finds a medicine's row
 * through a hash instead of scanning the rows.
 */
#include "requests/LineLookup.h"

namespace requests {

LineLookup::LineLookup(db::Dataset rows) : m_rows(std::move(rows))
{
    const int key = m_rows.fieldIndex(QStringLiteral("REQID"));
    // Without a REQID column the index stays empty: `size` is 0 and every `value` is null.
    if (key < 0)
        return;
    for (int row = 0; row < m_rows.rowCount(); ++row) {
        const QVariant& id = m_rows.value(row, key);
        // Null ids are skipped, and `contains` keeps the first row: rows 3 and 8 both with REQID
        // 40 map 40 to row 3.
        if (id.isValid() && !m_rowOf.contains(id.toLongLong()))
            m_rowOf.insert(id.toLongLong(), row);
    }
}

QVariant LineLookup::value(qint64 reqId, const QString& field) const
{
    const auto found = m_rowOf.constFind(reqId);
    if (found == m_rowOf.constEnd())
        return {};
    // A field the dataset lacks also gives null, the same as a missing medicine.
    const int column = m_rows.fieldIndex(field);
    return column < 0 ? QVariant() : m_rows.value(*found, column);
}

}  // namespace requests
