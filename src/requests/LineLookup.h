#pragma once

#include "db/Dataset.h"

#include <QHash>
#include <QString>
#include <QVariant>

namespace requests {

// The rows of a comparison statement by medicine (REQID), for the columns of the lines view that
// show other requests' figures beside each line. The first row of a medicine wins.
class LineLookup {
public:
    LineLookup() = default;
    explicit LineLookup(db::Dataset rows);

    // The value of a field of the medicine's row; null when the medicine has no row.
    QVariant value(qint64 reqId, const QString& field) const;
    int size() const { return static_cast<int>(m_rowOf.size()); }

private:
    db::Dataset m_rows;
    QHash<qint64, int> m_rowOf;
};

}  // namespace requests
