#pragma once

#include "exchange/HttpTransport.h"
#include "exchange/SoapEnvelope.h"

#include <atomic>
#include <future>
#include <memory>

namespace exchange {

class ExchangeProgress;
class ServiceCall;

// One call of the service started ahead on a worker thread with a transport of its own, so that
// the service prepares and sends a large answer while the caller writes the tables before it.
// The answer (or the call's failure) is taken later, in the step that needs it. Dropping a call
// that was not taken aborts it at once and waits for the worker. The answer's records are read
// in batches (ServiceCall::records).
class PrefetchedCall {
public:
    PrefetchedCall(const TransportSettings& settings, const QString& method, const SoapParameters& parameters);
    ~PrefetchedCall();
    PrefetchedCall(const PrefetchedCall&) = delete;
    PrefetchedCall& operator=(const PrefetchedCall&) = delete;

    const QString& method() const { return m_method; }

    // Waits for the answer, pulsing the progress while it waits, and raises the call's failure
    // as the call itself would have. Taken once.
    std::unique_ptr<ServiceCall> take(ExchangeProgress* progress);

private:
    QString m_method;
    std::atomic<bool> m_abandoned{false};
    std::future<std::unique_ptr<ServiceCall>> m_answer;
};

}  // namespace exchange
