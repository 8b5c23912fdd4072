#pragma once

#include "core/grid/CellStyle.h"
#include "core/grid/GridColumn.h"
#include "core/grid/GridRules.h"

#include <QDate>
#include <QVariant>
#include <QVector>

namespace beneficiaries {

// The picture of the schemes' "Файлы" column for a scheme with attached files.
inline const QString kSchemeFilesIcon = QStringLiteral("files");

// The upload state of a row (STATUS): 0 not sent yet, 1 refused by the Department, 2 accepted.
// The "С" columns show it only as a colour: silver, red, money green.
core::grid::GridColor stateColor(const QVariant& status);
// A scheme's state is that of its data and of its files together: silver while either waits,
// red while either is refused, green only when both are accepted.
core::grid::GridColor schemeStateColor(const QVariant& status, const QVariant& filesStatus);

// "фед", "рег" or "БСК" for the sources 1, 2 and 7.
QString sourceShortName(const QVariant& ltype);

// The daily dose with its unit: insulins are counted in units, everything else in tablets.
QString dailyDoseText(const QVariant& amount, const QString& medicineName);

QVector<core::grid::GridColumn> personsColumns();
QVector<core::grid::GridColumn> categoriesColumns();
QVector<core::grid::GridColumn> presencesColumns();
QVector<core::grid::GridColumn> schemesColumns();

// Participants of the special military operation in hot-light colour, their families in green.
core::grid::GridRules personsRules();
// Categories and presences that ended by `today` are grey.
core::grid::GridRules categoriesRules(const QDate& today);
core::grid::GridRules presencesRules(const QDate& today);
// Schemes no longer actual are grey unless they run to the end of `today`'s year; schemes of
// medicines with a trade name are bold.
core::grid::GridRules schemesRules(const QDate& today);

}  // namespace beneficiaries
