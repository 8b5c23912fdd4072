/*
 * Serves the reference update and the request transfers through one shared transport. Each call
 * constructs a fresh ReferenceUpdate or RequestTransfer over it.
 */
#include "exchange/DepartmentExchange.h"

#include "exchange/ExchangeProgress.h"
#include "exchange/ReferenceUpdate.h"

namespace exchange {

DepartmentExchange::DepartmentExchange(core::DataModule& module, core::Prompts& prompts)
    : m_module(module), m_prompts(prompts)
{
}

// Passing nullptr also clears the transport's wait handler, so waits no longer pulse any display.
void DepartmentExchange::setProgress(ExchangeProgress* progress)
{
    m_progress = progress;
    if (progress)
        m_transport.setWaitHandler([progress] { progress->pulse(); });
    else
        m_transport.setWaitHandler({});
}

bool DepartmentExchange::updateReferences(bool atStartup)
{
    ReferenceUpdate update(m_module, m_prompts, m_transport, m_progress);
    const bool result = update.updateReferences(atStartup);
    // The failure text is copied out before the update object is destroyed on return.
    m_lastFailure = update.failure();
    return result;
}

std::optional<TransferResult> DepartmentExchange::aLoadReq()
{
    return RequestTransfer(m_module, m_prompts, m_transport).aLoadReq();
}

TransferResult DepartmentExchange::loadReq(const QDate& periodStart, const QDate& versionDate)
{
    return RequestTransfer(m_module, m_prompts, m_transport).loadReq(periodStart, versionDate);
}

}  // namespace exchange
