#pragma once

#include <QDate>
#include <QString>

namespace core {
class SettingsList;
}

namespace exchange {

struct ServiceSession;

// Keeps the sibling program's table REQ of approved requests current during the reference
// update: for the period starts of the institution's requests, up to the current period of
// each source, it asks the Department for the versions from the newest stored one on (from
// "0001-01-01" when none is stored). On a full update the newest stored version of the
// current period and of the periods after it is asked for again. Committed (retaining) per
// period and source.
class ApprovedRequestsUpdate {
public:
    ApprovedRequestsUpdate(ServiceSession& session, const core::SettingsList& settings, QString lpu);

    void run(bool full);

private:
    void updateSource(const QDate& dateReq, const QString& ltype, bool refreshNewest);

    ServiceSession& m_session;
    const core::SettingsList& m_settings;
    QString m_lpu;
};

}  // namespace exchange
