#pragma once

#include "requests/ReferenceUpdate.h"
#include "requests/RequestDialogs.h"
#include "requests/RequestContext.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>

namespace db {
class Statement;
}

namespace requests {

struct RequestRow;

// The institution's summary request of a period, version and source (COMMON "+"): the
// department requests of every author summed medicine by medicine with their reasons merged.
// Forming it again replaces its lines and leaves its name, author and state as they were.
class SummaryRequest {
public:
    // `selectRequest` makes a request the selected one of the request list (before a refusal
    // that names it). The reference update is run first, so that the actual periods, the
    // allowed lists and the request states are current; it reports its own errors and the
    // summary goes on whatever it returns.
    SummaryRequest(RequestContext context, RequestDialogs& dialogs, ReferenceUpdate referenceUpdate,
                   std::function<void(qint64 requestId)> selectRequest = {});

    // The command "Итоговая заявка по ЛПУ" for the request selected in the list (its period and
    // version are offered first). Returns the summary's id when it was formed; nothing when the
    // user stopped. A refusal is a core::AppError with the message to show; nothing has been
    // written then. A failure while writing undoes every write (rollback-retaining).
    std::optional<qint64> formSummary(const std::optional<RequestRow>& selected);

private:
    // The summary's version as the dialog returned it.
    struct Version {
        QDate periodStart;
        QDate versionDate;
        int source = 0;
        QString institution;
        QString name;
    };
    struct Existing {
        qint64 id = 0;
        bool approved = false;
        bool accepted = false;
    };
    struct Total {
        qint64 medicine = 0;
        QVariant quantity;  // the sum, null when no line has a quantity
        bool allowed = false;
    };

    NewRequestValues dialogValues(const std::optional<RequestRow>& selected, const QString& sourceCode) const;
    std::optional<Existing> findExisting(const Version& version);
    bool confirmExisting(const Existing& existing, const QString& sourceName);
    bool confirmEmptySummary(const QString& sourceName);
    QVector<Total> readTotals(const Version& version);
    void refuseMedicinesOutsideTheList(const Version& version, const QVector<Total>& totals);
    qint64 write(const Version& version, const std::optional<Existing>& existing, const QVector<Total>& totals);
    qint64 insertRequest(const Version& version);
    QVariant mergedReason(db::Statement& lines, const Version& version, const Total& total, bool combinedAllowed);
    static void bindVersion(db::Statement& statement, const Version& version);
    void select(qint64 requestId);

    RequestContext m_context;
    RequestDialogs& m_dialogs;
    ReferenceUpdate m_referenceUpdate;
    std::function<void(qint64)> m_selectRequest;
};

}  // namespace requests
