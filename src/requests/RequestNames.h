#pragma once

#include <QDate>
#include <QString>
#include <QVector>

#include <functional>

namespace core {
class SettingsList;
}

namespace db {
class Database;
}

namespace requests {

// The name a new request gets: "dd.MM" of the version date, a blank, the year of the period
// start and " год" ("01.03 2019 год"), with the prefix ("Итоговая ") in front. Without a
// version date the setting ActualDate_Ver stands in for it; without that too the name is empty.
QString defaultRequestName(const core::SettingsList& settings, const QString& prefix, const QDate& periodStart,
                           const QDate& versionDate);

// The label of a list version among the versions of its month (`monthVersions`, ascending):
// the month's name when the month has fewer than two versions or this is the first of them,
// the name, a blank and the position from the second on ("март 2"), empty when the version is
// not among them.
QString versionLabelAmong(const QDate& versionDate, const QVector<QDate>& monthVersions);

// The label of the version of a source's allowed list for a period: the versions of the same
// month come from REQLIST.
QString versionLabel(db::Database& database, const QDate& periodStart, const QDate& versionDate,
                     const QString& sourceCode);

// The text of the information panel: which periods the Department accepts for each source,
// each period with its year and `label` (versionLabel) of its version.
using VersionLabelFunction = std::function<QString(const QDate& periodStart, const QDate& versionDate,
                                                   const QString& sourceCode)>;
QString periodInformation(const core::SettingsList& settings, const VersionLabelFunction& label);

}  // namespace requests
