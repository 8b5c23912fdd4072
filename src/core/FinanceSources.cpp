/*
 * Holds the fixed financing-source table as a function-local static built on the first call, with
 * the real-source slice and a lookup by code over it.
 */
#include "core/FinanceSources.h"

namespace core {

const QVector<FinanceSource>& FinanceSources()
{
    // Field order: name, code, suffix, periodsKey, versionsKey, registerCodes; the regional row's
    // register codes "2,7" include BSK's 7.
    static const QVector<FinanceSource> sources{
        {QStringLiteral("<все источники>"), QStringLiteral("0"), {}, {}, {}, {}},
        {QStringLiteral("федеральный"), QStringLiteral("1"), QStringLiteral("Fed"), QStringLiteral("ActualDate_Req_Fed"),
         QStringLiteral("ActualDate_Ver_Fed"), QStringLiteral("1")},
        {QStringLiteral("региональный"), QStringLiteral("2"), QStringLiteral("Reg"), QStringLiteral("ActualDate_Req_Reg"),
         QStringLiteral("ActualDate_Ver_Reg"), QStringLiteral("2,7")},
        {QStringLiteral("БСК"), QStringLiteral("7"), QStringLiteral("BSK"), QStringLiteral("ActualDate_Req_BSK"),
         QStringLiteral("ActualDate_Ver_BSK"), QStringLiteral("7")},
    };
    // The static lives until the program ends, so references and findFinanceSource's pointers stay
    // valid.
    return sources;
}

QVector<FinanceSource> realFinanceSources()
{
    // A copy without the first, all-sources row.
    return FinanceSources().mid(1);
}

const FinanceSource* findFinanceSource(const QString& code)
{
    // Code "0" finds the all-sources row, not nullptr.
    for (const FinanceSource& source : FinanceSources()) {
        if (source.code == code)
            return &source;
    }
    return nullptr;
}

}  // namespace core
