#pragma once

#include "OperationRecord.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace db {
class Dataset;
}

namespace simulate {

class Workstation;

// One row of the register window's lists, as the selected row gives it to the commands.
struct RegisterRow {
    qint64 id = 0;
    int ltype = 0;
    QVariantMap values;  // the columns the commands read (IDREG, LTYPE, DATE_E, ...)
};

// What the register window shows a workstation: the persons list of a financing source with
// the window's filter, and the selected person's categories, presences and schemes, read by the
// statements of the window's grids. The work picks its rows here as a user clicks them.
class RegisterDesk {
public:
    explicit RegisterDesk(Workstation& workstation);

    // The persons list of `source` ("1" federal, "2" regional), live persons only.
    int openPersons(int source);
    int source() const { return m_source; }
    int personCount() const { return m_persons.size(); }
    // A random person of the open list; nothing when it is empty.
    std::optional<RegisterRow> pickPerson();

    // The selected person's three lists, as the details panel loads them.
    void openDetails(qint64 idp);
    int categoryCount() const { return m_categories.size(); }
    int presenceCount() const { return m_presences.size(); }
    int schemeCount() const { return m_schemes.size(); }
    std::optional<RegisterRow> pickCategory();
    std::optional<RegisterRow> pickPresence();
    std::optional<RegisterRow> pickScheme();
    // An open presence (no end, or one after today) and an actual scheme, when there is one.
    std::optional<RegisterRow> pickOpenPresence();
    std::optional<RegisterRow> pickActualScheme();

private:
    QList<RegisterRow> rowsOf(const db::Dataset& rows, const QString& key, const QStringList& columns) const;
    std::optional<RegisterRow> pickFrom(const QList<RegisterRow>& rows);

    Workstation& m_workstation;
    int m_source = 1;
    QList<RegisterRow> m_persons;
    QList<RegisterRow> m_categories;
    QList<RegisterRow> m_presences;
    QList<RegisterRow> m_schemes;
};

// Effects as the records keep them: dates as "yyyy-MM-dd", numbers as numbers, empty as null.
QVariant effectValue(const QVariant& value);
Effect registerEffect(const QString& table, const QString& keyColumn, qint64 key, const QVariantMap& fields);

}  // namespace simulate
