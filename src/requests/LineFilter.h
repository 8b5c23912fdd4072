#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

#include <utility>

namespace requests {

// The filters of the lines view: a medicine group ("0" all, "-1" without a group, else the
// group's id), an international name ("0" all, "-1" without one, else its code), hiding lines
// without a quantity and showing only expensive medicines.
struct LineFilter {
    QString groupKey = QStringLiteral("0");
    QString mnnKey = QStringLiteral("0");
    bool hideEmpty = false;
    bool expensive = false;
};

// The where line of the lines statement for one request and the filters, with its values.
struct LineFilterLine {
    QString line;
    QVector<std::pair<QString, QVariant>> bindings;
};
LineFilterLine lineFilterLine(qint64 requestId, const LineFilter& filter);

}  // namespace requests
