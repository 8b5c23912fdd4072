/*
 * Checks that the day's edits of people, their registration, categories and medicines, and
 * deletions of requests, each left a JOURNAL line. check gathers one expected line per such edit
 * from the records, taking the person id from the edit or, failing that, from the stored row. It
 * then counts matching JOURNAL lines in the record's time window widened by kSlackMs. A record
 * with no match gives a kind 5 violation.
 */
#include "InvariantJournalled.h"

#include "OracleRecordIndex.h"
#include "OracleRowReader.h"
#include "OracleValues.h"

#include "db/Database.h"
#include "db/Statement.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>

namespace simulate {
namespace {

// The journal's moment is the server's clock at the insert, the record's bounds the
// workstation's around the whole operation; both read the same machine's clock, and the slack
// covers the timestamp's rounding.
constexpr qint64 kSlackMs = 2000;

// The journal object of a changed table, and the column of the row that names it.
struct JournalObject {
    QString obj;
    QString idColumn;
};

JournalObject journalObjectOf(const QString& table)
{
    static const QHash<QString, JournalObject> objects{
        {QStringLiteral("WREG_PEOPLE"), {QStringLiteral("WREG_PEOPLE"), QStringLiteral("IDP")}},
        {QStringLiteral("WREG_PEOPLEREG"), {QStringLiteral("WREG_PEOPLE"), QStringLiteral("IDP")}},
        {QStringLiteral("WREG_PEOPLECATL"), {QStringLiteral("WREG_PEOPLECATL"), QStringLiteral("IDP")}},
        {QStringLiteral("WREG_LS"), {QStringLiteral("WREG_LS"), QStringLiteral("IDP")}},
    };
    // Tables not listed give an empty obj, which the caller treats as not journalled.
    return objects.value(table.toUpper());
}

QVariant valueOf(const QVariantMap& map, const QString& column)
{
    // Keys are compared upper-cased, so column must be passed in upper case.
    for (auto it = map.begin(); it != map.end(); ++it)
        if (it.key().toUpper() == column)
            return it.value();
    return {};
}

// Only the upload's marks: not a change of the row's data.
bool onlyMarks(const Effect& effect)
{
    for (auto it = effect.fields.begin(); it != effect.fields.end(); ++it) {
        const QString column = it.key().toUpper();
        if (column != QLatin1String("STATUS") && column != QLatin1String("STATUS_TEXT"))
            return false;
    }
    // An effect with no fields is not marks-only, so it still expects a line.
    return !effect.fields.isEmpty();
}

}  // namespace

InvariantJournalled::InvariantJournalled(db::Database& database, const OracleRecordIndex& index, OracleRowReader& rows)
    : m_database(database), m_index(index), m_rows(rows)
{
}

QString InvariantJournalled::userOf(const OperationRecord& record)
{
    const QString user = record.details.value(QStringLiteral("user")).toString();
    if (!user.isEmpty())
        return user;
    // Without a user in the record's details, the role's demo login is used; an unknown role gives
    // an empty user.
    static const QHash<QString, QString> demoUsers{{QStringLiteral("admin"), QStringLiteral("admin")},
                                                   {QStringLiteral("doctor"), QStringLiteral("vrach")},
                                                   {QStringLiteral("registrar"), QStringLiteral("registr")},
                                                   {QStringLiteral("head"), QStringLiteral("zavotd")}};
    return demoUsers.value(record.role);
}

QList<Violation> InvariantJournalled::check(int day, const QDate& date)
{
    struct Expected {
        int record;
        QString obj;
        QString objId;  // empty: any line of the object kind will do (a deleted request's name unknown)
    };
    QList<Expected> expected;
    QHash<QString, QList<QVariantMap>> personLookups;  // table -> keys whose IDP the row must tell
    QList<QPair<int, OracleRecordIndex::Edit>> pending;
    for (int r = 0; r < m_index.records().size(); ++r) {
        // Only the day's records count; those with a non-empty replaces list are skipped as well
        // as the sibling's.
        const OperationRecord& record = m_index.records()[r];
        // The sibling program writes the shared tables without our journal.
        if (record.day != day || !record.replaces.isEmpty() || record.role == QLatin1String("sibling"))
            continue;
        for (int e = 0; e < record.effects.size(); ++e) {
            const Effect& effect = record.effects[e];
            const QString table = effect.table.toUpper();
            if (table == QLatin1String("REQUEST")) {
                if (effect.deleted) {
                    const QString name = valueOf(effect.fields, QStringLiteral("NAME")).toString();
                    // A deleted request is expected under its NAME cut to 50 characters; with no
                    // name, objId stays empty and any line of the kind will do.
                    expected.append({r, table, name.left(50)});
                }
                continue;
            }
            const JournalObject object = journalObjectOf(table);
            if (object.obj.isEmpty() || onlyMarks(effect) || effect.deleted)
                continue;
            // The person id is sought in the effect's key first, then among its set fields.
            QVariant idp = valueOf(effect.key, object.idColumn);
            if (!idp.isValid())
                idp = valueOf(effect.fields, object.idColumn);
            if (idp.isValid()) {
                // The person card saves a new person's first category with the person, under the
                // person's one line.
                const bool savedWithPerson =
                    table != QLatin1String("WREG_PEOPLE")
                    && std::any_of(record.effects.begin(), record.effects.end(), [&idp](const Effect& other) {
                           return other.table.toUpper() == QLatin1String("WREG_PEOPLE")
                                  && sameValue(valueOf(other.key, QStringLiteral("IDP")), idp);
                       });
                // A category saved together with its person is left to that person's line, so no
                // second line is demanded.
                if (!savedWithPerson)
                    expected.append({r, object.obj, canonicalValue(idp)});
            } else {
                // The id is unknown here, so the row is read back later in one batch per table.
                personLookups[table].append(effect.key);
                pending.append({r, {r, e}});
            }
        }
    }
    // Rows whose record did not carry the person: the database tells.
    QHash<QString, QVariantMap> persons;
    for (auto it = personLookups.begin(); it != personLookups.end(); ++it)
        persons.insert(m_rows.read(it.key(), it.value()));
    for (const auto& [r, edit] : pending) {
        const Effect& effect = m_index.effect(edit);
        const QVariantMap row = persons.value(rowIdentity(effect.table, effect.key));
        // A row no longer in the database yields no expectation.
        if (!row.isEmpty())
            expected.append({r, journalObjectOf(effect.table).obj, canonicalValue(row.value(QStringLiteral("IDP")))});
    }

    db::Statement byObject(m_database, QStringLiteral(
        "select count(*) from JOURNAL where OBJ=:OBJ and OBJID=:OBJID and TS between :FROM_TS and :TO_TS and USERID=:USERID"));
    db::Statement byKind(m_database, QStringLiteral(
        "select count(*) from JOURNAL where OBJ=:OBJ and TS between :FROM_TS and :TO_TS and USERID=:USERID"));
    db::Statement byObjectAnyone(m_database, QStringLiteral(
        "select count(*) from JOURNAL where OBJ=:OBJ and OBJID=:OBJID and TS between :FROM_TS and :TO_TS"));
    QList<Violation> violations;
    for (const Expected& entry : expected) {
        const OperationRecord& record = m_index.records()[entry.record];
        const QString user = userOf(record);
        const QDateTime from = QDateTime::fromMSecsSinceEpoch(record.startMs - kSlackMs);
        const QDateTime to = QDateTime::fromMSecsSinceEpoch(record.endMs + kSlackMs);
        // With no object id the search is by kind and user; with an id but no known user, a line
        // by anyone is accepted.
        db::Statement& statement = entry.objId.isEmpty() ? byKind : (user.isEmpty() ? byObjectAnyone : byObject);
        const auto found = [&](const QDateTime& first, const QDateTime& last) {
            statement.bind({{QStringLiteral("OBJ"), entry.obj}, {QStringLiteral("FROM_TS"), first}, {QStringLiteral("TO_TS"), last}});
            if (!entry.objId.isEmpty())
                statement.setText(QStringLiteral("OBJID"), entry.objId);
            // byKind always binds USERID, even when the user is empty.
            if (!user.isEmpty() || entry.objId.isEmpty())
                statement.setText(QStringLiteral("USERID"), user);
            return statement.scalar().toLongLong() > 0;
        };
        if (found(from, to))
            continue;
        // On a miss, the same window moved onto date is tried: a record started on the 3rd with
        // date the 10th shifts both bounds by 7 days.
        const qint64 shift = date.isValid() ? from.date().daysTo(date) : 0;
        if (shift != 0 && found(from.addDays(shift), to.addDays(shift)))
            continue;
        violations.append({5, QStringLiteral("no journal line %1 %2 by %3 between %4 and %5 for %6")
                                  .arg(entry.obj, entry.objId, user.isEmpty() ? QStringLiteral("anyone") : user,
                                       from.toString(Qt::ISODateWithMs), to.toString(Qt::ISODateWithMs), record.kind),
                           {record}});
    }
    return violations;
}

}  // namespace simulate
