#include "ui/requests/QtRequestDialogs.h"

#include "core/DataModule.h"
#include "ui/requests/TfmInputIF.h"
#include "ui/requests/TfmInputRequest.h"

namespace ui {

int QtRequestDialogs::chooseSource(const QString& prompt, const QString& preselectedName)
{
    return TfmInputIF::execute(prompt, preselectedName, m_parent);
}

bool QtRequestDialogs::inputRequest(requests::NewRequestValues& values)
{
    core::grid::LookupList institutions;
    const db::Dataset& rows = m_module.queries().qSP_REQLPU.data();
    for (int row = 0; row < rows.rowCount(); ++row)
        institutions.append(rows.value(row, QStringLiteral("ID")), rows.value(row, QStringLiteral("NAME")).toString());
    return TfmInputRequest::execute(m_module.prompts(), m_module.settings(), values, institutions, m_parent);
}

}  // namespace ui
