#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

#include <utility>

namespace core {
struct RunState;
}

namespace requests {

// The statement of the request list: seven lines, the sixth empty for the filter, the last the
// order clause that title clicks rewrite.
QString requestListSql();
inline constexpr int kRequestFilterLine = 5;  // from 0

// The filter of the request list by the user's role and the source filter: a doctor ("v") sees
// their own requests, a head of department ("b") those of their department, everybody only
// those of their institution; a source other than "0" narrows to that source. The values are
// bound, never pasted.
struct RequestFilter {
    QString line;  // "where ..." for the filter line
    QVector<std::pair<QString, QVariant>> bindings;
};
RequestFilter buildRequestFilter(const core::RunState& state, const QString& sourceCode);

}  // namespace requests
