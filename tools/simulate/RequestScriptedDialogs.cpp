#include "RequestScriptedDialogs.h"

#include "requests/NewRequestForm.h"

namespace simulate {

int RequestScriptedDialogs::chooseSource(const QString&, const QString&)
{
    return m_source.toInt();
}

bool RequestScriptedDialogs::inputRequest(requests::NewRequestValues& values)
{
    m_refusal.clear();
    requests::NewRequestForm form(m_settings, values);
    // The lists open on the passed dates, or on their first entries, and the user keeps them.
    if (const auto refusal = form.accept(form.name(), values.lpu)) {
        m_refusal = refusal->message;
        return false;
    }
    values = form.values();
    return true;
}

}  // namespace simulate
