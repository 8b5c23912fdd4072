#include "ui/exchange/UploadCommand.h"

#include "core/DataModule.h"
#include "exchange/RefusedLineError.h"
#include "exchange/SummaryUpload.h"
#include "exchange/signature/CertificateChoice.h"
#include "exchange/signature/Certificates.h"
#include "exchange/signature/PersonalStoreFolder.h"
#include "ui/requests/LinesGrid.h"
#include "ui/requests/LinesView.h"
#include "ui/requests/TfmMain.h"
#include "ui/widgets/GridItemModel.h"

#include <QObject>

namespace ui {
namespace {

// The certificate store and the default certificate of the window's uploads.
class UploadHolder : public QObject {
public:
    UploadHolder(TfmMain& window, exchange::HttpTransport& transport)
        : QObject(&window),
          m_window(window),
          m_transport(transport),
          m_certificates(window.module().prompts(),
                         exchange::signature::personalStoreFolder(window.module().paths().settingsFile)),
          m_choice(m_certificates, window.module().prompts(), window.module().state(), window.module().database(),
                   window.module().settings())
    {
    }

    void aUploadExecute()
    {
        const std::optional<requests::RequestRow> request = m_window.currentRequest();
        if (!request)
            return;
        m_window.lines->postEdit();
        exchange::SummaryUpload upload(m_window.context(), m_transport, m_window.referenceUpdate(),
                                       exchange::UploadSigning{m_choice, m_certificates},
                                       [this](qint64 id) { m_window.reopenRequests(id); });
        try {
            upload.aUploadExecute(request->id);
        } catch (const exchange::RefusedLineError& refused) {
            showLine(m_window, refused.reqId());
            throw;
        }
    }

private:
    TfmMain& m_window;
    exchange::HttpTransport& m_transport;
    exchange::signature::Certificates m_certificates;
    exchange::signature::CertificateChoice m_choice;
};

}  // namespace

void bindUpload(TfmMain& window, exchange::HttpTransport& transport)
{
    auto* holder = new UploadHolder(window, transport);
    window.setCommand(QStringLiteral("aUpload"), [holder] { holder->aUploadExecute(); });
}

bool showLine(TfmMain& window, qint64 reqId)
{
    LinesView& view = *window.lines;
    if (view.Timer1.isActive()) {
        view.Timer1.stop();
        view.Timer1Timer();
    }
    const int row = view.gMain->gridModel().findRow(QStringLiteral("REQID"), reqId);
    if (row < 0)
        return false;
    view.gMain->setCurrentRow(row);
    return true;
}

}  // namespace ui
