#pragma once

#include <QString>
#include <QVector>

namespace db {
class Database;
}

namespace exchange {

struct RequestVersion;

// One line of a request the Department approved: the medicine and the approved quantity as the
// service writes it, and the moment of the approval when the service names it with the line.
struct ApprovedLine {
    QString reqId;
    QString ko;
    QString depChanged;  // as written by the service; empty when not given
};

// The Department-approved copies of a request version: summary rows (COMMON '+') with DEPCHANGED
// set and no TS_SEND. They hold the approved quantities that later versions sum up. Nothing
// here commits: the caller decides the step.
class ApprovedCopies {
public:
    explicit ApprovedCopies(db::Database& database) : m_database(database) {}

    QVector<qint64> find(const RequestVersion& version);
    // Deletes every copy of the version with its lines.
    void removeAll(const RequestVersion& version);
    // Adds a copy (next REQUEST id = maximum + 1) with the lines; returns its id. Its DEPCHANGED
    // is set afterwards with the version's approval time.
    qint64 insert(const RequestVersion& version, const QString& name, const QString& user, const QVector<ApprovedLine>& lines);

private:
    db::Database& m_database;
};

}  // namespace exchange
