#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

#include <utility>

namespace beneficiaries {

// A piece of a where clause with the values its parameters take: the register's filters never
// paste a value into the statement's text.
struct SqlCondition {
    QString text;
    QVector<std::pair<QString, QVariant>> bindings;
};

}  // namespace beneficiaries
