#include "InvariantNoDuplicates.h"

#include "OracleRecordIndex.h"
#include "OracleValues.h"

#include "db/Database.h"
#include "db/Statement.h"
#include "register/PersonLookup.h"

#include <QStringList>

#include <algorithm>

namespace simulate {
namespace {

struct KeyOfTable {
    const char* table;
    const char* key;
};

// Primary keys make these impossible on our schema; the sibling program's copy of the schema
// is not ours, and a key clash retried wrongly would show here first.
constexpr KeyOfTable kRegisterKeys[] = {
    {"WREG_PEOPLE", "IDP"}, {"WREG_PEOPLECATL", "IDPC"}, {"WREG_PEOPLEREG", "IDPREG"}, {"WREG_LS", "IDL"},
    {"REQUEST", "ID"},
};

// The records whose effects touched persons of a group, for the violation's cause.
QList<OperationRecord> recordsTouching(const OracleRecordIndex& index, const QStringList& personIds)
{
    QList<OperationRecord> found;
    for (const QString& idp : personIds) {
        const QString row = rowIdentity(QStringLiteral("WREG_PEOPLE"), {{QStringLiteral("IDP"), idp}});
        for (const OracleRecordIndex::Edit& edit : index.edits(row))
            found.append(index.record(edit));
    }
    return found;
}

// LIST() gives the ids in no fixed order; sorted, a group reads the same every day.
QString sortedIds(const QVariant& list)
{
    QList<qlonglong> ids;
    for (const QString& id : list.toString().split(u',', Qt::SkipEmptyParts))
        ids.append(id.trimmed().toLongLong());
    std::sort(ids.begin(), ids.end());
    QStringList texts;
    for (const qlonglong id : ids)
        texts << QString::number(id);
    return texts.join(u',');
}

}  // namespace

InvariantNoDuplicates::InvariantNoDuplicates(db::Database& database) : m_database(database) {}

void InvariantNoDuplicates::takeBaseline()
{
    m_baseline = groups();
}

QHash<QString, qint64> InvariantNoDuplicates::groups()
{
    QHash<QString, qint64> found;
    for (const KeyOfTable& entry : kRegisterKeys) {
        const QString table = QString::fromLatin1(entry.table);
        const QString key = QString::fromLatin1(entry.key);
        db::Statement statement(m_database, QStringLiteral("select %1, count(*) from %2 group by %1 having count(*)>1").arg(key, table));
        const db::Dataset rows = statement.open();
        for (int row = 0; row < rows.rowCount(); ++row)
            found.insert(QStringLiteral("key %1.%2=%3").arg(table, key, rows.value(row, 0).toString()), rows.value(row, 1).toLongLong());
    }

    // SNILS per institution; which texts identify a person is the register's own rule.
    db::Statement bySnils(m_database, QStringLiteral(
        "select LPU_ID, SS, count(*), list(IDP) from WREG_PEOPLE where DEL<>'+' and SS is not null "
        "group by LPU_ID, SS having count(*)>1"));
    const db::Dataset snils = bySnils.open();
    for (int row = 0; row < snils.rowCount(); ++row) {
        const QString number = snils.value(row, 1).toString();
        if (!beneficiaries::PersonLookup::isIdentitySnils(number))
            continue;
        found.insert(QStringLiteral("persons of %1 with SNILS %2 (IDP %3)")
                         .arg(snils.value(row, 0).toString().trimmed(), number, sortedIds(snils.value(row, 3))),
                     snils.value(row, 2).toLongLong());
    }

    // Names and birth date across the whole database, as the register's check compares them.
    db::Statement byNames(m_database, QStringLiteral(
        "select upper(FAM), upper(IM), upper(coalesce(OT,'')), DR, count(*), list(IDP) from WREG_PEOPLE "
        "where DEL<>'+' group by upper(FAM), upper(IM), upper(coalesce(OT,'')), DR having count(*)>1"));
    const db::Dataset names = byNames.open();
    for (int row = 0; row < names.rowCount(); ++row) {
        found.insert(QStringLiteral("persons %1 %2 %3 born %4 (IDP %5)")
                         .arg(names.value(row, 0).toString().trimmed(), names.value(row, 1).toString().trimmed(),
                              names.value(row, 2).toString().trimmed(), canonicalValue(names.value(row, 3)),
                              sortedIds(names.value(row, 5))),
                     names.value(row, 4).toLongLong());
    }
    return found;
}

QList<Violation> InvariantNoDuplicates::check(const OracleRecordIndex& index)
{
    QList<Violation> violations;
    const QHash<QString, qint64> now = groups();
    for (auto it = now.begin(); it != now.end(); ++it) {
        // The baseline's text names the IDPs, so a group that changed members is new as well.
        if (m_baseline.value(it.key()) >= it.value())
            continue;
        QStringList ids;
        const qsizetype open = it.key().lastIndexOf(QStringLiteral("(IDP "));
        if (open >= 0)
            ids = it.key().mid(open + 5).chopped(1).split(u',', Qt::SkipEmptyParts);
        for (QString& id : ids)
            id = id.trimmed();
        violations.append({2, QStringLiteral("duplicate: %1, %2 rows").arg(it.key()).arg(it.value()), recordsTouching(index, ids)});
    }
    return violations;
}

}  // namespace simulate
