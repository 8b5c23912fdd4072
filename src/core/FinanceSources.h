#pragma once

#include <QString>
#include <QVector>

namespace core {

// One financing source of requests and of the register.
struct FinanceSource {
    QString name;           // "федеральный"
    QString code;           // "1"; "0" for the row that stands for all sources in filters
    QString suffix;         // "Fed"
    QString periodsKey;     // the settings key of the actual period starts
    QString versionsKey;    // the settings key of the actual version dates
    QString registerCodes;  // the register's source codes that belong to it, comma-separated
};

// The fixed table: "<все источники>", then the three real sources in the order exchanges use.
const QVector<FinanceSource>& FinanceSources();
// The real sources only (federal, regional, BSK).
QVector<FinanceSource> realFinanceSources();
// The row whose code is `code`, or nullptr.
const FinanceSource* findFinanceSource(const QString& code);

}  // namespace core
