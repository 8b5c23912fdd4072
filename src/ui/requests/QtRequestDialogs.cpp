/*
 * Implements the request commands' dialog hooks with Qt dialogs parented to the given widget. For
 * the new-request dialog it builds the institution list from the data module's query.
 */
#include "ui/requests/QtRequestDialogs.h"

#include "core/DataModule.h"
#include "ui/requests/FinanceSourceDialog.h"
#include "ui/requests/NewRequestDialog.h"

namespace ui {

int QtRequestDialogs::chooseSource(const QString& prompt, const QString& preselectedName)
{
    return FinanceSourceDialog::execute(prompt, preselectedName, m_parent);
}

bool QtRequestDialogs::inputRequest(requests::NewRequestValues& values)
{
    // Each row's ID becomes the key and NAME the shown text. An empty query result gives an empty
    // list, so a summary then has no institution to pick.
    core::grid::LookupList institutions;
    const db::Dataset& rows = m_module.queries().requestInstitutions.data();
    for (int row = 0; row < rows.rowCount(); ++row)
        institutions.append(rows.value(row, QStringLiteral("ID")), rows.value(row, QStringLiteral("NAME")).toString());
    return NewRequestDialog::execute(m_module.prompts(), m_module.settings(), values, institutions, m_parent);
}

}  // namespace ui
