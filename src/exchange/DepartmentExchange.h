#pragma once

#include "exchange/HttpTransport.h"
#include "exchange/RequestTransfer.h"

#include <QString>

#include <optional>

namespace core {
class DataModule;
class Prompts;
}

namespace exchange {

class ExchangeProgress;

// The exchanges with the Department's service that the main windows and the headless commands
// start: one transport serves them all, so calls never overlap. The window that owns the
// object passes its progress display; while a call waits, the transport pulses it.
class DepartmentExchange {
public:
    DepartmentExchange(core::DataModule& module, core::Prompts& prompts);

    // The progress shown during the runs that follow; nullptr shows none.
    void setProgress(ExchangeProgress* progress);
    HttpTransport& transport() { return m_transport; }

    // The reference update; see ReferenceUpdate.
    bool updateReferences(bool atStartup);
    // The message of the last update's failure, empty when it went through.
    const QString& lastFailure() const { return m_lastFailure; }

    // The transfer of approved requests; see RequestTransfer.
    std::optional<TransferResult> aLoadReq();
    TransferResult loadReq(const QDate& periodStart, const QDate& versionDate);

private:
    core::DataModule& m_module;
    core::Prompts& m_prompts;
    HttpTransport m_transport;
    ExchangeProgress* m_progress = nullptr;
    QString m_lastFailure;
};

}  // namespace exchange
