/*
 * Binds the aUpload command of the requests window to a holder that signs and uploads the current
 * summary. The holder is a child of the window and keeps one certificate store and one certificate
 * choice for all uploads. Each click builds a SummaryUpload from the window's context, the shared
 * transport and the window's reference update.
 */
#include "ui/exchange/UploadCommand.h"

#include "core/DataModule.h"
#include "exchange/RefusedLineError.h"
#include "exchange/SummaryUpload.h"
#include "exchange/signature/CertificateChoice.h"
#include "exchange/signature/Certificates.h"
#include "exchange/signature/PersonalStoreFolder.h"
#include "ui/requests/LinesGrid.h"
#include "ui/requests/LinesView.h"
#include "ui/requests/RequestsWindow.h"
#include "ui/widgets/GridItemModel.h"

#include <QObject>

namespace ui {
namespace {

// The certificate store and the default certificate of the window's uploads.
class UploadHolder : public QObject {
public:
    UploadHolder(RequestsWindow& window, exchange::HttpTransport& transport)
        : QObject(&window),
          m_window(window),
          m_transport(transport),
          m_certificates(window.module().prompts(),
                         exchange::signature::personalStoreFolder(window.module().paths().settingsFile)),
          m_choice(m_certificates, window.module().prompts(), window.module().state(), window.module().database(),
                   window.module().settings())
    {
    }

    void upload()
    {
        const std::optional<requests::RequestRow> request = m_window.currentRequest();
        // With no current request, the command does nothing.
        if (!request)
            return;
        m_window.finishLineEdit();
        exchange::SummaryUpload upload(m_window.context(), m_transport, m_window.referenceUpdate(),
                                       exchange::UploadSigning{m_choice, m_certificates},
                                       [this](qint64 id) { m_window.reopenRequests(id); });
        try {
            upload.upload(request->id);
        } catch (const exchange::RefusedLineError& refused) {
            m_window.showMedicineLine(refused.reqId());
            // The refused line is made current in the lines grid first, then the error is rethrown
            // so the command's caller still handles it.
            throw;
        }
    }

private:
    RequestsWindow& m_window;
    exchange::HttpTransport& m_transport;
    exchange::signature::Certificates m_certificates;
    exchange::signature::CertificateChoice m_choice;
};

}  // namespace

void bindUpload(RequestsWindow& window, exchange::HttpTransport& transport)
{
    // The holder is parented to the window, so it is deleted together with the window that holds
    // the command capturing it.
    auto* holder = new UploadHolder(window, transport);
    window.setCommand(QStringLiteral("aUpload"), [holder] { holder->upload(); });
}

}  // namespace ui
