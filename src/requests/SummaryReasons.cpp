/*
 * Works out the reason of a summary line. mergeReasons folds the reasons of the department lines
 * one by one. combinedReasonAllowed checks the reference before the combined code 3 may be
 * produced.
 */
#include "requests/SummaryReasons.h"

#include "db/Dataset.h"
#include "db/Statement.h"

#include <QHash>
#include <QString>

namespace requests {
namespace {

bool combinable(int reason)
{
    // Codes 1 to 3 inclusive can be merged into 3.
    return reason >= kReasonNewPatient && reason <= kReasonBoth;
}

}  // namespace

Reason mergeReasons(const QVector<Reason>& lineReasons, bool combinedAllowed)
{
    Reason merged;
    for (const Reason& line : lineReasons) {
        // A line without a reason fails every branch and ends in the last one, which returns none.
        // Examples: [1, 1] gives 1; [1, 2] with the combined reason allowed gives 3; [3, 1] gives
        // 3; [1, 4] gives none; an empty list gives none.
        if (!merged && line) {
            merged = line;
        } else if (line && line == merged) {
            continue;
        } else if (combinedAllowed && merged && line && combinable(*merged) && combinable(*line)) {
            merged = kReasonBoth;
        } else {
            return std::nullopt;
        }
    }
    return merged;
}

bool combinedReasonAllowed(db::Database& database)
{
    const QHash<int, QString> expected{{kReasonNewPatient, QStringLiteral("новый пациент")},
                                       {kReasonSchemeChange, QStringLiteral("изменение схемы лечения")},
                                       {kReasonBoth, QStringLiteral("новый пациент и изменение схемы лечения")}};
    db::Statement statement(database, QStringLiteral("select ID, NAME from SP_REQREASON where ID in (1, 2, 3)"));
    const db::Dataset rows = statement.open();
    int matching = 0;
    for (int row = 0; row < rows.rowCount(); ++row) {
        // An ID missing from `expected` maps to an empty string, so only rows whose name matches
        // their own code are counted.
        if (rows.value(row, 1).toString() == expected.value(rows.value(row, 0).toInt()))
            ++matching;
    }
    // True only when the names of all three codes match.
    return matching == expected.size();
}

}  // namespace requests
