#include "ui/exchange/DepartmentExchangeBinding.h"

#include "core/DataModule.h"
#include "exchange/DepartmentExchange.h"
#include "ui/exchange/ExchangeProgressDialog.h"
#include "ui/exchange/UploadCommand.h"
#include "ui/requests/TfmMain.h"

#include <QObject>

namespace ui {
namespace {

// The window's one transport to the Department, owned by the window.
class ExchangeHolder : public QObject {
public:
    explicit ExchangeHolder(TfmMain& window)
        : QObject(&window), m_window(window), m_exchange(window.module(), window.module().prompts())
    {
    }

    bool updateReferences(bool atStartup)
    {
        ExchangeProgressDialog progress(QStringLiteral("Обновление справочников"), &m_window);
        m_exchange.setProgress(&progress);
        const bool result = m_exchange.LoadSpravFromWS(atStartup);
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

    exchange::HttpTransport& transport() { return m_exchange.transport(); }

private:
    TfmMain& m_window;
    exchange::DepartmentExchange m_exchange;
};

}  // namespace

void bindDepartmentExchange(TfmMain& window)
{
    auto* holder = new ExchangeHolder(window);
    window.setReferenceUpdate([holder](bool atStartup) { return holder->updateReferences(atStartup); });
    window.setCommand(QStringLiteral("aLoadReq"), [holder] { holder->loadReq(); });
    bindUpload(window, holder->transport());
}

}  // namespace ui
