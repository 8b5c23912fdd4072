#pragma once

#include "exchange/RequestVersion.h"

#include <QDateTime>
#include <QString>
#include <QVector>

#include <pugixml.hpp>

namespace core {
class SettingsList;
}

namespace exchange {

struct ServiceSession;

// One summary request the institution sent, as the state exchange reads it.
struct SentSummary {
    qint64 id = 0;
    RequestVersion version;
    QDateTime rejectDate;  // invalid when empty
    QDateTime acceptDate;
    QDateTime depChanged;
};

// Follows the Department's decisions on the institution's sent summaries: for each, the state
// (GetReqState) moves the version between sent, accepted, rejected and approved; a newer
// approval loads the approved copy (GetAcceptedReq); then the visas (VisaExchange). Each
// summary's changes are committed (retaining) in the steps the state rules name; a failure
// leaves the rest of that summary to the caller's rollback.
class RequestStateExchange {
public:
    RequestStateExchange(ServiceSession& session, const core::SettingsList& settings);

    // Every sent summary of the institution `lpu`, all read before the first call.
    QVector<SentSummary> sentSummaries(const QString& lpu);

    void run(const QString& lpu);
    void exchange(const SentSummary& summary);

private:
    void reject(const SentSummary& summary, const QDateTime& rejected, const QString& reason);
    void clearForRejection(const SentSummary& summary, const QDateTime& rejected);
    void accept(const SentSummary& summary, const QDateTime& accepted);
    void loadApproved(const SentSummary& summary, const QDateTime& approved);
    void execForVersion(const QString& sql, const RequestVersion& version, const QString& timeParameter = {},
                        const QDateTime& time = {});

    ServiceSession& m_session;
    const core::SettingsList& m_settings;
};

// The Department's moments in ReqState: the element's date-time when it is present with a
// text, else an invalid value. A text that is not a date-time is a structure error.
QDateTime reportedMoment(const pugi::xml_node& state, const QString& field);

}  // namespace exchange
