#pragma once

#include <QWidget>

namespace ui {

// The start-up window: borderless, above the others, centred, with the picture and the
// version; the hourglass over it. It stays until the main window's first show closes it.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit SplashScreen(QWidget* parent = nullptr);

    // Shows the window and paints it at once, before the start-up goes on.
    void showNow();
};

}  // namespace ui
