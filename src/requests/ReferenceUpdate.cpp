/*
 * Runs the update before creation with `atStartup` false; when no update is wired in, it logs the
 * skip and counts the step as done.
 */
#include "requests/ReferenceUpdate.h"

#include <QDebug>

namespace requests {

bool updateReferencesBeforeCreation(const ReferenceUpdate& update)
{
    if (!update) {
        qInfo().noquote() << "Обновление справочников перед созданием заявки пропущено: обмен с Департаментом не подключён.";
        return true;
    }
    return update(false);
}

}  // namespace requests
