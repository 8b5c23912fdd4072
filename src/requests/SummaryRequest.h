#pragma once

#include "requests/ReferenceUpdate.h"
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

// The values the new-request dialog works on in summary mode ("Итоговая заявка по ЛПУ"): the
// source's actual lists, the chosen period start and version date, the institution, the name
// and the source. The dialog may change the dates, the institution and the name.
struct SummaryDialogValues {
    QString periodStarts;  // ";"-separated "YYYY-MM-DD", as the settings hold them
    QString versionDates;
    QDate periodStart;
    QDate versionDate;
    QString institution;   // SP_REQLPU.ID
    QString name;
    QString sourceCode;    // "1", "2" or "7"
};

// What the summary needs from the window it runs in.
struct SummaryRequestHooks {
    // The reference update from the Department's service, run first so that the actual
    // periods, the allowed lists and the request states are current. It reports its own
    // errors; the summary goes on whatever it returns.
    ReferenceUpdate referenceUpdate;
    // The financing-source choice: the chosen source's code, 0 when cancelled.
    std::function<int(const QString& prompt)> chooseSource;
    // The new-request dialog in summary mode; false when cancelled.
    std::function<bool(SummaryDialogValues& values)> editSummary;
    // Makes a request the selected one of the request list (before a refusal that names it).
    std::function<void(qint64 requestId)> selectRequest;
};

// The institution's summary request of a period, version and source (COMMON "+"): the
// department requests of every author summed medicine by medicine with their reasons merged.
// Forming it again replaces its lines and leaves its name, author and state as they were.
class SummaryRequest {
public:
    SummaryRequest(RequestContext context, SummaryRequestHooks hooks);

    // The command "Итоговая заявка по ЛПУ" for the request selected in the list (its period and
    // version are offered first). Returns the summary's id when it was formed; nothing when the
    // user stopped. A refusal is a core::AppError with the message to show; nothing has been
    // written then. A failure while writing undoes every write (rollback-retaining).
    std::optional<qint64> aCommonExecute(const std::optional<RequestRow>& selected);

private:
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

    int chooseSource();
    SummaryDialogValues dialogValues(const std::optional<RequestRow>& selected, const QString& sourceCode) const;
    std::optional<Existing> findExisting(const SummaryDialogValues& values);
    bool confirmExisting(const Existing& existing, const QString& sourceName);
    QVector<Total> readTotals(const SummaryDialogValues& values);
    void refuseMedicinesOutsideTheList(const SummaryDialogValues& values, const QVector<Total>& totals);
    qint64 write(const SummaryDialogValues& values, const std::optional<Existing>& existing, const QVector<Total>& totals);
    qint64 insertRequest(const SummaryDialogValues& values);
    QVariant mergedReason(db::Statement& lines, const SummaryDialogValues& values, const Total& total,
                          bool combinedAllowed);
    void select(qint64 requestId);

    RequestContext m_context;
    SummaryRequestHooks m_hooks;
};

}  // namespace requests
