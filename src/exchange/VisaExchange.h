#pragma once

#include <QString>

namespace exchange {

struct RequestVersion;
struct ServiceSession;

// The visas of the Department's chief specialists on one sent summary (GetReqFiles): the
// version's visa records are marked deleted, then every visa reported is revived with its text
// or added; a new or changed visa writes a journal line "U" for the summary. Committed
// (retaining) at the end.
class VisaExchange {
public:
    explicit VisaExchange(ServiceSession& session) : m_session(session) {}

    void run(qint64 summaryId, const RequestVersion& version);

private:
    void applyVisa(qint64 summaryId, const RequestVersion& version, const QString& kind, const QString& text);

    ServiceSession& m_session;
};

}  // namespace exchange
