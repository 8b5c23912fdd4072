#pragma once

#include <QString>

namespace requests {

struct RequestRow;

// Whether a command can be used now and whether it is shown at all.
struct ActionState {
    bool enabled = false;
    bool visible = false;
    bool operator==(const ActionState&) const = default;
};

// What decides the commands of the requests window.
struct ActionInputs {
    bool empty = true;              // the request list shows nothing (or is closed)
    bool readOnly = false;          // the database is older than the program
    bool institutionKnown = false;  // the user works for an institution
    QString role;                   // "a", "b", "v"
    bool registerAccess = false;    // the user's register rights begin with "+"
    bool referenceUpdatesOff = false;  // "Не обновлять справочники" is ticked
};

// The states of the window's commands by the list and the user's rights. The reference update
// is not among them: its state follows "Не обновлять справочники" alone. The summary and the
// upload run the reference update first, so they stay closed while the user has switched the
// updates off.
struct RequestActions {
    ActionState print;         // "&Печать..."
    ActionState del;           // "&Удалить"
    ActionState journal;       // "История изменений"
    ActionState attach;        // "Прикреплённые файлы"
    ActionState newRequest;    // "Новая заявка"
    ActionState copy;          // "Создать заявку из старой"
    ActionState loadAccepted;  // "Загрузить утвержденную заявку"
    ActionState upload;        // "Выгрузить заявку в Департамент"
    ActionState common;        // "Итоговая заявка по ЛПУ"
    ActionState calcByReg;     // "Заполнить заявку по регистру"
    ActionState loadReq;       // the request transfer to the monitoring program
    ActionState changeBase;    // "Выбрать БД"
    ActionState params;        // "П&араметры..."
    ActionState serviceMenu;   // the whole "&Сервис" menu
    ActionState references;    // "&Справочники" with its menu
    ActionState openRegister;  // "Открыть регистр"
};

RequestActions actionStates(const ActionInputs& inputs);

// The line load narrows two commands by the selected request: attachments and history belong
// to summaries that were sent or are not the Department's approved copy; attachments are also
// closed in read-only mode. `request` is null while the list is empty.
struct RequestNarrowing {
    bool attachEnabled = false;
    bool journalEnabled = false;
};
RequestNarrowing narrowByRequest(const RequestRow* request, bool readOnly);

// The enabled state of "&Обновить справочники", "Итоговая заявка по ЛПУ" and "Выгрузить заявку в
// Департамент" after "Не обновлять справочники" changed.
bool exchangeCommandsEnabled(bool referenceUpdatesOff, bool readOnly);

}  // namespace requests
