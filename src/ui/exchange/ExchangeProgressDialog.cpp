#include "ui/exchange/ExchangeProgressDialog.h"

#include <QCoreApplication>

namespace ui {

ExchangeProgressDialog::ExchangeProgressDialog(const QString& title, QWidget* parent) : QProgressDialog(parent)
{
    setWindowTitle(title);
    setWindowModality(Qt::ApplicationModal);
    setCancelButton(nullptr);
    setRange(0, 0);  // a running bar: the steps' lengths are not known ahead
    setMinimumDuration(0);
    setAutoClose(false);
    setAutoReset(false);
    setMinimumWidth(fontMetrics().averageCharWidth() * 60);
}

void ExchangeProgressDialog::stepStarted(const QString& step)
{
    if (step.isEmpty())
        return;
    m_steps << step;
    setLabelText(step);
    if (!isVisible())
        show();
    repaintNow();
}

void ExchangeProgressDialog::pulse()
{
    if (isVisible())
        setValue(0);  // moves the running bar
    repaintNow();
}

void ExchangeProgressDialog::finished()
{
    hide();
}

// While the box is shown it keeps every other window from input, so all events may run; without
// it, input waits until the exchange is over.
void ExchangeProgressDialog::repaintNow()
{
    QCoreApplication::processEvents(isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

}  // namespace ui
