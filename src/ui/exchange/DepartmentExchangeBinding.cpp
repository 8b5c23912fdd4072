#include "ui/exchange/DepartmentExchangeBinding.h"

#include "core/DataModule.h"
#include "exchange/AcceptedRequestLoad.h"
#include "exchange/DepartmentExchange.h"
#include "ui/exchange/ExchangeProgressDialog.h"
#include "ui/exchange/UploadCommand.h"
#include "ui/register/RegisterWindow.h"
#include "ui/requests/RequestsWindow.h"

#include <QObject>

namespace ui {
namespace {

// The exchange pulses the progress box while a call waits, and stops on every way out.
class ProgressShown {
public:
    ProgressShown(exchange::DepartmentExchange& exchange, ExchangeProgressDialog& progress) : m_exchange(exchange)
    {
        m_exchange.setProgress(&progress);
    }
    ~ProgressShown() { m_exchange.setProgress(nullptr); }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;

private:
    exchange::DepartmentExchange& m_exchange;
};

// The window's one transport to the Department, owned by the window.
class ExchangeHolder : public QObject {
public:
    explicit ExchangeHolder(RequestsWindow& window)
        : QObject(&window), m_window(window), m_exchange(window.module(), window.module().prompts())
    {
    }

    bool updateReferences(bool atStartup)
    {
        ExchangeProgressDialog progress(QStringLiteral("Обновление справочников"), &m_window);
        m_exchange.setProgress(&progress);
        const bool result = m_exchange.updateReferences(atStartup);
        m_exchange.setProgress(nullptr);
        return result;
    }

    void loadReq()
    {
        // The transfer keeps the window painted while it waits; its three calls need no steps.
        ExchangeProgressDialog progress(QStringLiteral("Загрузка заявки в Quendal"), &m_window);
        m_exchange.setProgress(&progress);
        m_exchange.aLoadReq();
        m_exchange.setProgress(nullptr);
    }

    void loadAccepted()
    {
        ExchangeProgressDialog progress(QStringLiteral("Загрузка утверждённой заявки"), &m_window);
        const ProgressShown shown(m_exchange, progress);
        exchange::AcceptedRequestLoad load(m_window.context(), m_window.requestDialogs(), m_exchange.transport());
        const std::optional<qint64> copy = load.load(m_window.currentRequest());
        // An empty answer may have taken copies away: the list is read again either way.
        m_window.reopenRequests(copy);
    }

    exchange::HttpTransport& transport() { return m_exchange.transport(); }

private:
    RequestsWindow& m_window;
    exchange::DepartmentExchange m_exchange;
};

// The register window's own transport, when the register is the program's main window.
class RegisterExchangeHolder : public QObject {
public:
    RegisterExchangeHolder(RegisterWindow& window, core::DataModule& module)
        : QObject(&window), m_window(window), m_exchange(module, module.prompts())
    {
    }

    bool updateReferences(bool atStartup)
    {
        ExchangeProgressDialog progress(QStringLiteral("Обновление справочников"), &m_window);
        const ProgressShown shown(m_exchange, progress);
        return m_exchange.updateReferences(atStartup);
    }

private:
    RegisterWindow& m_window;
    exchange::DepartmentExchange m_exchange;
};

}  // namespace

void bindDepartmentExchange(RegisterWindow& window, core::DataModule& module)
{
    auto* holder = new RegisterExchangeHolder(window, module);
    window.setReferenceUpdate([holder](bool atStartup) { return holder->updateReferences(atStartup); });
}

void bindDepartmentExchange(RequestsWindow& window)
{
    auto* holder = new ExchangeHolder(window);
    window.setReferenceUpdate([holder](bool atStartup) { return holder->updateReferences(atStartup); });
    window.setCommand(QStringLiteral("aLoadReq"), [holder] { holder->loadReq(); });
    bindUpload(window, holder->transport());
    window.setCommand(QStringLiteral("aLoadAccepted"), [holder] { holder->loadAccepted(); });
}

}  // namespace ui
