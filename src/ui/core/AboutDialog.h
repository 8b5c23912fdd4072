#pragma once

#include <QDialog>

namespace ui {

// "About": the splash window's picture and version, modal; Enter, Esc or a click on the
// picture or the label closes it.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    static void execute(QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace ui
