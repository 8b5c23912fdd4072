#pragma once

#include "exchange/RegisterUpload.h"

#include <QElapsedTimer>
#include <QProgressDialog>

namespace ui {

// The progress of a register upload: the record and part being written or sent, and a button
// that stops the run once the part on its way has been answered (its rows keep their marks).
// Modal to the whole program, so nothing else starts in the middle of a run.
class RegisterUploadProgressDialog : public QProgressDialog, public exchange::RegisterUploadProgress {
    Q_OBJECT

public:
    explicit RegisterUploadProgressDialog(QWidget* parent);

    void status(const QString& text) override;
    bool cancelRequested() override { return m_cancelRequested; }
    // The bar shows how far a large batch is packed; the box stays alive meanwhile.
    void packing(qint64 done, qint64 total) override;
    // Keeps the box painted and its button alive while a call waits.
    void pulse();

    // The stop button, as a click would press it.
    void requestCancel();

private:
    void repaintNow();

    QElapsedTimer m_sincePaint;
    bool m_cancelRequested = false;
};

}  // namespace ui
