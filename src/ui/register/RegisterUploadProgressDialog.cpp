#include "ui/register/RegisterUploadProgressDialog.h"

#include "exchange/RegisterUploadChoice.h"

#include <QCoreApplication>
#include <QPushButton>

namespace ui {
namespace {

// A record is written in microseconds: painting each of them would cost more than the upload.
constexpr qint64 kPaintIntervalMs = 100;

}  // namespace

RegisterUploadProgressDialog::RegisterUploadProgressDialog(QWidget* parent) : QProgressDialog(parent)
{
    setWindowTitle(exchange::kRegisterUploadTitle);
    setWindowModality(Qt::ApplicationModal);
    setRange(0, 0);
    setMinimumDuration(0);
    setAutoClose(false);
    setAutoReset(false);
    setMinimumWidth(fontMetrics().averageCharWidth() * 60);
    auto* stop = new QPushButton(QStringLiteral("Прервать"), this);
    stop->setObjectName(QStringLiteral("btnStop"));
    setCancelButton(stop);
    // The box stays up after the click: the part on its way is still answered and marked. The
    // base class makes this connection by name, so it is undone by name.
    disconnect(this, SIGNAL(canceled()), this, SLOT(cancel()));
    connect(this, &QProgressDialog::canceled, this, &RegisterUploadProgressDialog::requestCancel);
    m_sincePaint.start();
}

void RegisterUploadProgressDialog::status(const QString& text)
{
    if (m_cancelRequested)
        return;
    const bool sending = !text.startsWith(QStringLiteral("Обработка"));
    if (!sending && isVisible() && m_sincePaint.elapsed() < kPaintIntervalMs)
        return;
    setLabelText(text);
    if (!isVisible())
        show();
    repaintNow();
}

void RegisterUploadProgressDialog::packing(qint64 done, qint64 total)
{
    if (done >= total || total <= 0) {
        setRange(0, 0);  // packed: the call that follows has no measure
        return;
    }
    // At most a hundred paints however large the batch: one per percent.
    const int percent = static_cast<int>(done * 100 / total);
    if (maximum() == 100 && value() == percent)
        return;
    setRange(0, 100);
    setValue(percent);
    if (!isVisible())
        show();
    repaintNow();
}

void RegisterUploadProgressDialog::pulse()
{
    if (isVisible())
        setValue(0);
    repaintNow();
}

void RegisterUploadProgressDialog::requestCancel()
{
    m_cancelRequested = true;
    setLabelText(QStringLiteral("Выгрузка будет прервана после ответа на отправленную часть..."));
}

void RegisterUploadProgressDialog::repaintNow()
{
    m_sincePaint.restart();
    QCoreApplication::processEvents(isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

}  // namespace ui
