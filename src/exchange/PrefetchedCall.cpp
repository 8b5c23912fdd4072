/*
 * Runs one ServiceCall on a std::async thread with a transport of its own. The atomic m_abandoned
 * links the destructor to that thread: once it is set, the wait handler throws Abandoned, which
 * aborts the transfer. take polls the future, handing over the call or rethrowing its failure.
 */
#include "exchange/PrefetchedCall.h"

#include "exchange/ExchangeProgress.h"
#include "exchange/ServiceCall.h"

#include <chrono>

namespace exchange {
namespace {

struct Abandoned {};

constexpr std::chrono::milliseconds kPulseInterval{100};

}  // namespace

PrefetchedCall::PrefetchedCall(const TransportSettings& settings, const QString& method, const SoapParameters& parameters)
    : m_method(method)
{
    // The worker reads m_abandoned through this. The destructor's wait keeps the object alive
    // until the worker ends.
    m_answer = std::async(std::launch::async, [this, settings, method, parameters] {
        HttpTransport transport;
        transport.setSettings(settings);
        // The transport asks often; an abandoned call ends as aborted within the moment.
        transport.setWaitHandler([this] {
            if (m_abandoned.load())
                throw Abandoned{};
        });
        return std::make_unique<ServiceCall>(transport, method, parameters, ServiceCall::Reading::RecordsInBatches);
    });
}

PrefetchedCall::~PrefetchedCall()
{
    m_abandoned.store(true);
    if (m_answer.valid())
        m_answer.wait();
}

std::unique_ptr<ServiceCall> PrefetchedCall::take(ExchangeProgress* progress)
{
    while (m_answer.wait_for(kPulseInterval) != std::future_status::ready) {
        if (progress)
            progress->pulse();
    }
    // get consumes the future, so the destructor's wait is skipped afterwards.
    return m_answer.get();
}

}  // namespace exchange
