#pragma once

#include "core/AppError.h"
#include "requests/ReferenceUpdate.h"
#include "requests/RequestContext.h"
#include "requests/RequestRow.h"

#include <optional>

namespace requests {

class RequestDialogs;

// The user already has a department request of the period, version and source: the list moves
// to it before the message is shown.
class RequestExistsError : public core::AppError {
public:
    RequestExistsError(qint64 existingId, QString message) : AppError(std::move(message)), m_existingId(existingId) {}
    qint64 existingId() const { return m_existingId; }

private:
    qint64 m_existingId;
};

// Creating a department request of an actual period (empty, or as a copy of an older request)
// and deleting a request. Each command writes in the shared transaction, adds its journal line
// and commits; an error undoes everything it wrote. The refusals are AppErrors with the
// messages the user reads.
class RequestCommands {
public:
    // `updateFirst`: run the reference update before creating ("Не обновлять справочники" clear).
    RequestCommands(RequestContext context, RequestDialogs& dialogs, ReferenceUpdate update, bool updateFirst);

    // "Новая заявка": the id of the new request, nothing when the user cancelled.
    std::optional<qint64> create();
    // "Создать заявку из старой" from `selected`: the id of the request the copy went into.
    std::optional<qint64> copy(const RequestRow& selected);
    // "&Удалить": true when the request was deleted.
    bool remove(const RequestRow& selected);

private:
    struct Target {
        QString source;
        QDate period;
        QDate version;
        QString name;
    };

    // The latest actual period of the source in the new-request dialog; nothing on cancel.
    std::optional<Target> askTarget(const QString& source);
    std::optional<qint64> findRequest(const Target& target, const QString& commonCondition);
    qint64 insertRequest(const Target& target);
    void copyLines(qint64 from, qint64 to, const Target& target);
    void journalAdded(qint64 id);

    RequestContext m_context;
    RequestDialogs& m_dialogs;
    ReferenceUpdate m_update;
    bool m_updateFirst;
};

// The name of a source by its code, for messages ("федеральный").
QString sourceName(const QString& code);

}  // namespace requests
