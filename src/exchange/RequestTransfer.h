#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace core {
class DataModule;
class Prompts;
}

namespace exchange {

class HttpTransport;

// How a transfer of approved requests ended.
struct TransferResult {
    enum class Outcome {
        Loaded,         // rows came and were stored: "Загрузка успешно выполнена!"
        NothingNew,     // the service had no rows: "Новых записей не обнаружено."
        Aborted,        // everything was rolled back: "Загрузка прервана!"
        NoInstitution,  // neither the user nor the settings name an institution: nothing done
    };
    Outcome outcome = Outcome::NothingNew;
    int rows = 0;
    QString error;  // why an aborted transfer stopped; the window does not show it
};

// The administrator's reload of the Department's approved requests into the sibling program's
// table REQ for one period and version, for the three financing sources at once (GetReq).
// All or nothing: an error in any source undoes what the others wrote.
class RequestTransfer {
public:
    RequestTransfer(core::DataModule& module, core::Prompts& prompts, HttpTransport& transport);

    // The command: asks for the period start and the version date, then transfers. Nothing
    // when a date dialog is cancelled.
    std::optional<TransferResult> aLoadReq();

    // Removes the stored versions from the day before `versionDate` on and loads them again,
    // then says how it ended. A missing service address raises core::AppError before
    // anything is done.
    TransferResult loadReq(const QDate& periodStart, const QDate& versionDate);

private:
    int transferSource(const QString& lpu, const QDate& periodStart, const QDate& fromVersion, const QString& ltype);

    core::DataModule& m_module;
    core::Prompts& m_prompts;
    HttpTransport& m_transport;
};

}  // namespace exchange
