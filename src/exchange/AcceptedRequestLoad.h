#pragma once

#include "exchange/ApprovedCopies.h"
#include "exchange/RequestVersion.h"
#include "requests/RequestContext.h"

#include <QString>
#include <QVector>

#include <optional>

namespace requests {
class RequestDialogs;
struct RequestRow;
}  // namespace requests

namespace exchange {

class HttpTransport;

// The administrator's load of the request the Department approved, on demand: the version is
// chosen in the date, source and new-request dialogs, the approved lines are asked for
// (GetAcceptedReq) and stored as the version's approved copy, named "Утвержденная ..."; the
// approval time goes onto every request of the version. Unlike the state exchange it writes no
// journal line. All or nothing: an error undoes what it wrote.
class AcceptedRequestLoad {
public:
    AcceptedRequestLoad(requests::RequestContext context, requests::RequestDialogs& dialogs, HttpTransport& transport);

    // The command on the request selected in the list (none while the list is empty): the id
    // of the new copy; nothing when the user stopped or the Department had nothing approved.
    std::optional<qint64> load(const std::optional<requests::RequestRow>& selected);

    // The load of a chosen version under `name`, from the transport's settings check on.
    std::optional<qint64> load(const RequestVersion& version, const QString& name);

private:
    struct Choice {
        RequestVersion version;
        QString name;
    };
    std::optional<Choice> chooseVersion(const std::optional<requests::RequestRow>& selected);
    // Replaces the version's copies by one with `lines` (none when no line came) and stamps
    // the version with the approval time; commits.
    std::optional<qint64> store(const RequestVersion& version, const QString& name, const QVector<ApprovedLine>& lines);
    // Existing copies of the version are replaced only when the user agrees; false stops.
    bool mayReplace(const RequestVersion& version, bool linesCame);

    requests::RequestContext m_context;
    requests::RequestDialogs& m_dialogs;
    HttpTransport& m_transport;
};

}  // namespace exchange
