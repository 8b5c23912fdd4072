#pragma once

#include <QObject>
#include <QPointer>
#include <QStatusBar>
#include <QString>

class QAction;

namespace ui {

// The application's hints. A hint has a short part, shown as a tooltip, and a long part after
// "|", shown in the status bar of the window the hints are routed to: while a hint is shown the
// status bar becomes one panel with the long part, without one it shows its own panels again.
// Besides, a combo box or an edit whose text is wider than the control shows the whole text as
// its tooltip. One router serves the application; it lives as long as its parent.
class HintRouter : public QObject {
    Q_OBJECT

public:
    explicit HintRouter(QObject* parent = nullptr);
    ~HintRouter() override;

    // The status bar that shows long hints from now on (nullptr: none).
    void routeTo(QStatusBar* statusBar) { m_target = statusBar; }
    QStatusBar* target() const { return m_target; }

    // "Создать|Создание новой заявки": tooltip "Создать", status text "Создание новой заявки".
    static void setHint(QAction* action, const QString& hint);
    static QString shortHint(const QString& hint);
    // The part after "|", or the whole hint when it has no "|".
    static QString longHint(const QString& hint);

    // The full text when a combo box or an edit cannot show all of it, else empty.
    static QString cutControlText(const QObject* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QStatusBar> m_target;
};

}  // namespace ui
