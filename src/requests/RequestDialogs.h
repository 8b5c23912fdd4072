#pragma once

#include "requests/NewRequestForm.h"

#include <QString>

namespace requests {

// The dialogs the request commands open: the financing-source choice and the new-request
// dialog. The window passes its dialogs; tests answer from a script.
class RequestDialogs {
public:
    virtual ~RequestDialogs() = default;

    // The source chosen under `prompt` (the named source preselected when given): its code as a
    // number, 0 when cancelled.
    virtual int chooseSource(const QString& prompt, const QString& preselectedName) = 0;
    // The new-request dialog on `values`; true and the final values on OK.
    virtual bool inputRequest(NewRequestValues& values) = 0;
};

}  // namespace requests
