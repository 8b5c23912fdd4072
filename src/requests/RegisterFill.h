#pragma once

#include "requests/RequestContext.h"

namespace requests {

struct RequestRow;

// "Заполнить заявку по регистру": the request's quantities become the register's demand of the
// request's year less what the Department approved for the same period in earlier versions.
// Reasons stay; medicines the request has no line for are not added. Works for department and
// summary requests alike.
class RegisterFill {
public:
    explicit RegisterFill(RequestContext context);

    // The edit checks of the request (their refusals are AppErrors) and the user's consent.
    // False when the user declined: nothing is to be changed.
    bool confirm(const RequestRow& request);

    // Writes the quantities and the journal line in one transaction: a failure on the way leaves
    // the old quantities as they were.
    void write(const RequestRow& request);

private:
    RequestContext m_context;
};

}  // namespace requests
