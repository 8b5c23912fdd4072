/*
 * Builds the texts shown for requests and periods: the default name of a new request, the label of
 * a list version within its month, and the line on the information panel. versionLabel reads the
 * month's versions from REQLIST and passes them to versionLabelAmong, which does the counting.
 * periodInformation gets its labeller as a function argument, which callers can point at
 * versionLabel, and walks the actual periods of sources 1, 2 and 7.
 */
#include "requests/RequestNames.h"

#include "core/SettingKeys.h"
#include "core/SettingsList.h"
#include "core/TextServices.h"
#include "db/Statement.h"
#include "requests/ActualPeriods.h"

namespace requests {

QString defaultRequestName(const core::SettingsList& settings, const QString& prefix, const QDate& periodStart,
                           const QDate& versionDate)
{
    QDate version = versionDate;
    if (!version.isValid()) {
        // The stored setting is parsed from its first ten characters, first as an ISO date and
        // then as dd.MM.yyyy.
        const QString stored = settings.value(core::setting::kActualVersion).trimmed();
        version = fromIsoDate(stored.left(10));
        if (!version.isValid())
            version = QDate::fromString(stored.left(10), QStringLiteral("dd.MM.yyyy"));
    }
    if (!version.isValid())
        return {};
    // Without a valid period start the year is empty, which leaves two blanks: prefix "Итоговая "
    // and 1 March give "Итоговая 01.03  год".
    const QString year = periodStart.isValid() ? QString::number(periodStart.year()) : QString();
    return prefix + version.toString(QStringLiteral("dd.MM")) + u' ' + year + QStringLiteral(" год");
}

QString versionLabelAmong(const QDate& versionDate, const QVector<QDate>& monthVersions)
{
    const QString month = core::monthName(versionDate.month(), false);
    // With fewer than two versions the month name is returned even when versionDate is not among
    // them.
    if (monthVersions.size() < 2)
        return month;
    // indexOf gives -1 for a date that is not in the list, so a position of 0 means "absent".
    // Example: versions [3 March, 17 March] and versionDate 17 March give position 2 and "<month>
    // 2".
    const qsizetype position = monthVersions.indexOf(versionDate) + 1;
    if (position == 0)
        return {};
    return position == 1 ? month : month + u' ' + QString::number(position);
}

QString versionLabel(db::Database& database, const QDate& periodStart, const QDate& versionDate,
                     const QString& sourceCode)
{
    // An invalid version date gives an empty label without running the query.
    if (!versionDate.isValid())
        return {};
    // The month runs from its first day to first.addMonths(1).addDays(-1), e.g. 1 to 29 February
    // 2020. "distinct" and the ascending order keep positions counted once per date from the
    // earliest.
    const QDate first(versionDate.year(), versionDate.month(), 1);
    db::Statement statement(database, QStringLiteral(
        "select distinct DATE_VER from REQLIST where DATE_REQ=:DATE_REQ and LTYPE=:LTYPE and DATE_VER>=:FIRST_DAY "
        "and DATE_VER<=:LAST_DAY order by 1"));
    statement.bind({{QStringLiteral("DATE_REQ"), periodStart},
                    {QStringLiteral("LTYPE"), sourceCode.toInt()},
                    {QStringLiteral("FIRST_DAY"), first},
                    {QStringLiteral("LAST_DAY"), first.addMonths(1).addDays(-1)}});
    const db::Dataset rows = statement.open();
    QVector<QDate> versions;
    for (int row = 0; row < rows.rowCount(); ++row)
        versions.append(rows.value(row, 0).toDate());
    return versionLabelAmong(versionDate, versions);
}

QString periodInformation(const core::SettingsList& settings, const VersionLabelFunction& label)
{
    struct Entry {
        const char* code;
        QString closed;
        QString open;
        QString separator;
    };
    // The blanks are those the panel has always shown, the leading ones included.
    const Entry entries[] = {
        {"1", QStringLiteral(" федеральная приём закрыт  | "), QStringLiteral(" федеральная за "), QStringLiteral("  | ")},
        {"2", QStringLiteral("  региональная приём закрыт  | "), QStringLiteral(" региональная за "), QStringLiteral("  | ")},
        {"7", QStringLiteral("  БСК приём закрыт"), QStringLiteral(" БСК за "), QString()},
    };
    QString text = QStringLiteral("Идёт приём заявок:");
    for (const Entry& entry : entries) {
        const QString code = QString::fromLatin1(entry.code);
        // A closed source adds only its closed text, which carries its own separator, and skips
        // the periods.
        const ActualPeriods periods = ActualPeriods::forSource(settings, code);
        if (!periods.isOpen()) {
            text += entry.closed;
            continue;
        }
        text += entry.open;
        // Periods and versions are paired by index. A period without a matching version passes an
        // invalid date to `label`. Two periods give "2019 год <label>; 2020 год <label>".
        for (qsizetype i = 0; i < periods.periods().size(); ++i) {
            const QDate start = fromIsoDate(periods.periods()[i]);
            const QDate version = i < periods.versions().size() ? fromIsoDate(periods.versions()[i]) : QDate();
            if (i > 0)
                text += QStringLiteral("; ");
            text += QString::number(start.year()) + QStringLiteral(" год ") + label(start, version, code);
        }
        // Only the last entry, source 7, has an empty separator, so the text does not end with "
        // | ".
        text += entry.separator;
    }
    return text;
}

}  // namespace requests
