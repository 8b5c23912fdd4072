#pragma once

#include "exchange/ExchangeProgress.h"

#include <QProgressDialog>

namespace ui {

// The progress of a long exchange with the Department: a modal box with the text of the
// current step and a running bar, repainted while a call waits, so the window never looks hung.
// There is no cancel: a step is rolled back only by its own failure. The box is modal to the
// whole program, so no second command can start in the middle of an exchange.
class ExchangeProgressDialog : public QProgressDialog, public exchange::ExchangeProgress {
    Q_OBJECT

public:
    ExchangeProgressDialog(const QString& title, QWidget* parent);

    void stepStarted(const QString& step) override;
    void pulse() override;
    void finished() override;

    // The steps shown so far, in order.
    const QStringList& steps() const { return m_steps; }

private:
    void repaintNow();

    QStringList m_steps;
};

}  // namespace ui
