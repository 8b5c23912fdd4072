/*
 * Watches every event in the application. It sends status tips to the chosen status bar and, on a
 * tooltip request, shows the full text of a combo box or line edit that is too narrow for it. The
 * static helpers split a "short|long" hint into a tooltip part and a status-tip part.
 */
#include "ui/widgets/HintRouter.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolTip>

namespace ui {

HintRouter::HintRouter(QObject* parent) : QObject(parent)
{
    // Filtering qApp sees events for all objects, so a QApplication must exist before
    // construction.
    qApp->installEventFilter(this);
}

HintRouter::~HintRouter()
{
    // qApp is null once the application object is gone, so teardown order does not matter.
    if (qApp)
        qApp->removeEventFilter(this);
}

QString HintRouter::shortHint(const QString& hint)
{
    // Only the first "|" splits the hint: "a|b|c" gives "a", and longHint gives "b|c".
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.left(bar);
}

QString HintRouter::longHint(const QString& hint)
{
    const qsizetype bar = hint.indexOf(u'|');
    return bar < 0 ? hint : hint.mid(bar + 1);
}

void HintRouter::setHint(QAction* action, const QString& hint)
{
    action->setToolTip(shortHint(hint));
    action->setStatusTip(longHint(hint));
}

QString HintRouter::cutControlText(const QObject* control)
{
    const auto* widget = qobject_cast<const QWidget*>(control);
    // A widget with its own tooltip keeps it.
    if (!widget || !widget->toolTip().isEmpty())
        return {};
    QString text;
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        text = combo->currentText();
    else if (const auto* edit = qobject_cast<const QLineEdit*>(widget); edit && edit->echoMode() == QLineEdit::Normal)
        text = edit->text();
    else
        return {};
    // Room is the width minus the scroll bar extent and 5 px. At width 120 and extent 16 the room
    // is 99 px, and only text wider than that is returned.
    const int scrollBar = widget->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, widget);
    const int room = widget->width() - scrollBar - 5;
    return widget->fontMetrics().horizontalAdvance(text) > room ? text : QString();
}

bool HintRouter::eventFilter(QObject* watched, QEvent* event)
{
    // m_target is a QPointer, so after the status bar is destroyed it is null and tips are handled
    // normally again.
    if (event->type() == QEvent::StatusTip && m_target) {
        // Hints of every window land in the routed status bar; an empty tip restores its panels.
        const QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        if (tip.isEmpty())
            m_target->clearMessage();
        else
            m_target->showMessage(tip);
        // The event is consumed, so no other handler sees the tip.
        return true;
    }
    if (event->type() == QEvent::ToolTip) {
        const QString text = cutControlText(watched);
        if (!text.isEmpty()) {
            auto* widget = static_cast<QWidget*>(watched);
            // The tooltip is placed at the widget's top-left corner.
            QToolTip::showText(widget->mapToGlobal(QPoint(0, 0)), text, widget);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace ui
