#pragma once

#include <QDate>
#include <QString>
#include <QVector>

#include <memory>

namespace db {
class Database;
class Statement;
}

namespace exchange {

class HttpTransport;

// One approved line of the Department's answer to GetReq, as it goes into the sibling
// program's table REQ.
struct ApprovedReqRow {
    QString dateVer;  // the first ten characters of DATE_VER, "YYYY-MM-DD"
    QString dateAdd;
    QString reqId;
    QString ko;
    QString changeDate;
};

// The approved lines of one period and source of an institution from version `fromVersion`
// ("YYYY-MM-DD") on. The answer is read whole before anything is written; a damaged answer
// raises its structure error.
QVector<ApprovedReqRow> fetchApprovedReqRows(HttpTransport& transport, const QString& lpu, const QString& password,
                                             const QDate& dateReq, const QString& fromVersion, const QString& ltype);

// The sibling program's table REQ of the approved requests of every institution. Nothing here
// commits.
class MonitoringRequests {
public:
    explicit MonitoringRequests(db::Database& database);
    ~MonitoringRequests();

    // The newest version stored for the period, source and institution; invalid when none.
    QDate newestVersion(const QDate& dateReq, const QString& ltype, const QString& lpu);
    void removeVersion(const QDate& dateReq, const QDate& dateVer, const QString& ltype, const QString& lpu);
    // Removes the versions from `fromVersion` on.
    void removeFrom(const QDate& dateReq, const QDate& fromVersion, const QString& ltype, const QString& lpu);
    void insert(const QDate& dateReq, const QString& ltype, const QString& lpu, const ApprovedReqRow& row);
    // Replaces the stored versions that the rows bring (each removed once, before its first row)
    // by the rows: rows asked for again never appear twice.
    void replaceVersions(const QDate& dateReq, const QString& ltype, const QString& lpu, const QVector<ApprovedReqRow>& rows);

private:
    db::Database& m_database;
    std::unique_ptr<db::Statement> m_insert;  // prepared at the first row, executed for every row
};

}  // namespace exchange
